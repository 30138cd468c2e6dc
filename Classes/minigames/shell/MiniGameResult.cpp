/*
 * Lays out the practice result and handles the ways to leave it. scene() hands the three numbers
 * to the frame's hold(), and initResultLayer() turns them into one of two panels: with a prize
 * current it shows a verdict and the target, otherwise the best score. Quit(), Restart() and
 * QuitAndLevelUp() share the leaving_ flag, so that once one of them has set it, further presses
 * do nothing.
 */
#include "minigames/shell/MiniGameResult.h"

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/Menu.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameBoxScene.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/GameDataService.h"
#include "state/MiniGamePropInfo.h"
#include "state/MiniGameSharedService.h"

namespace {

constexpr uint8_t kDim = 150;
constexpr float kDimTime = 0.3f;
// The z at which the game adds the result itself, so the box takes over the same level in the
// scene.
constexpr int kBoxZ = 10;

// Asked once at layout and again at the press in Quit(), so the node must stay set in between for
// a panel that shows a target to lead to the box.
bool prizeHeld() { return MiniGameSharedService::getGameInstance()->getPropInfoNode() != nullptr; }

}  // namespace

engine::Node* MiniGameResult::scene(int score, int coins, int best) {
  return hold(create(), score, coins, best);
}

MiniGameResult* MiniGameResult::create() { return engine::createAutoreleased<MiniGameResult>(); }

// The panel joins popLayer_ only after the button and its menu exist, so a false return leaves the
// pop layer untouched.
bool MiniGameResult::initResultLayer() {
  using namespace engine;
  const bool prize = prizeHeld();
  Sprite* panel = MiniGameUtil::sprite("resultBar.png");
  if (panel == nullptr) return false;
  panel->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  if (prize)
    MiniGameUtil::placeOn(panel, MiniGameUtil::sprite(passed_ ? "success.png" : "failed.png"), 0.5f, 0.85f);
  MiniGameUtil::placeOn(panel, MiniGameUtil::sprite("score.png"), 0.5f, 0.75f);
  // Without a prize there is nothing to pass or fail, so the score is white whatever passed_ says.
  const char* scoreFamily = !prize ? "whiteNumber_" : passed_ ? "greenNumber_" : "redNumber_";
  scoreDigits_ = numberOn(panel, scoreFamily, score_, 0.5f, 0.6f);
  MiniGameUtil::placeOn(panel, MiniGameUtil::sprite(prize ? "targetscore.png" : "hs.png"), 0.5f, 0.52f);
  // With a target of 500 and a best score of 800, a prize round shows 500 here and a plain round
  // 800.
  bestDigits_ = numberOn(panel, "whiteNumber_", prize ? targetScore : best_, 0.5f, 0.38f);

  MenuItemImage* done =
      MiniGameUtil::button("done1.png", "done2.png", this, menuSelector(&MiniGameResult::Quit));
  if (done == nullptr) return false;
  done_ = done;
  const Size panelSize = panel->getContentSize();
  done->setPosition(0.5f * panelSize.width, 0.23f * panelSize.height);
  if (MiniGameUtil::addMenu(panel, {done}) == nullptr) return false;

  popIn(panel);
  popLayer_->addChild(panel);
  // The fade has to start from 0; it ends at 150 of 255, which leaves the game visible at about 41
  // percent behind the panel.
  popLayer_->setOpacity(0);
  popLayer_->runAction(FadeTo::create(kDimTime, kDim));
  return true;
}

void MiniGameResult::Quit(engine::Ref* /*sender*/) {
  if (!isReady() || leaving_) return;
  leaving_ = true;
  click();
  if (prizeHeld() && passed_) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    const int boxes = MiniGameSharedService::getGameInstance()->getPropInfoNode()->getBoxNum();
    // The box is made while the result is still in place. If it or the running scene is missing,
    // the press falls through to popScene() and the player still gets out.
    engine::Node* box = MiniGameBoxScene::scene(boxes);
    if (running != nullptr && box != nullptr) {
      // The result layer goes: nothing below reads it.
      removeFromParentAndCleanup(true);
      running->addChild(box, kBoxZ);
      return;
    }
    engine::logError("MiniGameResult: the prize box could not be opened, back to the catalogue");
  }
  engine::Director::getInstance()->popScene();
}

void MiniGameResult::Restart(engine::Ref* /*sender*/) {
  // The same limit as the "<= 30" in QuitAndLevelUp(): frame 31 is the first at which either
  // accepts a press.
  if (getFrameCount() < 31 || leaving_) return;
  click();
  upLoadData();
  leaving_ = GameSwitch::replaceWith(gameId_);
}

// getCoin is overwritten, but the stored balance grows: with 30 coins and a balance of 200,
// getCoin becomes 30 and the balance 230. A second call would add the 30 again.
void MiniGameResult::upLoadData() {
  getCoin = coins_;
  GameDataService* data = GameDataService::getGameInstance();
  data->setCurrentCoins(data->getCurrentCoins() + coins_);
}

void MiniGameResult::QuitAndLevelUp(engine::Ref* /*sender*/) {
  if (!isReady() || getFrameCount() <= 30 || leaving_) return;
  leaving_ = true;
  click();
  GameDataService::getGameInstance()->setCurrentMiniGameGetCoins(coins_);
  engine::Director* director = engine::Director::getInstance();
  // Two pops leave both the game's scene and the one beneath it.
  director->popScene();
  director->popScene();
  getCoin = 0;
  // Posted last, so an observer finds the round's coins stored and getCoin already back at 0.
  engine::NotificationCenter::getInstance()->postNotification("LEVELUP_IN_MINIGAME");
}

// The picture grows from 0.3 to 1.2 in one second and then fades for half a second, 1.5 s in all,
// while the dimming is complete after 0.5 s. Without the picture the screen is not dimmed either.
void MiniGameResult::initGameOver() {
  using namespace engine;
  picture_ = MiniGameUtil::sprite("gameOver.png");
  if (picture_ == nullptr) return;
  picture_->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  picture_->setScale(0.3f);
  popLayer_->addChild(picture_);
  picture_->runAction(Sequence::create(ScaleTo::create(1.0f, 1.2f), FadeOut::create(0.5f)));
  popLayer_->setOpacity(0);
  popLayer_->runAction(FadeTo::create(0.5f, kDim));
}
