/*
 * Stages a short talk as a chain of actions. init() builds the client, bubble and message and
 * starts the slide; its end calls afterWelcomePeopleMoveToTargetCallBack(), which opens the bubble
 * and then enables the layer's touches. A touch starts the way out, and every path there ends in
 * removeSp(), where told_ lets the first call through.
 */
#include "dialogs/UI_WelcomePeopleTalk.h"

#include <string>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/UI_WelcomePeopleTalkDelegate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr float kMoveTime = 0.3f;
}

UI_WelcomePeopleTalk* UI_WelcomePeopleTalk::create(int client, bool second, bool key) {
  return createAutoreleased<UI_WelcomePeopleTalk>(
      [client, second, key](UI_WelcomePeopleTalk* d) { return d->init(client, second, key); });
}

bool UI_WelcomePeopleTalk::init(int client, bool second, bool key) {
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  size_ = kSizeDevice;
  delegate_ = nullptr;
  keyMovePosition_ = Vec2(0, 0);
  key_ = key;

  popLayer_ = DialogFrame::makePopLayer();
  LayerColor* dim = DialogFrame::makeDim(0.3f, true);
  client_ = Sprite::create("ui_smtr_" + std::to_string(client) + ".png");
  bubble_ = Sprite::create("MiniGameTip/ui_dhk.png");
  // Checked before anything is added, so a client number without a picture, such as a missing
  // "ui_smtr_3.png", makes create() return null.
  if (popLayer_ == nullptr || dim == nullptr || client_ == nullptr || bubble_ == nullptr) {
    logError("UI_WelcomePeopleTalk: cannot build the talk of client %d", client);
    return false;
  }
  addChild(popLayer_, -1);
  popLayer_->addChild(dim);

  const Size c = client_->getContentSize();
  // With the anchor at (0.5, 0.2), 5% of the picture's width lies left of the screen and 20% of
  // its height below it.
  const Vec2 home(0.45f * c.width, 0);
  client_->setAnchorPoint(Vec2(0.5f, 0.2f));
  client_->setPosition(home);
  addChild(client_, 2);

  // The bubble hangs at (234, 408) of the client picture standing at its final place.
  bubble_->setScale(0);
  bubble_->setAnchorPoint(Vec2(0, 0));
  // For a 400 by 600 client, home is (180, 0) and the picture's corner is (-20, -120), which puts
  // the bubble at (214, 288).
  bubble_->setPosition(home.x - 0.5f * c.width + 234, home.y - 0.2f * c.height + 408);
  addChild(bubble_, 2);

  const char* text =
      key ? "MiniGameTip/ui_dhnr3.png" : (second ? "MiniGameTip/ui_dhnr1.png" : "MiniGameTip/ui_dhnr2.png");
  const float f = (!key && second) ? 0.53f : 0.52f;
  const Size b = bubble_->getContentSize();
  // Not part of the null check above: without its message picture the talk still runs.
  message_ = DialogFrame::addPicture(bubble_, text, Vec2(f * b.width, 0.5f * b.height));

  // The slide starts half a screen to the left; the bubble was placed from home and does not move
  // along.
  client_->setPosition(-0.5f * size_.width, 0);
  client_->runAction(
      Sequence::create(MoveTo::create(kMoveTime, home),
                       CallFunc::create([this]() { afterWelcomePeopleMoveToTargetCallBack(); }), nullptr));

  setTouchMode(TouchMode::OneByOne);
  EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
  if (listener == nullptr) return false;
  listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
  // Registered at set-up, so a touch is heard before setLayerTouchEnableTrue() runs at about 0.6
  // s.
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

bool UI_WelcomePeopleTalk::onTouchBegan(Touch* /*touch*/, Event* /*event*/) {
  // Run as actions, so the layer is not removed from inside its own touch callback. removeSp()
  // does not wait for the slide-out started just before it.
  runAction(Sequence::create(CallFunc::create([this]() { welcomePlepleCompleteCallBack(); }),
                             CallFunc::create([this]() { removeSp(); }), nullptr));
  return true;
}

void UI_WelcomePeopleTalk::onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
void UI_WelcomePeopleTalk::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
void UI_WelcomePeopleTalk::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}

void UI_WelcomePeopleTalk::afterWelcomePeopleMoveToTargetCallBack() {
  // The bubble's anchor is its lower left corner, so it grows up and to the right from the client.
  bubble_->runAction(Sequence::create(ScaleTo::create(kMoveTime, 1.0f),
                                      CallFunc::create([this]() { setLayerTouchEnableTrue(); }), nullptr));
}

void UI_WelcomePeopleTalk::setLayerTouchEnableTrue() { setTouchEnabled(true); }

void UI_WelcomePeopleTalk::setLayerTouchEnableFalse() { setTouchEnabled(false); }

void UI_WelcomePeopleTalk::welcomePlepleCompleteCallBack() {
  bubble_->runAction(ScaleTo::create(kMoveTime, 0));
  client_->runAction(Sequence::create(MoveTo::create(kMoveTime, Vec2(-0.5f * size_.width, 0)),
                                      CallFunc::create([this]() { removeSp(); }), nullptr));
}

void UI_WelcomePeopleTalk::removeSp() {
  if (told_) return;
  // Set before the delegate is called, so a call back into removeSp() returns at once.
  told_ = true;
  UI_WelcomePeopleTalkDelegate* delegate = delegate_;
  RefPtr<Node> keep(this);
  if (delegate != nullptr) delegate->closeLevelTipAlert();
  removeFromParentAndCleanup(true);
}
