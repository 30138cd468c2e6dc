#include "app/services/QZAutoWarnVideo.h"

#include <cfloat>

#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameSharedService.h"

namespace {

constexpr float kSlideSeconds = 0.4f;
constexpr float kBlinkSeconds = 0.2f;
constexpr float kPlayButtonRightOfCentre = 24;
const engine::Vec2 kCloseButtonInBar(142, 127);

// The Java side's threads reach the instance too, hence atomic.
std::atomic<QZAutoWarnVideo*> gInstance{nullptr};

}  // namespace

QZAutoWarnVideo* QZAutoWarnVideo::getInstance() {
  QZAutoWarnVideo* instance = gInstance.load();
  if (instance != nullptr) return instance;
  auto* made = new QZAutoWarnVideo();
  // A Java thread may race the engine thread to the first use; only one instance wins.
  if (!gInstance.compare_exchange_strong(instance, made)) {
    delete made;
    return instance;
  }
  engine::registerSessionService(&QZAutoWarnVideo::dropSession);
  return made;
}

// The notification node and the banner under it went before this runs; pending hand-offs die
// unrun with the director.
void QZAutoWarnVideo::dropSession() {
  QZAutoWarnVideo* instance = gInstance.exchange(nullptr);
  if (instance == nullptr) return;
  if (engine::Node* holder = instance->bannerNode_.exchange(nullptr)) holder->release();
  instance->bar_ = nullptr;
  instance->release();
}

void QZAutoWarnVideo::showWarnVideo() {
  // Any thread: only atomics and the director's hand-off, never the scene graph.
  if (hasBanner()) return;
  if (showPending_.exchange(true)) return;
  // Dropped with no session: the flag then stays with an instance the session's end drops too.
  engine::EngineSession::handOff(
      [this] {
        showPending_.store(false);
        _showWarnVideo(0);
      },
      "QZAutoWarnVideo");
}

void QZAutoWarnVideo::removeWarn() {
  if (!hasBanner()) return;
  if (removePending_.exchange(true)) return;
  engine::EngineSession::handOff(
      [this] {
        removePending_.store(false);
        _removeWarnSchedule(0);
      },
      "QZAutoWarnVideo");
}

void QZAutoWarnVideo::_showWarnVideo(float /*dt*/) {
  if (getManuallyCloseWarn()) return;
  // A request read the flag just before an earlier show built the banner: one banner only.
  if (hasBanner()) return;
  engine::Node* root = GameSharedService::getGameInstance()->getNotificationRootNode();
  if (root == nullptr) {
    engine::logError("QZAutoWarnVideo: no notification node, the banner is not shown");
    return;
  }
  engine::Node* holder = engine::Node::create();
  engine::Sprite* bar = engine::Sprite::create("awv/bar.png");
  engine::MenuItemImage* play = engine::MenuItemImage::create(
      "awv/f1.png", "awv/f2.png", [this](engine::Ref* sender) { menuPlayVideoCallback(sender); });
  engine::Sprite* blink = engine::Sprite::create("awv/bar1.png");
  engine::MenuItemImage* close = engine::MenuItemImage::create(
      "awv/x1.png", "awv/x2.png", [this](engine::Ref* sender) { menuCloseCallback(sender); });
  if (holder == nullptr || bar == nullptr || play == nullptr || blink == nullptr || close == nullptr) {
    engine::logError("QZAutoWarnVideo: the banner could not be built");
    return;
  }
  QKAD::logFlurryEvent("DisplayAutoVideoButton");

  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const engine::Size barSize = bar->getContentSize();
  bar->setAnchorPoint(engine::Vec2(1, 0.5f));
  bar->setPosition(engine::Vec2(win.width + barSize.width, win.height * 0.5f));
  bar->runAction(engine::MoveBy::create(kSlideSeconds, engine::Vec2(-barSize.width, 0)));
  holder->addChild(bar);

  engine::Menu* playMenu = engine::Menu::createWithItem(play);
  playMenu->setPosition(engine::Vec2(barSize.width / 2 + kPlayButtonRightOfCentre, barSize.height / 2));
  bar->addChild(playMenu);

  blink->setAnchorPoint(engine::Vec2(0, 0));
  blink->setPosition(engine::Vec2(0, 0));
  blink->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::FadeIn::create(kBlinkSeconds), engine::FadeOut::create(kBlinkSeconds))));
  bar->addChild(blink);

  engine::Menu* closeMenu = engine::Menu::createWithItem(close);
  closeMenu->setPosition(kCloseButtonInBar);
  // Hidden, so the menu claims no touch.
  closeMenu->setVisible(false);
  bar->addChild(closeMenu);

  visitNode(holder);
  // The notification node is in no running scene: nothing else would start the actions and touches.
  holder->onEnter();
  root->addChild(holder, 1);

  holder->retain();
  bannerNode_ = holder;
  bar_ = bar;
  leaving_ = false;
}

void QZAutoWarnVideo::_removeWarnSchedule(float /*dt*/) {
  // A second removal during the slide-out would run on a bar that the first one takes away.
  if (bar_ == nullptr || leaving_) return;
  leaving_ = true;
  const float width = bar_->getContentSize().width;
  bar_->runAction(engine::Sequence::create(engine::MoveBy::create(kSlideSeconds, engine::Vec2(width, 0)),
                                           engine::CallFunc::create([this] { _removeWarn(); })));
}

void QZAutoWarnVideo::_removeWarn() {
  // Forget first: anything called below may ask for a new banner.
  engine::Node* holder = bannerNode_.exchange(nullptr);
  if (holder == nullptr) return;
  bar_ = nullptr;
  leaving_ = false;
  holder->removeAllChildren();
  if (holder->isRunning()) holder->onExit();
  holder->removeFromParent();
  holder->release();
}

void QZAutoWarnVideo::menuPlayVideoCallback(engine::Ref* /*sender*/) {
  QKAD::logFlurryEvent("ClickAutoVideoButton");
  QKAD::showRewardedVideo();
}

void QZAutoWarnVideo::menuCloseCallback(engine::Ref* /*sender*/) {
  QKAD::logFlurryEvent("ClickAutoVideoCloseButton");
  removeWarn();
}

void QZAutoWarnVideo::visitNode(engine::Node* node) {
  if (node == nullptr) return;
  node->setGlobalZOrder(FLT_MAX);
  for (engine::Node* child : node->getChildren()) visitNode(child);
}
