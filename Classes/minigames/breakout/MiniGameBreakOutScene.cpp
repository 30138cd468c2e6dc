/*
 * Builds the brick breaker's field and holds the counts and edges that its balls, bricks, paddle
 * and pick-ups read and change through their parent pointer. init works in a fixed order, since
 * the ball is placed by the paddle, the bricks by the drawn colours and the walls by the edges the
 * bricks set. After that the actors move and collide in their own update, while the scene's update
 * shows the score and watches the counts. gameState_ goes from 0 in play to 1 when balls or bricks
 * run out, and to 2 once the game-over layer is up.
 */
#include "minigames/breakout/MiniGameBreakOutScene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/GameSizes.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "minigames/breakout/Ball.h"
#include "minigames/breakout/BreakOutLayouts.h"
#include "minigames/breakout/Brick.h"
#include "minigames/breakout/Plate.h"
#include "minigames/breakout/PropElement.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

namespace {

// Both tables and brickRows are indexed by the same layout number and must keep the same order.
const int* const kBricks[kBrickLayoutCount] = {brick0, brick1, brick2};
const int* const kColours[kBrickLayoutCount] = {color0, color1, color2};

// The row is checked against the layout's own height, because the arrays differ in length: 13 rows
// of 12 make 156 cells, 16 rows make 192.
bool inLayout(int layout, int row, int column) {
  return layout >= 0 && layout < kBrickLayoutCount && row >= 0 && row < brickRows[layout] && column >= 0 &&
         column < kBrickColumns;
}

// Loads a picture just to measure it; a missing one gives an empty size.
engine::Size sizeOf(const char* file) {
  engine::Sprite* measure = engine::Sprite::create(MiniGameUtil::getBreakOutPath(file));
  return measure != nullptr ? measure->getContentSize() : engine::Size();
}

}  // namespace

engine::Scene* MiniGameBreakOutScene::scene() {
  MiniGameBreakOutScene* game = create();
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(false, 60);
  engine::Scene* scene =
      gameScene("MiniGameBreakOutScene", game, 0, bar, MiniGameUtil::getBreakOutPath("bj.png"), -2);
  if (scene == nullptr) return nullptr;
  game->topBar_ = bar;
  return scene;
}

MiniGameBreakOutScene* MiniGameBreakOutScene::create() {
  return engine::createAutoreleased<MiniGameBreakOutScene>();
}

bool MiniGameBreakOutScene::isExistBrick(int layout, int row, int column) {
  return inLayout(layout, row, column) && kBricks[layout][row * kBrickColumns + column] != 0;
}

// The table's value is not a colour itself but picks one of the slots drawn for this game. If the
// slots hold 3, 1, 5, 2, 4, a cell with value 2 gets colour 1. Cells outside the layout and values
// outside 1 to 5 give 0.
int MiniGameBreakOutScene::getColorMatrixId(int layout, int row, int column) const {
  if (!inLayout(layout, row, column)) return 0;
  const int v = kColours[layout][row * kBrickColumns + column];
  return v >= 1 && v <= 5 ? colourSlots_[v - 1] : 0;
}

int MiniGameBreakOutScene::confirmColorId() {
  // A sixth draw would never find a free colour.
  if (std::all_of(std::begin(colourDraws_), std::end(colourDraws_),
                  [](const ColourDraw& d) { return d.taken; })) {
    engine::logError("MiniGameBreakOutScene: every colour is drawn already");
    return 0;
  }
  // Draws again until it meets a free colour, so the five calls in init deal the colours 1 to 5 in
  // random order, each once.
  int i = createRandomInt(0, 4);
  while (colourDraws_[i].taken) i = createRandomInt(0, 4);
  colourDraws_[i].colour = i + 1;
  colourDraws_[i].taken = true;
  return i + 1;
}

