/*
 * Rotates a sprite towards its minimum angle and tells a delegate when pouring starts. Tilting the
 * device moves it in small steps with a report of the angle, while a touch on the sprite runs one
 * timed rotation to the end. Two flags say which inputs are wanted, and listeners exist only while
 * the sprite is on stage, so entering and leaving it registers and drops them by those flags. Both
 * ways of pouring switch the inputs off before the delegate hears of the pour. A separate swinging
 * arrow can hint at the tilt.
 */
#include "app/toolkit/VQPourOutAccelerateSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/services/Device.h"

namespace {

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

VQPourOutAccelerateSprite* VQPourOutAccelerateSprite::spriteWithFileName(const char* file) {
  if (file == nullptr) {
    engine::logError("VQPourOutAccelerateSprite: null picture name");
    return nullptr;
  }
  return engine::createAutoreleased<VQPourOutAccelerateSprite>([file](VQPourOutAccelerateSprite* sprite) {
    if (!sprite->initWithFile(file)) return false;
    sprite->initSprite();
    return true;
  });
}

// The node's destructor removes its listeners from the dispatcher; only our references go here.
VQPourOutAccelerateSprite::~VQPourOutAccelerateSprite() = default;

// Sets the flags directly instead of through the switches, since no listener is needed before
// onEnter. Touch and tilt both start enabled; choosing the tilt mode later turns touch off. With
// minimum and maximum both 0 the sprite cannot turn by tilt until a range is set.
void VQPourOutAccelerateSprite::initSprite() {
  delegate_ = nullptr;
  touchOn_ = true;
  accelerometerOn_ = true;
  orientation_ = kPourOutOrientationDefault;
  mode_ = kPourOutModeTilt;
  minimumAngle_ = maximumAngle_ = 0;
  targetAngle_ = 0;
  step_ = 2;
  noiseThreshold_ = 20;
  engine::Device::setAccelerometerEnabled(true);
  engine::Device::setAccelerometerInterval(
      static_cast<float>(engine::Director::getInstance()->getAnimationInterval()));
}

VQPourOutAccelerateSpriteDelegate* VQPourOutAccelerateSprite::getDelegate() { return delegate_; }
// The pointer is used by later sensor events and by the callback at the end of a touch rotation,
// so pass null here before the delegate is destroyed.
void VQPourOutAccelerateSprite::setDelegate(VQPourOutAccelerateSpriteDelegate* delegate) {
  delegate_ = delegate;
}

// Tilt handling asks this at nearly every sensor event, hence the flag that limits the message to
// one per sprite.
bool VQPourOutAccelerateSprite::hasDelegate() {
  if (delegate_ != nullptr) return true;
  if (!loggedNoDelegate_) engine::logError("VQPourOutAccelerateSprite: no delegate, pouring not reported");
  loggedNoDelegate_ = true;
  return false;
}

// --- Set-up ---

void VQPourOutAccelerateSprite::setPourOutAngleRange(float start, float minimum, float maximum) {
  // Under any other orientation the whole call is ignored, the start rotation included, so the
  // order of this call and the orientation setter matters. The minimum must not exceed the
  // maximum, because std::clamp later relies on that.
  if (orientation_ != kPourOutOrientationDefault) return;
  setRotation(start);
  minimumAngle_ = minimum;
  maximumAngle_ = maximum;
}

void VQPourOutAccelerateSprite::setPourOutOrientationEnum(PourOutOrientationEnum orientation) {
  orientation_ = orientation;
}

void VQPourOutAccelerateSprite::setSpritePourOutMode(PourOutModeEnum mode) {
  mode_ = mode;
  // Through the switches, so that the registered listeners always match the flags.
  if (mode == kPourOutModeTilt) {
    setAccelerometerEnabled(true);
    setTouchEnabled(false);
  } else if (mode == kPourOutModeOff) {
    setTouchEnabled(false);
    setAccelerometerEnabled(false);
  }
}

// --- Input switches ---

void VQPourOutAccelerateSprite::setTouchEnabled(bool on) {
  // Off stage only the flag changes, and onEnter registers the listener from it. The early return
  // also keeps a repeated call from replacing a listener in use.
  if (on == touchOn_) return;
  touchOn_ = on;
  if (!on) {
    dropTouchListener();
  } else if (isRunning()) {
    registerTouchListener();
  }
}

void VQPourOutAccelerateSprite::setAccelerometerEnabled(bool on) {
  if (on == accelerometerOn_) return;
  accelerometerOn_ = on;
  if (!on) {
    dropAccelerometerListener();
  } else if (isRunning()) {
    registerAccelerometerListener();
  }
}

void VQPourOutAccelerateSprite::registerTouchListener() {
  // Dropping first keeps it to one listener, so a touch is not handled twice.
  dropTouchListener();
  touchListener_ = engine::EventListenerTouchOneByOne::create();
  if (!touchListener_) return;
  touchListener_->setSwallowTouches(false);
  touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
    return ccTouchBegan(touch, event);
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

void VQPourOutAccelerateSprite::dropTouchListener() {
  if (!touchListener_) return;
  if (touchListener_->isRegistered()) dispatcher()->removeEventListener(touchListener_.get());
  touchListener_.reset();
}

void VQPourOutAccelerateSprite::registerAccelerometerListener() {
  dropAccelerometerListener();
  accelerometerListener_ = engine::EventListenerAcceleration::create(
      [this](engine::Acceleration* acceleration, engine::Event*) { didAccelerate(acceleration); });
  if (!accelerometerListener_) return;
  dispatcher()->addEventListenerWithSceneGraphPriority(accelerometerListener_.get(), this);
}

void VQPourOutAccelerateSprite::dropAccelerometerListener() {
  if (!accelerometerListener_) return;
  if (accelerometerListener_->isRegistered()) dispatcher()->removeEventListener(accelerometerListener_.get());
  accelerometerListener_.reset();
}

// --- Input ---

bool VQPourOutAccelerateSprite::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
  if (touch == nullptr || !getRect().containsPoint(convertTouchToNodeSpace(touch))) return true;
  // From 0 to a minimum of -90 this gives 0.9 seconds.
  const float duration = std::fabs(getRotation() - minimumAngle_) / 100.f;  // 100 degrees per second
  runAction(engine::Sequence::create(engine::RotateTo::create(duration, minimumAngle_),
                                     engine::CallFunc::create([this] { announcePourOut(); }), nullptr));
  // Switching both inputs off keeps a second touch from starting another rotation and the tilt
  // from working against this one.
  setSpritePourOutMode(kPourOutModeOff);
  return true;
}

void VQPourOutAccelerateSprite::announcePourOut() {
  if (hasDelegate()) delegate_->didStartPourOut(this);
}

// Each event may choose a new target, then turns the sprite by at most one step towards it. With a
// range of -90 to 0, x = -0.2 asks for -60; that is more than 20 away from a target of 0, so it is
// taken, and the sprite goes -2, -4 and so on until it is within 2 degrees. Without negative x the
// old target stays in force.
void VQPourOutAccelerateSprite::didAccelerate(engine::Acceleration* acceleration) {
  if (acceleration == nullptr || !accelerometerOn_ || mode_ != kPourOutModeTilt ||
      orientation_ != kPourOutOrientationDefault)
    return;

  // 300 degrees per g of sideways tilt; small changes are taken for the hand's trembling.
  if (acceleration->x < 0) {
    const double wanted = acceleration->x * 300.0;
    if (std::fabs(targetAngle_ - wanted) > noiseThreshold_)
      targetAngle_ = std::clamp(static_cast<float>(wanted), minimumAngle_, maximumAngle_);
  }

  const float r = getRotation();
  // A rotation set outside the range from elsewhere is left alone: the angle is still reported,
  // but tilt does not turn the sprite.
  if (r >= minimumAngle_ && r <= maximumAngle_) {
    if (targetAngle_ >= r && std::fabs(targetAngle_ - r) > step_) {
      setRotation(std::min(r + step_, maximumAngle_));
    } else if (targetAngle_ < r && std::fabs(r - targetAngle_) > step_) {
      // The unclamped value is kept for the end test below. With a minimum of -90, the step from
      // -86 gives -88, which already counts as the end and starts the pour.
      const float turned = r - step_;
      setRotation(std::max(turned, minimumAngle_));
      // At or past one step short of the end; a range that is not a whole number of steps would
      // otherwise stop at the minimum without ever pouring.
      if (turned <= minimumAngle_ + step_) {
        // The inputs go off before the announcement, so a delegate that switches them on again
        // from its callback is not overruled. The return keeps this last step from also being
        // reported as a change of angle.
        setTouchEnabled(false);
        setAccelerometerEnabled(false);
        announcePourOut();
        return;
      }
    }
  }
  if (hasDelegate()) delegate_->didChangePourOutAngle(getRotation());
}

// The rectangle starts at the sprite's own origin, so it must be tested against points in the
// sprite's local space, not in its parent's.
engine::Rect VQPourOutAccelerateSprite::getRect() const {
  const engine::Size& size = getContentSize();
  return engine::Rect(0, 0, size.width, size.height);
}

engine::Vec2 VQPourOutAccelerateSprite::getPointInParentNode(engine::Touch* touch, engine::Node* node) const {
  if (touch == nullptr || node == nullptr) return engine::Vec2();
  return node->convertTouchToNodeSpace(touch);
}

// --- Tip effect ---

void VQPourOutAccelerateSprite::startAccelerateTipAction() {
  if (tipArrow_) tipSpriteRemoveCallFunc(tipArrow_.get());  // a second start replaces the arrow
  tipArrow_ = engine::Sprite::create("zzgc_gj_zsjt.png");
  if (!tipArrow_) {
    engine::logError("VQPourOutAccelerateSprite: tip arrow picture missing, no tip shown");
    return;
  }
  tipArrow_->setPosition(getPosition());
  // As a child of the parent, the arrow does not turn with this sprite, and its position is in the
  // same space as getPosition. It also stays there until stopAccelerateTipAction or a new start
  // removes it.
  if (engine::Node* parent = getParent()) parent->addChild(tipArrow_.get(), 15);
  tipRange_ = 40;
  tipOffset_ = 0;
  tipGrowing_ = true;
  schedule(&VQPourOutAccelerateSprite::updateTipSpriteRotation, 0.01f);
}

void VQPourOutAccelerateSprite::stopAccelerateTipAction() {
  unschedule(&VQPourOutAccelerateSprite::updateTipSpriteRotation);
  if (tipArrow_) tipSpriteRemoveCallFunc(tipArrow_.get());
  tipArrow_.reset();
}

// Each tick moves the arrow one degree: the offset climbs from 0 to 40, turns back to 0 and starts
// again, shown as rotations between 0 and -40.
void VQPourOutAccelerateSprite::updateTipSpriteRotation(float /*dt*/) {
  tipOffset_ += tipGrowing_ ? 1 : -1;
  if (tipOffset_ >= tipRange_) tipGrowing_ = false;
  if (tipOffset_ <= 0) tipGrowing_ = true;
  if (tipArrow_) tipArrow_->setRotation(-static_cast<float>(tipOffset_));
}

void VQPourOutAccelerateSprite::tipSpriteRemoveCallFunc(engine::Node* node) {
  if (node != nullptr) node->removeFromParentAndCleanup(true);
}

// --- Stage ---

void VQPourOutAccelerateSprite::onEnter() {
  if (touchOn_) registerTouchListener();
  engine::Sprite::onEnter();
  if (accelerometerOn_) registerAccelerometerListener();
}

// Only the listeners go; the flags keep their values, so a sprite put back on stage listens to the
// same inputs as before.
void VQPourOutAccelerateSprite::onExit() {
  if (touchOn_) dropTouchListener();
  engine::Sprite::onExit();
  if (accelerometerOn_) dropAccelerometerListener();
}
