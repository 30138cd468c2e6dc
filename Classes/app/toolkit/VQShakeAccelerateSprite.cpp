/*
 * Turns accelerometer readings into shake reports in two halves: didAccelerate stores the latest
 * reading as it arrives, and update compares it with the thresholds once a frame and calls the
 * delegate. The samples are the state they share, so several readings within one frame give at
 * most one report, and a high reading is reported again every frame until a lower one replaces it
 * or the switch goes off. The switch and the stage together decide whether a listener exists, and
 * every change goes through startListening and stopListening. The tip arrows run on a timer of
 * their own.
 */
#include "app/toolkit/VQShakeAccelerateSprite.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/services/Device.h"

namespace {

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

VQShakeAccelerateSprite* VQShakeAccelerateSprite::spriteWithFileName(const char* file) {
  if (file == nullptr) {
    engine::logError("VQShakeAccelerateSprite: null picture name");
    return nullptr;
  }
  return engine::createAutoreleased<VQShakeAccelerateSprite>([file](VQShakeAccelerateSprite* sprite) {
    if (!sprite->initWithFile(file)) return false;
    sprite->initSprite();
    return true;
  });
}

// The node's destructor removes the listener from the dispatcher; only our references go here.
VQShakeAccelerateSprite::~VQShakeAccelerateSprite() = default;

void VQShakeAccelerateSprite::initSprite() {
  // The switch starts off, so update returns at its first test until an owner calls
  // setAccelerometerEnabled(true).
  accelerometerOn_ = false;
  xSample_ = ySample_ = zSample_ = 0;
  xThreshold_ = yThreshold_ = zThreshold_ = kShakeThreshold;
  scheduleUpdate();
}

VQShakeAccelerateSpriteDelegate* VQShakeAccelerateSprite::getDelegate() { return delegate_; }
void VQShakeAccelerateSprite::setDelegate(VQShakeAccelerateSpriteDelegate* delegate) { delegate_ = delegate; }

// --- Accelerometer ---

void VQShakeAccelerateSprite::setAccelerometerEnabled(bool on) {
  if (on == accelerometerOn_) return;
  accelerometerOn_ = on;
  // A reading from before the switch-off must not be taken for a new shake when it comes on again.
  if (!on) xSample_ = ySample_ = zSample_ = 0;
  // Off the stage only the flag and the samples change; no listener can be left over here, as
  // onExit has already dropped it.
  if (!isRunning()) return;  // entry registers the listener
  if (on) {
    startListening();
  } else {
    stopListening();
  }
}

void VQShakeAccelerateSprite::startListening() {
  stopListening();  // never two listeners, whatever the order of calls
  listener_ = engine::EventListenerAcceleration::create(
      [this](engine::Acceleration* acceleration, engine::Event* event) {
        didAccelerate(acceleration, event);
      });
  if (!listener_) return;
  dispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
  // Also on entry: a sprite switched on before it reached the stage would otherwise never hear a
  // reading on a device whose accelerometer nobody else switched on.
  if (!engine::Device::isAccelerometerEnabled()) engine::Device::setAccelerometerEnabled(true);
}

void VQShakeAccelerateSprite::stopListening() {
  if (!listener_) return;
  if (listener_->isRegistered()) dispatcher()->removeEventListener(listener_.get());
  listener_.reset();
}

void VQShakeAccelerateSprite::didAccelerate(engine::Acceleration* acceleration, engine::Event* /*event*/) {
  // A reading delivered after the switch went off would refill the samples that
  // setAccelerometerEnabled has just zeroed.
  if (!accelerometerOn_ || acceleration == nullptr) return;
  xSample_ = static_cast<float>(acceleration->x * 100);
  ySample_ = static_cast<float>(acceleration->y * 100);
  zSample_ = static_cast<float>(acceleration->z * 100);
}

void VQShakeAccelerateSprite::update(float /*dt*/) {
  if (!accelerometerOn_) return;
  // Returns only when all three axes are below their thresholds, signs ignored: (0.2, -1.6, 0.9) g
  // is stored as (20, -160, 90), and the 160 on y is enough to report. A sample of exactly 150
  // counts as a shake.
  if (std::fabs(xSample_) < xThreshold_ && std::fabs(ySample_) < yThreshold_ &&
      std::fabs(zSample_) < zThreshold_)
    return;
  if (delegate_ == nullptr) {
    // Logged once per sprite; a long shake would otherwise write this line every frame.
    if (!loggedNoDelegate_)
      engine::logError("VQShakeAccelerateSprite: shake without a delegate, not reported");
    loggedNoDelegate_ = true;
    return;
  }
  delegate_->startOrResumeShakeOutFlour(this);
}

// --- Touch ---

bool VQShakeAccelerateSprite::ccTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
  return true;
}

