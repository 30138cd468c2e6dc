/*
 * Builds the jump world and keeps the platform column filled ahead of the jumper. Loading places
 * the jumper first, because the camera and the first patterns depend on his position, and fills in
 * the shared play that the other pieces read. After that, each update turns the latest tilt into
 * sideways speed and adds a pattern when the column's top comes within one layer height of him.
 * nextRowY_ carries the height for the next pattern from one placement to the next.
 */
#include "minigames/jump/JumpGameLayer.h"

#include <algorithm>
#include <string>

#include "app/GameSizes.h"
#include "engine/base/Log.h"
#include "engine/services/Device.h"
#include "engine/services/Random.h"
#include "minigames/jump/BRFollow.h"
#include "minigames/jump/GameElement.h"
#include "minigames/jump/JumpMatrices.h"
#include "minigames/jump/JumpPlay.h"
#include "minigames/jump/Jumper.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

// World heights at which the choice of patterns and the gaps between them change.
constexpr float kSecondBand = 3840;
constexpr float kThirdBand = 8640;

}  // namespace

JumpGameLayer* JumpGameLayer::createLevel(JumpPlay* play) {
  if (play == nullptr) return nullptr;
  auto* layer = new JumpGameLayer();
  layer->autorelease();
  layer->play_ = play;
  layer->init();
  // The layer is already autoreleased, so giving up here needs no delete.
  if (!layer->loadLevel()) return nullptr;
  return layer;
}

bool JumpGameLayer::init() {
  if (!engine::Layer::init()) return false;
  layerSize_ = kMiniGameSizeDevice;
  nextRowY_ = 0.5f * layerSize_.height;
  MiniGameUtil::scaleLayerToMiddleBottom(this, layerSize_);
  scheduleUpdate();
  setAccelerometerEnabled(true);
  setAccelerometerInterval(1.0 / 60);
  return true;
}

void JumpGameLayer::onEnter() { engine::Layer::onEnter(); }
void JumpGameLayer::onExit() { engine::Layer::onExit(); }

void JumpGameLayer::didAccelerate(engine::Acceleration* acceleration) {
  engine::log("acc: x = %lf, y = %lf, z = %lf", acceleration->x, acceleration->y, acceleration->z);
  acceleration_ = *acceleration;
}

bool JumpGameLayer::loadLevel() {
  jumper_ = Jumper::create();
  if (jumper_ == nullptr) return false;
  jumper_->setPlay(play_);
  play_->jumper = jumper_;
  // Platforms and clouds read this size in their updates to decide when they are left behind.
  play_->layerSize = layerSize_;
  jumper_->setPosition(engine::Vec2(0.5f * layerSize_.width, 0.08f * layerSize_.height));
  jumper_->setJumpSpeed(dynamicValue(8));
  jumper_->setYSpeed(dynamicValue(8));
  addChild(jumper_, 2);
  jumper_->scheduleUpdate();
  jumper_->playBounceFrames();
  if (BRFollow* camera =
          BRFollow::create(jumper_, engine::Rect(0, 0, layerSize_.width, 100 * layerSize_.height))) {
    runAction(camera);
    // Stepping once by hand puts the world in place before the first frame.
    camera->step(0);
    camera->setPlay(play_);  // after the first step, which leaves the backgrounds where they are
  }
  InitMatrix();
  placeClouds();
  return true;
}

int JumpGameLayer::getMatrixInfo(int pattern, int row, int column) {
  if (pattern < 0 || pattern >= kJumpPatternCount) pattern = 9;
  // A cell outside the pattern reads as a gap.
  if (row < 0 || row >= matrixWidth[pattern] || column < 0 || column >= matrixHeight[pattern]) return 0;
  // In a pattern with 5 cells a row, row 2, column 3 is element 13.
  return matrixTables[pattern][row * matrixHeight[pattern] + column];
}

