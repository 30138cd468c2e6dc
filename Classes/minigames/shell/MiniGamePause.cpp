/*
 * Lays out the pause screen and turns its three buttons into changes of the director's scene
 * stack, where the pause lies directly above the game. Resume pops one scene after a delay,
 * restart pops the pause and replaces the game, and quit pops both. The game to restart is the one
 * globle_GameId named when this layer was made. The order of pops and replacements matters, as
 * each acts on the scene then on top.
 */
#include "minigames/shell/MiniGamePause.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/ShellGlobals.h"

namespace {

constexpr float kResumeDelay = 0.5f;
constexpr int kCatalogueAfterQuit = 6;  // the catalogue does not read it
constexpr int kBarZ = 5;

void click() { engine::AudioEngine::getInstance()->playEffect("button.wav"); }

}  // namespace

engine::Scene* MiniGamePause::scene() {
  MiniGamePause* layer = create();
  // A failed layer and a failed scene both end as null here, so one log line covers the two cases.
  engine::Scene* scene = layer != nullptr ? screenScene("gamebg.png", layer, layer->topLayer_) : nullptr;
  if (scene == nullptr) engine::logError("MiniGamePause: the pause screen could not be made");
  return scene;
}

MiniGamePause* MiniGamePause::create() { return engine::createAutoreleased<MiniGamePause>(); }

bool MiniGamePause::init() {
  QKAD::showAD(false);
  if (!MiniGameBaseLayer::init()) return false;
  design_ = kMiniGameSizeDevice;
  const float w = design_.width;
  const float h = design_.height;
  topLayer_ = engine::Layer::create();
  if (!topLayer_) return false;
  MiniGameUtil::scaleLayerToMiddleTop(topLayer_.get(), design_);

  engine::Sprite* gameBar = MiniGameUtil::fullWidthBar("gamebar1.png", design_, 0);
  if (gameBar == nullptr) return false;
  topLayer_->addChild(gameBar, kBarZ);
  const engine::Size barSize = gameBar->getContentSize();
  // The plate and its title may be missing without harm to the screen; the bar and the buttons may
  // not.
  if (engine::Sprite* plate = MiniGameUtil::sprite("dbar.png")) {
    plate->setPosition(barSize.width / 2, 0.9f * plate->getContentSize().height);
    gameBar->addChild(plate);
    if (engine::Sprite* title = MiniGameUtil::sprite("pause.png"))
      MiniGameUtil::placeOn(plate, title, 0.5f, 0.5f);
  }
  engine::MenuItemImage* close =
      MiniGameUtil::button("x1.png", "x2.png", this, engine::menuSelector(&MiniGamePause::closePause));
  if (close == nullptr) return false;
  const engine::Size closeSize = close->getContentSize();
  // Half the button's width in from the bar's end puts its right edge flush with the bar: a button
  // 40 wide on a bar 320 wide is centred at x 300.
  close->setPosition(barSize.width - closeSize.width / 2, 0.85f * closeSize.height);
  if (MiniGameUtil::addMenu(gameBar, {close}) == nullptr) return false;

  engine::Sprite* board = MiniGameUtil::sprite("pbar.png");
  engine::MenuItemImage* restart =
      MiniGameUtil::button("re1.png", "re2.png", this, engine::menuSelector(&MiniGamePause::Restart));
  engine::MenuItemImage* quit =
      MiniGameUtil::button("quit1.png", "quit2.png", this, engine::menuSelector(&MiniGamePause::Quit));
  // The board and both buttons are tested together before any of them is attached, so a missing
  // picture fails init without a half-filled board.
  if (board == nullptr || restart == nullptr || quit == nullptr) return false;
  board->setPosition(w / 2, h / 2);
  // The board goes on this layer itself, while the bar above went on topLayer_, which is scaled
  // and placed separately.
  addChild(board, kBarZ);
  const engine::Size boardSize = board->getContentSize();
  restart->setPosition(0.5f * boardSize.width, 0.65f * boardSize.height);
  quit->setPosition(0.5f * boardSize.width, 0.35f * boardSize.height);
  if (MiniGameUtil::addMenu(board, {restart, quit}) == nullptr) return false;
  scheduleUpdate();
  return true;
}

void MiniGamePause::closePause(engine::Ref* /*sender*/) {
  click();
  // A second press only re-times the same resume.
  scheduleOnce(&MiniGamePause::closePage, kResumeDelay);
}

void MiniGamePause::closePage(float /*dt*/) {
  // Reverses the showAD(false) that init made when the pause opened.
  QKAD::showAD(true);
  engine::Director::getInstance()->popScene();
}

void MiniGamePause::Restart(engine::Ref* /*sender*/) {
  click();
  // The new game is built before the stack is touched, so a failure leaves the pause and the
  // paused game as they were.
  engine::Scene* game = GameSwitch::sceneFor(gameId_);
  if (game == nullptr) return;  // logged; the pause screen stays
  engine::Director* director = engine::Director::getInstance();
  // With a stack of catalogue, game, pause, the pop leaves catalogue, game, and the replacement
  // then swaps the old game for the new one. Without the pop, the old game would stay underneath.
  director->popScene();
  director->replaceScene(game);
}

void MiniGamePause::Quit(engine::Ref* /*sender*/) {
  click();
  engine::Director* director = engine::Director::getInstance();
  // The first pop removes the pause and the second the game, which leaves the scene beneath the
  // game on top.
  director->popScene();
  director->popScene();
  if (!isMiniGamePractice) return;  // back to the hall or the unlock tip, globals untouched
  // The new page replaces the scene that was beneath the game, and the false clears the prize
  // record. If the page cannot be made, that older scene simply stays on top.
  engine::Scene* catalogue = MiniGameMainPage::scene(kCatalogueAfterQuit, false);
  if (catalogue != nullptr) {
    director->replaceScene(catalogue);
  } else {
    engine::logError("MiniGamePause: a new catalogue page could not be made");
  }
}