engine::Rect VQShakeAccelerateSprite::getRect() const {
  const engine::Size& size = getContentSize();
  return engine::Rect(0, 0, size.width, size.height);
}

engine::Vec2 VQShakeAccelerateSprite::getPointInParentNode(engine::Touch* touch, engine::Node* node) const {
  // A missing argument gives (0, 0), which a caller cannot tell from a touch at the node's origin.
  if (touch == nullptr || node == nullptr) return engine::Vec2();
  return node->convertTouchToNodeSpace(touch);
}

// --- Tip effect ---

void VQShakeAccelerateSprite::startAccelerateTipAction() {
  dropTipArrows();  // a second start replaces the arrows instead of piling them up
  leftTip_ = engine::Sprite::create("zzgc_gj_jt_1.png");
  rightTip_ = engine::Sprite::create("zzgc_gj_jt_2.png");
  // The arrows are shown as a pair or not at all: if either picture fails, both are let go and no
  // tick is started here.
  if (!leftTip_ || !rightTip_) {
    engine::logError("VQShakeAccelerateSprite: tip arrow pictures missing, no tip shown");
    leftTip_.reset();
    rightTip_.reset();
    return;
  }
  const engine::Vec2 p = getPosition();
  const engine::Size& size = getContentSize();
  // With the sprite at (400, 300) and a 200 x 100 content box, the homes are (280, 300) and (520,
  // 320).
  leftTipHome_ = engine::Vec2(p.x - 0.6f * size.width, p.y);
  rightTipHome_ = engine::Vec2(p.x + 0.6f * size.width, p.y + 0.2f * size.height);
  leftTip_->setPosition(leftTipHome_);
  rightTip_->setPosition(rightTipHome_);
  if (engine::Node* parent = getParent()) {
    parent->addChild(leftTip_.get(), 2);
    parent->addChild(rightTip_.get(), 2);
  }
  bobRange_ = 30;
  bobOffset_ = 0;
  bobSinking_ = true;
  schedule(&VQShakeAccelerateSprite::updateTipSpritePosition, 0.01f);
}

void VQShakeAccelerateSprite::stopAccelerateTipAction() {
  // The hidden arrows stay in the parent; dropTipArrows takes them out at the next start.
  unschedule(&VQShakeAccelerateSprite::updateTipSpritePosition);
  if (leftTip_) leftTip_->setVisible(false);
  if (rightTip_) rightTip_->setVisible(false);
}

void VQShakeAccelerateSprite::updateTipSpritePosition(float /*dt*/) {
  // The offset climbs from 0 to 30 and back, one unit per tick. The direction flips after the
  // step, so 30 is followed by 29 and 0 by 1. dt is ignored, so the speed follows the tick rate.
  bobOffset_ += bobSinking_ ? 1 : -1;
  if (bobOffset_ >= bobRange_) bobSinking_ = false;
  if (bobOffset_ <= 0) bobSinking_ = true;
  const float offset = static_cast<float>(bobOffset_);
  if (leftTip_) leftTip_->setPosition(leftTipHome_.x, leftTipHome_.y - offset);
  if (rightTip_) rightTip_->setPosition(rightTipHome_.x, rightTipHome_.y - offset);
}

void VQShakeAccelerateSprite::dropTipArrows() {
  // Removal comes before the reset: the parent holds the arrows too, and without our pointers they
  // could no longer be taken out here.
  if (leftTip_) leftTip_->removeFromParentAndCleanup(true);
  if (rightTip_) rightTip_->removeFromParentAndCleanup(true);
  leftTip_.reset();
  rightTip_.reset();
}

// --- Stage ---

void VQShakeAccelerateSprite::onEnter() {
  engine::Sprite::onEnter();
  if (accelerometerOn_) startListening();
}

void VQShakeAccelerateSprite::onExit() {
  engine::Sprite::onExit();
  // The switch keeps its value, which is what lets onEnter start listening again.
  if (accelerometerOn_) stopListening();
}