bool MiniGameBreakOutScene::init() {
  if (!MiniGameBaseLayer::init()) return false;
  bestScore_ = MiniGameSharedService::getGameInstance()->getBestScore(kGameId);
  const float w = kMiniGameSizeDevice.width;
  brickSize_ = sizeOf("zhuankuai1.png");
  wallBarSize_ = sizeOf("tiao.png");
  const float floor = wallBarSize_.height;
  paddle_ = Plate::create();
  if (paddle_ == nullptr) return false;
  paddleSize_ = paddle_->getContentSize();
  paddle_->setPosition(engine::Vec2(w / 2, floor + paddleSize_.height / 2));
  paddle_->scheduleUpdate();
  addChild(paddle_, 2);
  wallFoot_ = floor + 0.8f * paddleSize_.height;
  AddBallToScene();
  // The slots must be filled before the bricks are made, since getColorMatrixId reads them.
  for (int& slot : colourSlots_) slot = confirmColorId();
  InitBrickMatrix();

  // Uses topEdge_, which InitBrickMatrix has just set. The side walls are the same bar turned by
  // 90 degrees, so scaleX sets their height. At double thickness and centred one bar height
  // outside the edge, their inner face lies on the edge where the balls turn.
  const float length = topEdge_ - wallFoot_ + 2 * floor;
  struct Wall {
    engine::Vec2 at;
    float scaleX, scaleY, rotation;
  } walls[] = {
      {engine::Vec2(w / 2, topEdge_), 1, 2, 0},
      {engine::Vec2(w / 2, floor / 2), 1, 1, 0},
      {engine::Vec2(leftEdge_ - floor, wallFoot_ + length / 2), length / wallBarSize_.width + 3, 2, 90},
      {engine::Vec2(rightEdge_ + floor, wallFoot_ + length / 2), length / wallBarSize_.width + 3, 2, 90},
  };
  for (const Wall& wall : walls) {
    engine::Sprite* bar = engine::Sprite::create(MiniGameUtil::getBreakOutPath("tiao.png"));
    if (bar == nullptr) continue;
    bar->setPosition(wall.at);
    bar->setScaleX(wall.scaleX);
    bar->setScaleY(wall.scaleY);
    bar->setRotation(wall.rotation);
    addChild(bar, 4);
  }
  // Each pick-up is made once and stays a hidden child; Brick::CreateProp shows it and Plate
  // contact hides it again for the next drop.
  extraBallPickup_ = PropElement::create("daoju3.png", PropElement::kExtraBall);
  rocketPickup_ = PropElement::create("daoju1.png", PropElement::kRocketPickup);
  if (extraBallPickup_ == nullptr || rocketPickup_ == nullptr) return false;
  for (PropElement* pickup : {extraBallPickup_, rocketPickup_}) {
    pickup->setVisible(false);
    pickup->scheduleUpdate();
    addChild(pickup, 3);
  }
  extraBallsLeft_ = 3;
  rocketsLeft_ = 3;
  scheduleUpdate();
  addTouchHandlerListener(false);
  return true;
}

// Centres twelve columns in the width: with a width of 640 and bricks 50 wide the wall takes 600,
// from 20 to 620. It needs brickSize_ and sets the edges used by the balls, the paddle and the
// walls.
void MiniGameBreakOutScene::InitBrickMatrix() {
  layout_ = createRandomInt(0, 2);
  const float w = kMiniGameSizeDevice.width;
  leftEdge_ = (w - kBrickColumns * brickSize_.width) / 2;
  rightEdge_ = leftEdge_ + kBrickColumns * brickSize_.width;
  topEdge_ = engine::Director::getInstance()->getWinSize().height - dynamicValue(100);
  dropLine_ = topEdge_ - 6 * brickSize_.height;
  for (int i = 0; i < brickRows[layout_]; ++i) {
    for (int j = 0; j < kBrickColumns; ++j) {
      if (!isExistBrick(layout_, i, j)) continue;
      Brick* brick = Brick::create(getColorMatrixId(layout_, i, j));
      if (brick == nullptr) continue;
      // Row i has its centre i + 1 brick heights below topEdge_, which leaves half a brick free
      // above row 0. Row 5 thus lies at dropLine_, and the rows under it can drop pick-ups.
      brick->setPosition(engine::Vec2(leftEdge_ + (j + 0.5f) * brickSize_.width,
                                      topEdge_ - brickSize_.height / 2 - (i + 0.5f) * brickSize_.height));
      addChild(brick, 1);
      brick->scheduleUpdate();
      // Counts just the bricks that were really added, so a missing picture can't keep the count
      // from reaching zero.
      ++bricksLeft_;
    }
  }
}

