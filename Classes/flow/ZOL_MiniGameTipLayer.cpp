/*
 * Shows a dimmed pop-up for one stop and, on start, turns that stop and the current client into a
 * game id and a target score. create() hands the stop to init(), which builds the dimmer, panel
 * and two buttons under popLayer_. clickStart() only arms a timer; goStart() launches the
 * challenge and then removes the tip, while goBack() removes it at once. The stop is fixed at
 * creation, but the client is read from the shared service at launch.
 */
#include "flow/ZOL_MiniGameTipLayer.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "app/bridge/QKSpread.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/ChallengeStart.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

// Columns follow the hall's stops, not the game ids: the third column, 300 to 2500, goes with game
// id 2.
int MinigameTargetScores[16] = {
    10,  3000,  300,  10,   // client 1
    30,  10000, 1000, 40,   // client 2
    60,  20000, 2000, 70,   // client 3
    120, 40000, 2500, 100,  // client 4
};

namespace {

// Stops 2 and 3 are not in game-id order: 1 JumpLadder, 3 Jump, 2 BirdFly, 4 BreakOut.
constexpr int kStopGameIds[4] = {1, 3, 2, 4};

constexpr float kDelay = 0.6f;    // before the interstitial request and before the start
constexpr float kPopTime = 0.3f;  // dimmer fade and panel growth
constexpr const char* kAssertFile = "jni/../Classes/ZOL_MiniGameTipLayer";
constexpr const char* kClickSound = "sub_button.wav";

}  // namespace

ZOL_MiniGameTipLayer* ZOL_MiniGameTipLayer::create(int stop) {
  return engine::createAutoreleased<ZOL_MiniGameTipLayer>(
      [stop](ZOL_MiniGameTipLayer* l) { return l->init(stop); });
}

bool ZOL_MiniGameTipLayer::init(int stop) {
  using namespace engine;
  if (!Layer::init()) return false;
  QKAD::showAD(false);
  stop_ = stop;
  // The request hangs on this node's timer, so a tip closed within 0.6 s never sends it.
  scheduleOnce(&ZOL_MiniGameTipLayer::loadCB, kDelay);

  popLayer_ = QZUI::QZPopLayer::create();
  if (popLayer_ == nullptr) {
    logError("ZOL_MiniGameTipLayer: the pop layer could not be made");
    return false;
  }
  popLayer_->setIsSelfDismiss(false);

  const float w = kSizeDevice.width;
  const float h = kSizeDevice.height;
  // Tall enough for the window's aspect, so the dimmer covers it whatever the design size.
  Size frame = kSizeDevice;
  if (View* view = Director::getInstance()->getOpenGLView()) frame = view->getFrameSize();
  // With a 640 by 960 design and a 640 by 1136 window this gives 1136, and the dimmer sits at y =
  // 960 - 1136 = -176: its top meets the design's top and the excess hangs below. A zero frame
  // width falls back to the design height instead of dividing by zero.
  const float dimHeight = frame.width > 0 ? w * frame.height / frame.width : h;
  if (LayerColor* dimmer = LayerColor::create(Color4B(0, 0, 0, 0), w, dimHeight)) {
    dimmer->setPosition(0, h - dimHeight);
    dimmer->setOpacity(0);
    dimmer->runAction(FadeTo::create(kPopTime, 150));
    popLayer_->addChild(dimmer);
  }

  Sprite* panel = Sprite::create("ui_tkbg.png");
  if (panel == nullptr) {
    logError("ZOL_MiniGameTipLayer: panel picture ui_tkbg.png not found");
    // A missing picture is tolerated: an empty sprite still carries the buttons.
    panel = Sprite::create();
    if (panel == nullptr) return false;
  }
  panel->setPosition(0.5f * w, 0.5f * h);
  const float pw = panel->getContentSize().width;
  const float ph = panel->getContentSize().height;

  if (Sprite* heading = Sprite::create("ui_tkbg_1.png")) {
    heading->setAnchorPoint(Vec2(0.5f, 1.0f));
    heading->setPosition(0.5f * pw, 0.79f * ph);
    panel->addChild(heading);
  }

  MenuItemImage* start = MenuItemImage::create("ui_tcba_1.png", "ui_tcba_2.png", this,
                                               menuSelector(&ZOL_MiniGameTipLayer::clickStart));
  MenuItemImage* close = MenuItemImage::create("ui_gban_1.png", "ui_gban_2.png", this,
                                               menuSelector(&ZOL_MiniGameTipLayer::goBack));
  if (start == nullptr || close == nullptr) {
    logError("ZOL_MiniGameTipLayer: a button could not be made");
    return false;
  }
  start->setPosition(0.5f * pw, 0.15f * ph);
  const Size closeSize = close->getContentSize();
  // A close button 100 wide has its centre 44 left of the panel's right edge, so 6 stick out; its
  // top is level with the panel's.
  close->setPosition(pw - 0.44f * closeSize.width, ph - 0.5f * closeSize.height);
  Menu* menu = Menu::create(start, close, nullptr);
  if (menu == nullptr) return false;
  menu->setPosition(0, 0);
  panel->addChild(menu);

  panel->setScale(0.3f);
  panel->runAction(ScaleTo::create(kPopTime, 1.0f));
  popLayer_->addChild(panel);
  addChild(popLayer_);
  return true;
}

void ZOL_MiniGameTipLayer::clickStart(engine::Ref* sender) {
  // Disabling the item keeps a second tap from arming the start again. Close stays live during the
  // delay and calls the start off, since removal drops the timer.
  if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
  scheduleOnce(&ZOL_MiniGameTipLayer::goStart, kDelay);
}

void ZOL_MiniGameTipLayer::goStart(float /*dt*/) {
  engine::AudioEngine::getInstance()->playEffect(kClickSound, false, 1.0f, 0.0f, 1.0f);
  const int client = GameSharedService::getGameInstance()->getPeopleIndex();
  // A flag rather than an early return, so a bad client and a bad stop are both logged.
  bool valid = true;
  if (client < 1 || client > 4) {
    engine::logError("%s function:%s line:%d", kAssertFile, "goStart", 162);
    valid = false;
  }
  if (stop_ < 1 || stop_ > 4) {
    engine::logError("%s function:%s line:%d", kAssertFile, "goStart", 163);
    valid = false;
  }
  // Both tables have four entries per dimension: past the log, close and change nothing.
  if (!valid) {
    removeFromParentAndCleanup(true);
    return;
  }

  // Client 2 at stop 3 gets game id kStopGameIds[2] = 2 and score index (2 - 1) * 4 + 2 = 6, which
  // is 1000.
  ChallengeStart::start(kStopGameIds[stop_ - 1], MinigameTargetScores[(client - 1) * 4 + (stop_ - 1)]);
  GameSharedService::getGameInstance()->setMiniGameLevelIndex(stop_);
  // Removal comes last because it may free this tip, and stop_ is still read above.
  removeFromParentAndCleanup(true);
}

void ZOL_MiniGameTipLayer::goBack(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect(kClickSound, false, 1.0f, 0.0f, 1.0f);
  removeFromParentAndCleanup(true);
}

void ZOL_MiniGameTipLayer::loadCB(float /*dt*/) { QKSpread::loadChartBoost(false); }
