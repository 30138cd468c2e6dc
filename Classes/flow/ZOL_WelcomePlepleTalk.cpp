/*
 * Plays a talk as a chain of timed actions, each step started by the end of the one before. init
 * builds the sprites and starts the client's slide; its end makes the bubble and key grow, and the
 * full-grown bubble turns touches on. A tap or a direct call runs the same chain outwards, and the
 * end of the client's slide-out reports to the delegate and removes the talk. The delegate and the
 * key's target must be set after create, since init clears both.
 */
#include "flow/ZOL_WelcomePlepleTalk.h"

#include <string>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kSlideTime = 0.3f;
constexpr float kKeyFlightTime = 1.0f;

// Logs a missing picture and returns null, leaving the caller to judge: init fails without the
// client or bubble picture, but carries on without the text or the key.
engine::Sprite* talkPicture(const std::string& file) {
  engine::Sprite* sprite = engine::Sprite::create(file.c_str());
  if (sprite == nullptr) engine::logError("ZOL_WelcomePlepleTalk: picture %s not found", file.c_str());
  return sprite;
}

}  // namespace

ZOL_WelcomePlepleTalk* ZOL_WelcomePlepleTalk::create(int client, bool welcome, bool key) {
  return engine::createAutoreleased<ZOL_WelcomePlepleTalk>(
      [=](ZOL_WelcomePlepleTalk* t) { return t->init(client, welcome, key); });
}

bool ZOL_WelcomePlepleTalk::init(int client, bool welcome, bool key) {
  if (!engine::Layer::init()) return false;
  talkScale = 1.0f;
  talkSize = kSizeDevice;
  talkDelegate = nullptr;
  keySprite = nullptr;
  keyTarget = engine::Vec2(0, 0);
  hasKey = key;

  popLayer = QZUI::QZPopLayer::create();
  if (popLayer == nullptr) return false;
  popLayer->setIsSelfDismiss(false);
  addChild(popLayer, -1);

  // The dimmer starts at alpha 0 and fades to 150 of 255 while the client slides in, so the map
  // stays partly visible behind the talk.
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  engine::LayerColor* dimmer =
      engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), talkSize.width, win.height);
  if (dimmer != nullptr) {
    dimmer->setAnchorPoint(engine::Vec2(0, 0));
    dimmer->setPosition(0, 0);
    popLayer->addChild(dimmer);
    dimmer->runAction(engine::FadeTo::create(kSlideTime, 150));
  }

  // Without the client or the bubble the talk could never be shown or closed.
  clientSprite = talkPicture("ui_body_" + std::to_string(client) + ".png");
  if (clientSprite == nullptr) return false;
  clientSprite->setAnchorPoint(engine::Vec2(0.5f, 0));
  // With the anchor at the bottom centre, x = -0.5 * width puts the client wholly left of the
  // screen as long as its picture is no wider than talkSize: at width 640, a 300 wide picture has
  // its right edge at -170.
  clientSprite->setPosition(engine::Vec2(-0.5f * talkSize.width, 10) * talkScale);
  addChild(clientSprite, 2);
  // Not target calls, here and in the entrance: an action on the talk's own child holding the
  // talk would keep a talk that is never shown alive for good.
  clientSprite->runAction(engine::Sequence::create(
      engine::MoveTo::create(kSlideTime, engine::Vec2(198, 0) * talkScale),
      engine::CallFunc::create([this] { afterWelcomePeopleMoveToTargetCallBack(); })));

  bubbleSprite = talkPicture("ui_dhk.png");
  if (bubbleSprite == nullptr) return false;
  // Scale 0 hides the bubble until the client has arrived. The anchor on its left edge stays put
  // while it scales, so the bubble opens to the right, away from the client.
  bubbleSprite->setScale(0);
  bubbleSprite->setAnchorPoint(engine::Vec2(0, 0.392f));
  bubbleSprite->setPosition(engine::Vec2(260, 274) * talkScale);
  addChild(bubbleSprite, 2);

  const engine::Size bubble = bubbleSprite->getContentSize();
  // key outranks welcome: with both true the text is ui_dhk_3.png, and welcome only chooses
  // between the other two.
  const char* text = key ? "ui_dhk_3.png" : (welcome ? "ui_dhk_1.png" : "ui_dhk_2.png");
  textSprite = talkPicture(text);
  if (textSprite != nullptr) {
    // Placed in the bubble's own coordinates and added as its child, so the text grows and shrinks
    // with the bubble and needs no action of its own.
    textSprite->setPosition((key ? 0.5f : 0.55f) * bubble.width, 0.5f * bubble.height);
    bubbleSprite->addChild(textSprite);
  }

  if (key && keySprite == nullptr) {
    keySprite = talkPicture("ui_key.png");
    if (keySprite != nullptr) {
      keySprite->setAnchorPoint(engine::Vec2(0, 0));
      keySprite->setScale(0);
      // Measured from the bubble's content size, so the bubble's present scale of 0 does not pull
      // the key to the left.
      keySprite->setPosition(
          convertToNodeSpace(engine::Vec2(265 * sizeScale + 0.8f * bubble.width, 174 * sizeScale)));
      addChild(keySprite, 3);
    }
  }

  setTouchMode(engine::TouchMode::OneByOne);
  engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
  if (listener == nullptr) return false;
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
    return onTouchBegan(touch, event);
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                this);
  return true;
}