float JumpGameLayer::InitOneMatrix(int m) {
  if (m < 0 || m >= kJumpPatternCount) m = 9;
  // One picture supplies the spacing size for the whole pattern, whichever platform pictures are
  // drawn below.
  engine::Sprite* measure = engine::Sprite::create(MiniGameUtil::getJumpPath("d10.png"));
  const engine::Size s = measure != nullptr ? measure->getContentSize() : engine::Size();
  const float dx = dynamicValue(matrixDisX[m] * 0.5f);
  const float dy = dynamicValue(matrixDisY[m] * 0.5f);
  float startX = 0;
  if (m == 8) {
    // Pattern 8 starts near the right edge, while the others start from the left.
    startX = createRandomInt(static_cast<int>(layerSize_.width - dynamicValue(matrixRandomMax[8] * 0.5f)),
                             static_cast<int>(layerSize_.width)) -
             s.width / 2;
  } else {
    startX = createRandomInt(0, static_cast<int>(dynamicValue(matrixRandomMax[m] * 0.5f))) + s.width / 2;
  }
  // The base is kept apart because nextRowY_ is overwritten during the loop.
  const float baseY = nextRowY_;
  for (int i = 0; i < matrixWidth[m]; ++i) {
    for (int j = 0; j < matrixHeight[m]; ++j) {
      if (getMatrixInfo(m, i, j) != 1) continue;
      const std::string file = "d" + std::to_string(createRandomInt(1, 16)) + ".png";
      GameElement* platform = GameElement::create(file.c_str(), GameElement::kPlatform);
      const float y = i * (s.height + dy) + baseY;
      // Only rows holding a platform move this up, so empty rows on top add no height. It is set
      // before the null check, so a missing picture still takes up its row.
      nextRowY_ = y;
      if (platform == nullptr) continue;
      platform->setPlay(play_);
      platform->setPosition(
          engine::Vec2(j * (s.width + dx) + startX + i * dynamicValue(matrixDisOffX[m] * 0.5f) * s.width, y));
      addChild(platform, 1);
      platform->scheduleUpdate();
    }
  }
  float gap = 0;
  if (nextRowY_ < kSecondBand) {
    gap = createRandomInt(0, 10) <= 4 ? 80 : 160;
  } else if (nextRowY_ < kThirdBand) {
    gap = createRandomInt(0, 10) <= 4 ? 200 : 160;
  } else {
    const int r = createRandomInt(0, 11);
    gap = r <= 3 ? 220 : r <= 7 ? 200 : 240;
  }
  // Below the second band, a top row at 1000 puts the next pattern at 1000 plus the platform
  // height plus dynamicValue(40) or dynamicValue(80).
  nextRowY_ += s.height + dynamicValue(gap * 0.5f);
  return nextRowY_;
}

// The jumper starts at 0.08 of the layer height and the column at 0.5, so patterns are added until
// the next row reaches 1.08 heights.
void JumpGameLayer::InitMatrix() {
  while (layerSize_.height > nextRowY_ - jumper_->getPositionY()) InitOneMatrix(createRandomInt(0, 5));
}

int JumpGameLayer::patternForRefill(float rowY) {
  if (rowY < kSecondBand) return createRandomInt(0, 5);
  if (rowY < kThirdBand) {
    const int early = createRandomInt(0, 5);
    const int m = createRandomInt(5, 11);
    // Drawing 5 does not mean pattern 5 here: it hands the choice to the draw from the lower band,
    // which keeps some easier patterns in the mix. The draw of 11 below works the same way.
    return m == 5 ? early : m;
  }
  const int early = createRandomInt(6, 11);
  const int m = createRandomInt(11, 20);
  return m == 11 ? early : m;
}

void JumpGameLayer::MatrixUpdate() {
  // At most one pattern is added per frame.
  if (jumper_ != nullptr && layerSize_.height > nextRowY_ - jumper_->getPositionY())
    InitOneMatrix(patternForRefill(nextRowY_));
}

void JumpGameLayer::didOperate() {
  // Tilt is capped at 0.6, so the speed stays within 15 per frame either way; a tilt of 0.3 gives
  // 7.5.
  if (jumper_ != nullptr)
    jumper_->setXSpeed(std::clamp(static_cast<float>(acceleration_.x), -0.6f, 0.6f) * 25);
}

void JumpGameLayer::update(float) {
  didOperate();
  MatrixUpdate();
}

void JumpGameLayer::placeClouds() {
  engine::Random& random = engine::Random::instance();
  const int count = createRandomInt(2, 4);
  float height = 0.5f * layerSize_.height;
  for (int i = 0; i < count; ++i) {
    const std::string file = "yun" + std::to_string(createRandomInt(2, 4)) + ".png";
    GameElement* cloud = GameElement::create(file.c_str(), GameElement::kCloud);
    if (cloud == nullptr) continue;
    cloud->setPlay(play_);
    // The height accumulates, so each cloud starts above the one before it.
    height += random.nextFloat() * layerSize_.height * 0.5f + cloud->picture()->getContentSize().height;
    const float x = random.nextFloat() * layerSize_.width * 0.4f + layerSize_.width * 0.3f;
    cloud->setPosition(engine::Vec2(x, height));
    addChild(cloud, 0);
    cloud->scheduleUpdate();
  }
}
