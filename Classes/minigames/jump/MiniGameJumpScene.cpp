/*
 * Builds the jump game's scene and then watches the play through one record, play_, whose address
 * the game layer receives in init(). scene() attaches this layer before it adds the tap overlay,
 * because the overlay is hung on the layer's parent. goStart() passes the start request on to the
 * jumper; after that update() shows the score while the jumper flies, and answers state 1 with the
 * game-over pop-up. ToResult() closes the game with the score held in the record.
 */
#include "minigames/jump/MiniGameJumpScene.h"

#include "app/GameSizes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "minigames/jump/JumpGameLayer.h"
#include "minigames/jump/Jumper.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameTapLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

engine::Scene* MiniGameJumpScene::scene() {
  MiniGameJumpScene* game = create();
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(false, 0);
  engine::Scene* scene = gameScene("MiniGameJumpScene", game, 0, bar, "", 0);
  if (scene == nullptr) return nullptr;
  game->topBar_ = bar;
  game->initTapLayer();
  return scene;
}

MiniGameJumpScene* MiniGameJumpScene::create() { return engine::createAutoreleased<MiniGameJumpScene>(); }

bool MiniGameJumpScene::init() {
  if (!MiniGameBaseLayer::init()) return false;
  const engine::Size design = kMiniGameSizeDevice;
  bestScore_ = MiniGameSharedService::getGameInstance()->getBestScore(kGameId);
  skyStrip_ = engine::Sprite::create(MiniGameUtil::getJumpPath("bj1.png"));
  if (skyStrip_ != nullptr) {
    // Linear filters, clamp across (it is exactly one picture wide), repeat upward over a hundred
    // heights.
    skyStrip_->getTexture()->setFilter(engine::TextureFilter::Linear);
    skyStrip_->getTexture()->setWrap(engine::TextureWrap::Clamp, engine::TextureWrap::Repeat);
    const engine::Rect rect = skyStrip_->getTextureRect();
    // The rectangle is made taller than the picture, so the upward repeat set above fills the
    // extra height with copies instead of stretching one.
    skyStrip_->setTextureRect(
        engine::Rect(rect.origin.x, rect.origin.y, rect.size.width, 100 * design.height));
    skyStrip_->setAnchorPoint(engine::Vec2(0, 0));
    skyStrip_->setPosition(engine::Vec2(0, 0));
    addChild(skyStrip_, -1);
  }
  startBackground_ = engine::Sprite::create(MiniGameUtil::getJumpPath("bj3.png"));
  if (startBackground_ != nullptr) {
    const engine::Size size = startBackground_->getContentSize();
    startBackground_->setAnchorPoint(engine::Vec2(0, 0));
    startBackground_->setPosition(engine::Vec2(0, 0));
    // An empty picture is left unscaled, since the scales divide by its size.
    if (size.width > 0 && size.height > 0) {
      startBackground_->setScaleX(design.width / size.width);
      startBackground_->setScaleY(design.height / size.height);
    }
    addChild(startBackground_, -1);
  }
  // The record gets its two sprites before the layer is created from it, so they are already there
  // while the level is built.
  play_.skyStrip = skyStrip_;
  play_.startBackground = startBackground_;
  gameLayer_ = JumpGameLayer::createLevel(&play_);
  if (gameLayer_ == nullptr) return false;
  addChild(gameLayer_, 1);
  scheduleUpdate();
  return true;
}

void MiniGameJumpScene::initTapLayer() {
  if (MiniGameTapLayer* overlay = MiniGameTapLayer::create(this)) getParent()->addChild(overlay, 10);
}

void MiniGameJumpScene::goStart() {
  play_.state = 0;
  gameLayer_->jumper()->requestStart();
}

void MiniGameJumpScene::update(float) {
  if (play_.state == 0 && gameLayer_->jumper()->jumpState() == Jumper::kFlying) {
    topBar_->getScoreAndTimer(0, play_.score);
  } else if (play_.state == 1) {
    getParent()->addChild(MiniGameGameOver::scene(this), 10);
    // State 2 matches neither branch, so the pop-up is added once and not again on every later
    // frame.
    play_.state = 2;
  }
}

void MiniGameJumpScene::ToResult() { MiniGameBaseLayer::finishGame(kGameId, play_.score, true); }