// The pointer is kept as given, so the delegate must outlive the talk or be cleared with null
// first; removeSp then only logs and removes the talk.
void ZOL_WelcomePlepleTalk::setWelcomePlepleTalkDelegate(ZOL_WelcomePlepleTalkDelegate* delegate) {
  talkDelegate = delegate;
}

// Read when the exit starts, so a later call does not redirect a key already in flight. If it is
// not called, the key flies to the talk's origin.
void ZOL_WelcomePlepleTalk::setKeyMovePosition(const engine::Vec2& position) { keyTarget = position; }

// Bubble and key grow side by side, but touches are turned on only after the bubble's growth, two
// slide times (0.6 s) after the client set off.
void ZOL_WelcomePlepleTalk::afterWelcomePeopleMoveToTargetCallBack() {
  if (bubbleSprite != nullptr)
    bubbleSprite->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kSlideTime, 1.0f),
                                 engine::CallFunc::create([this] { setLayerTouchEnableTrue(); })));
  if (hasKey && keySprite != nullptr) keySprite->runAction(engine::ScaleTo::create(kSlideTime, 1.0f));
}

void ZOL_WelcomePlepleTalk::setLayerTouchEnableTrue() { setTouchEnabled(true); }

void ZOL_WelcomePlepleTalk::setLayerTouchEnableFalse() { setTouchEnabled(false); }

// The exit is queued as an action on the talk instead of being run inside the touch dispatch.
// Returning true claims the touch.
bool ZOL_WelcomePlepleTalk::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
  runAction(engine::CallFunc::create([this] { welcomePlepleCompleteCallBack(); }));
  return true;
}

// Bubble, client and key leave at the same time, but only the client's slide carries the end call.
// Unlike in the entrance, that call names the talk as its target and so holds it until removeSp
// has run.
void ZOL_WelcomePlepleTalk::welcomePlepleCompleteCallBack() {
  if (bubbleSprite != nullptr) bubbleSprite->runAction(engine::ScaleTo::create(kSlideTime, 0.0f));
  if (clientSprite != nullptr)
    clientSprite->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSlideTime, engine::Vec2(-0.5f * talkSize.width, 0)),
                                 engine::CallFunc::create(this, &ZOL_WelcomePlepleTalk::removeSp)));
  if (hasKey && keySprite != nullptr)
    keySprite->runAction(engine::Spawn::create(engine::MoveTo::create(kKeyFlightTime, keyTarget),
                                               engine::ScaleTo::create(kKeyFlightTime, 0.0f)));
}

void ZOL_WelcomePlepleTalk::removeSp() {
  // Exits started twice in one frame end in one frame: only the first end counts.
  if (reported_) return;
  // Set before the delegate is called, so a second exit that ends during or after that call
  // returns at once.
  reported_ = true;
  if (talkDelegate != nullptr) {
    talkDelegate->closeLevelTipAlert();
  } else {
    // A talk nobody listens to would block the screen for good.
    engine::log("ZOL_WelcomePlepleTalk: exit ended without a delegate; removing the talk");
  }
  if (keySprite != nullptr) {
    keySprite->removeFromParentAndCleanup(true);
    keySprite = nullptr;
  }
  // Comes last because the parent's hold on the talk ends here; no member should be used after it.
  removeFromParentAndCleanup(true);
}
