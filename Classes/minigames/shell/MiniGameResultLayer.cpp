/*
 * Lays out the challenge result and carries its outcome back. passed_ picks the title and the
 * menu: done alone after a success, quit and restart after a failure. Done() and Quit() leave
 * their outcome in miniGameUnlockState, 2 or 1, before they pop the scene, while Restart() goes
 * through the game switch and leaves that state alone. The leaving_ flag keeps a second press from
 * popping another scene.
 */
#include "minigames/shell/MiniGameResultLayer.h"

#include <string>

#include "app/GameSizes.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/GameDataService.h"
#include "state/GameSharedService.h"

namespace {

constexpr float kTitleScale = 0.7f;
constexpr float kFailedMenuScale = 0.65f;
constexpr float kFailedOverlap = -30;
constexpr int kStops = 4;
constexpr int kClients = 4;

}  // namespace

engine::Node* MiniGameResultLayer::scene(int score, int coins, int best) {
  return hold(create(), score, coins, best);
}

MiniGameResultLayer* MiniGameResultLayer::create() {
  return engine::createAutoreleased<MiniGameResultLayer>();
}

// A button or menu that cannot be made returns false before the panel is attached, so popLayer_
// stays as it was.
bool MiniGameResultLayer::initResultLayer() {
  using namespace engine;
  Sprite* panel = MiniGameUtil::sprite("ui_jstkt.png");
  if (panel == nullptr) return false;
  panel->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  Sprite* title = MiniGameUtil::sprite(passed_ ? "success.png" : "failed.png");
  if (title != nullptr) title->setScale(kTitleScale);
  MiniGameUtil::placeOn(panel, title, 0.5f, 0.87f);
  // The three rows are evenly spaced, 0.17 of the panel height apart, so a move of one calls for a
  // move of the others.
  targetDigits_ = numberOn(panel, "time_", targetScore, 0.5f, 0.69f);
  scoreDigits_ = numberOn(panel, "time_", score_, 0.5f, 0.52f);
  bestDigits_ = numberOn(panel, "time_", best_, 0.5f, 0.35f);

  if (passed_) {
    MenuItemImage* done =
        MiniGameUtil::button("done1.png", "done2.png", this, menuSelector(&MiniGameResultLayer::Done));
    if (done == nullptr) return false;
    // The null ends the variable argument list and must stay last when buttons are added.
    buttons_ = Menu::create(done, nullptr);
  } else {
    MenuItemImage* quit =
        MiniGameUtil::button("quit1.png", "quit2.png", this, menuSelector(&MiniGameResultLayer::Quit));
    MenuItemImage* restart =
        MiniGameUtil::button("re1.png", "re2.png", this, menuSelector(&MiniGameResultLayer::Restart));
    if (quit == nullptr || restart == nullptr) return false;
    buttons_ = Menu::create(quit, restart, nullptr);
    if (buttons_ != nullptr) {
      // The negative padding makes the two buttons overlap: two of 200 wide take 370 rather than
      // 400, and about 240 after the scale below.
      buttons_->alignItemsHorizontallyWithPadding(kFailedOverlap);
      buttons_->setScale(kFailedMenuScale);
    }
  }
  if (buttons_ == nullptr) return false;
  buttons_->setAnchorPoint(Vec2(0, 0));
  MiniGameUtil::placeOn(panel, buttons_, 0.5f, 0.2f);

  popIn(panel);
  popLayer_->addChild(panel);
  return true;
}

void MiniGameResultLayer::Done(engine::Ref* /*sender*/) {
  if (leaving_) return;
  leaving_ = true;
  click();
  GameSharedService* shared = GameSharedService::getGameInstance();
  // Stop 2 with client 3 is recorded as won. A pair out of range skips only the record: the state
  // and the pop below still follow, so the player is not held on this screen.
  const int stop = shared->getMiniGameLevelIndex();
  const int client = shared->getPeopleIndex();
  // The tool-unlock way in plays with stop 0: there is no stop to record then.
  if (stop >= 1 && stop <= kStops && client >= 1 && client <= kClients) {
    shared->setIsStopWon(stop, client);
  } else {
    engine::logError("MiniGameResultLayer: stop %d of client %d is no hall stop, no key written", stop,
                     client);
  }
  // Set before the pop, so the value is in place when the scene beneath runs again.
  miniGameUnlockState = 2;
  engine::Director::getInstance()->popScene();
}

void MiniGameResultLayer::Quit(engine::Ref* /*sender*/) {
  if (leaving_) return;
  leaving_ = true;
  click();
  // 1 marks a challenge given up, against the 2 of Done(); nothing is recorded for the stop.
  miniGameUnlockState = 1;
  engine::Director::getInstance()->popScene();
}

void MiniGameResultLayer::Restart(engine::Ref* /*sender*/) {
  if (leaving_) return;
  click();
  // Takes the switch's answer instead of a plain true: if it is false, this screen stays and both
  // quit and restart still respond.
  leaving_ = GameSwitch::replaceWith(gameId_);
}

// Adds to the gems, where the practice result's step of the same name adds to the coins. Each call
// adds coins_ again, while getCoin is only overwritten.
void MiniGameResultLayer::upLoadData() {
  getCoin = coins_;
  GameDataService::getGameInstance()->addGems(coins_);
}
