/*
 * Builds a playable scene from a background, the game layer, the top bar and a start overlay, and
 * takes the game from waiting (-1) through playing (0) to over (1). The overlay is handed the game
 * so that goStart() can begin play; AtOnce calls it directly. From then on update() counts frames
 * until endPlay() adds the game-over pop-up, and ToResult() hands the score to finishGame.
 * startMode and timeLimitSeconds must be set before scene() is called.
 */
#include "game/minigames/shell/ShellTestGame.h"

#include "minigames/shell/MiniGameBgLayer.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameTapLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/ShellGlobals.h"

ShellTestGame::Start ShellTestGame::startMode = ShellTestGame::Start::CountDown;
int ShellTestGame::timeLimitSeconds = 5;
int ShellTestGame::scenesBuilt = 0;

engine::Scene* ShellTestGame::scene() {
  engine::Scene* scene = engine::Scene::create();
  ShellTestGame* game = create();
  if (scene == nullptr || game == nullptr) return nullptr;
  const std::string bg = MiniGameUtil::getUICommonPath("gamebg.png");
  scene->addChild(MiniGameBgLayer::layerWithFile(bg.c_str()), -2);
  scene->addChild(game, 0);
  // Must be set before play begins, as update() uses bar_ without a null check.
  game->bar_ = MiniGameCommomBgLayer::creatUILayer(true, game->limit_);
  scene->addChild(game->bar_, 3);
  switch (startMode) {
    case Start::CountDown:
      scene->addChild(MiniGameCountDownLayer::scene(game), 10);
      break;
    case Start::Tap:
      scene->addChild(MiniGameTapLayer::scene(game), 10);
      break;
    case Start::AtOnce:
      game->goStart();
      break;
  }
  ++scenesBuilt;
  return scene;
}

ShellTestGame* ShellTestGame::create() { return engine::createAutoreleased<ShellTestGame>(); }

bool ShellTestGame::init() {
  if (!MiniGameBaseLayer::init()) return false;
  // Copied for this game, so a later change of the static affects only games made afterwards.
  limit_ = timeLimitSeconds;
  addTouchHandlerListener(false);
  scheduleUpdate();
  return true;
}

void ShellTestGame::goStart() {
  ++starts_;
  playState_ = 0;
}

void ShellTestGame::update(float /*dt*/) {
  if (playState_ != 0) return;
  ++frames_;
  bar_->getScoreAndTimer(secondsLeft(), score_);
  // Time is counted in frames, 60 to a second, and dt is ignored: a limit of 5 ends play on frame
  // 300.
  if (frames_ >= limit_ * 60) endPlay();
}

bool ShellTestGame::onTouchBegan(engine::Touch*, engine::Event*) {
  if (playState_ == 0) ++touches_;
  return false;
}

void ShellTestGame::endPlay() {
  // Both update() and a test may end play; only the first call adds a pop-up, and a call before
  // the start does nothing.
  if (playState_ != 0) return;
  playState_ = 1;
  getParent()->addChild(MiniGameGameOver::scene(this), 10);
}

void ShellTestGame::ToResult() { MiniGameBaseLayer::finishGame(globle_GameId, score_); }
