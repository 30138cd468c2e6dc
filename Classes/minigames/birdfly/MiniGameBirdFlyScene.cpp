/*
 * Puts together the BirdFly scene and runs its clock, score and ending. The game, the scrolling
 * world and the clouds and hills behind it share one play_, whose state steers the round: -1 while
 * the tap layer waits, 0 once goStart sets the bird flying, 1 when the flight is over, 2 when the
 * game-over layer is up. In each frame update counts time and score first and then looks for state
 * 1. The tap layer and the game-over layer both become siblings of the game, so the game must
 * already have a parent when they are added.
 */
#include "minigames/birdfly/MiniGameBirdFlyScene.h"

#include <cmath>
#include <string>

#include "app/GameSizes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Layer.h"
#include "minigames/birdfly/Bird.h"
#include "minigames/birdfly/BirdFlyElement.h"
#include "minigames/birdfly/BirdFlyGameLayer.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameTapLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

engine::Scene* MiniGameBirdFlyScene::scene() {
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(true, 20);
  MiniGameBirdFlyScene* game = create();
  engine::Scene* scene =
      gameScene("MiniGameBirdFlyScene", game, 0, bar, MiniGameUtil::getBirdFlyPath("beijing.png"), -2);
  if (scene == nullptr) return nullptr;
  game->topBar_ = bar;
  game->initTapLayer();
  return scene;
}

MiniGameBirdFlyScene* MiniGameBirdFlyScene::create() {
  return engine::createAutoreleased<MiniGameBirdFlyScene>();
}

bool MiniGameBirdFlyScene::init() {
  if (!MiniGameBaseLayer::init()) return false;
  play_.timeLimit = kTimeLimit;
  bestScore_ = MiniGameSharedService::getGameInstance()->getBestScore(kGameId);
  gameSize_ = kMiniGameSizeDevice;
  parallax_ = engine::Layer::create();
  if (parallax_ == nullptr) return false;
  play_.parallax = parallax_;
  MiniGameUtil::scaleLayerToMiddleBottom(this, gameSize_);
  MiniGameUtil::scaleLayerToMiddleBottom(parallax_, gameSize_);
  addChild(parallax_, 0);
  // The world keeps working on this scene's own play_ through the pointer, so play_ must live as
  // long as the world and the pieces that hold it.
  world_ = BirdFlyGameLayer::createLevel(&play_);
  if (world_ == nullptr) return false;
  addChild(world_, 2);
  LoadMiddleLayer();
  scheduleUpdate();
  return true;
}

void MiniGameBirdFlyScene::LoadMiddleLayer() {
  const float w = gameSize_.width;
  const float h = gameSize_.height;
  for (int kind : {BirdFlyElement::kCloud, BirdFlyElement::kHill}) {
    const int count = createRandomInt(3, 5);
    // Each piece is placed 0.3 to 0.8 of the width right of the one before. With a width of 1000
    // the first stands at 500 to 1000 and the second 300 to 800 further on. A piece whose picture
    // is missing is skipped without moving x, so it leaves no gap.
    float x = 0.2f * w;
    for (int i = 0; i < count; ++i) {
      const int k = kind == BirdFlyElement::kCloud ? createRandomInt(1, 3) : createRandomInt(3, 5);
      const std::string file = (kind == BirdFlyElement::kCloud ? "yun" : "bj") + std::to_string(k) + ".png";
      engine::Sprite* picture = engine::Sprite::create(MiniGameUtil::getBirdFlyPath(file.c_str()));
      BirdFlyElement* element = BirdFlyElement::create(kind);
      if (picture == nullptr || element == nullptr) continue;
      // Anchored at the middle of its foot, a hill placed at y 0 stands on the layer's bottom
      // edge.
      if (kind == BirdFlyElement::kHill) picture->setAnchorPoint(engine::Vec2(0.5f, 0));
      element->setPicture(picture);
      element->setIndex(i);
      element->setPlay(&play_);
      x += createRandomInt(static_cast<int>(0.3f * w), static_cast<int>(0.8f * w));
      float y = 0;
      if (kind == BirdFlyElement::kCloud) {
        // Overwritten on each pass, so after the loop it holds the x of the rightmost cloud;
        // lastHillX does the same for the hills.
        play_.lastCloudX = x;
        y = static_cast<float>(createRandomInt(static_cast<int>(0.4f * h), static_cast<int>(0.6f * h)));
      } else {
        play_.lastHillX = x;
      }
      element->setPosition(engine::Vec2(x, y));
      element->scheduleUpdate();
      parallax_->addChild(element);
    }
  }
}

void MiniGameBirdFlyScene::initTapLayer() {
  getParent()->addChild(MiniGameTapLayer::scene(this), 10);
  play_.state = -1;
}

void MiniGameBirdFlyScene::goStart() {
  play_.state = 0;
  Bird* bird = world_->bird();
  bird->setState(Bird::kFlying);
  bird->setXSpeed(dynamicValue(3.5f));
  bird->setYSpeed(dynamicValue(3));
  // The distance the world has scrolled before the start is kept as startOffset_, so that the
  // score counts from here and not from the level's origin.
  const float scrolled = std::fabs(world_->getPositionX());
  world_->shiftStart(scrolled);
  startOffset_ = scrolled;
}

void MiniGameBirdFlyScene::update(float) {
  GameTimeUpdate();
  ChangeStateToResult();
}

void MiniGameBirdFlyScene::GameTimeUpdate() {
  // Once the bird leaves kFlying, the frame count and the score stay as they are, and that score
  // goes to the result.
  if (play_.state != 0 || world_->bird()->state() != Bird::kFlying) return;
  ++frames_;
  score_ = static_cast<int>((world_->bird()->getPositionX() - startOffset_) / 10);
  // The clock counts frames, 60 to a second, and drops the fraction: with a limit of 1200 and 90
  // frames played, 1110 / 60 = 18.5 shows as 18.
  topBar_->getScoreAndTimer(static_cast<int>(static_cast<float>(play_.timeLimit - frames_) / 60.0f), score_);
  if (frames_ >= play_.timeLimit) play_.stopFlight();
}

void MiniGameBirdFlyScene::ChangeStateToResult() {
  if (play_.state != 1) return;
  getParent()->addChild(MiniGameGameOver::scene(this), 10);
  // Moving on to 2 at once keeps the next frame from adding a second game-over layer.
  play_.state = 2;
}

void MiniGameBirdFlyScene::ToResult() { MiniGameBaseLayer::finishGame(kGameId, score_); }