void MiniGameBreakOutScene::AddBallToScene() {
  Ball* ball = Ball::create();
  if (ball == nullptr) return;
  ballSize_ = ball->getContentSize();
  // Puts the ball's lower edge a tenth of its height above the paddle's top, so that it doesn't
  // touch the paddle at launch.
  ball->setPosition(engine::Vec2(paddle_->getPositionX(),
                                 wallBarSize_.height + paddleSize_.height + 0.6f * ballSize_.height));
  ball->scheduleUpdate();
  // Balls get consecutive tags from kFirstBallTag, which is how liveBalls finds them. The first
  // ball and three extra ones use 10 to 13, well below kRocketTag.
  addChild(ball, 2, kFirstBallTag + ballsCreated_);
  const int r = createRandomInt(0, 99);
  // Half the balls start to the right at 25 to 75 degrees, half to the left at 115 to 165, so none
  // starts level or straight up. At 60 degrees half the speed goes sideways and about 0.87 of it
  // upwards.
  const int degrees = r <= 49 ? createRandomInt(25, 75) : createRandomInt(115, 165);
  ball->angle = degrees * 3.1415926f / 180;
  ball->horizontalSpeed = std::cos(ball->angle) * dynamicValue(4);
  ball->verticalSpeed = std::sin(ball->angle) * dynamicValue(4);
  ++ballsCreated_;
  ++ballsInPlay_;
}

void MiniGameBreakOutScene::addRocket() {
  PropElement* rocket = PropElement::create("daoju2.png", PropElement::kRocket);
  if (rocket == nullptr) return;
  rocket->setPosition(
      engine::Vec2(paddle_->getPositionX(), paddleSize_.height + rocket->getContentSize().height / 2));
  rocket->scheduleUpdate();
  rocket->speed = dynamicValue(2);
  rocket->rocketState = PropElement::kRiding;
  // The bricks and the touch handler look the rocket up by this tag. rocketOn_ holds back further
  // rocket pick-ups until the rocket has left the field, so the tag has one owner at a time.
  addChild(rocket, 3, kRocketTag);
  rocketOn_ = true;
}

// Returns a fresh list, so a caller may lose balls while going through it; lost balls stay
// children and their pointers remain valid.
std::vector<Ball*> MiniGameBreakOutScene::liveBalls() const {
  std::vector<Ball*> balls;
  for (int tag = kFirstBallTag; tag < kFirstBallTag + ballsCreated_; ++tag) {
    auto* ball = dynamic_cast<Ball*>(getChildByTag(tag));
    if (ball != nullptr && !ball->lost) balls.push_back(ball);
  }
  return balls;
}

void MiniGameBreakOutScene::brickDestroyed() {
  --bricksLeft_;
  ++score_;
}

bool MiniGameBreakOutScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (gameState_ != 0) return true;
  const engine::Vec2 at = touch->getLocation();
  // A touch above three tenths of the height launches a riding rocket; lower touches just begin a
  // drag.
  if (at.y > 0.3f * kMiniGameSizeDevice.height && rocketOn_) {
    auto* rocket = dynamic_cast<PropElement*>(getChildByTag(kRocketTag));
    if (rocket != nullptr && rocket->rocketState == PropElement::kRiding)
      rocket->rocketState = PropElement::kFlying;
  }
  lastTouch_ = at;
  return true;
}

void MiniGameBreakOutScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (gameState_ != 0) return;
  currentTouch_ = touch->getLocation();
  // The paddle moves by as much as the finger did, not to the finger: a drag from 100 to 130
  // shifts it by 30 wherever it stands. std::clamp needs its lower bound not to exceed the upper,
  // so the field must be at least as wide as the paddle.
  const float x = std::clamp(paddle_->getPositionX() + (currentTouch_.x - lastTouch_.x),
                             leftEdge_ + paddleSize_.width / 2, rightEdge_ - paddleSize_.width / 2);
  paddle_->setPositionX(x);
  // Updated even when an edge holds the paddle back, so it follows at once when the finger turns
  // round.
  lastTouch_ = currentTouch_;
}

void MiniGameBreakOutScene::onTouchEnded(engine::Touch*, engine::Event*) {}
void MiniGameBreakOutScene::onTouchCancelled(engine::Touch*, engine::Event*) {}

void MiniGameBreakOutScene::update(float) {
  if (gameState_ == 0) {
    // Shown before the end is tested, so the point for the last brick still reaches the bar.
    topBar_->getScoreAndTimer(0, score_);
    if (ballsInPlay_ == 0 || bricksLeft_ == 0) gameState_ = 1;
  } else if (gameState_ == 1) {
    getParent()->addChild(MiniGameGameOver::scene(this), 10);
    gameState_ = 2;
  }
}

void MiniGameBreakOutScene::ToResult() { MiniGameBaseLayer::finishGame(kGameId, score_); }
