/*
 * Runs a sorting game in which the front item of a queue is swiped left or right towards its box.
 * onTouchMoved judges the swipe and records it in correct, moveTarget and moveState;
 * ChangeSortArray, called from update, then plays the animation and settles the score some frames
 * later. The busy flag joins the two halves and keeps a new swipe out until the last is settled.
 * Play runs only while gameState is 0: it is -1 during the countdown and 1 once the clock has run
 * out.
 */
#include "minigames/sorting/MiniGameSortingScene.h"

#include <cmath>
#include <string>

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/services/AudioEngine.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

namespace {

constexpr int kOverlayZ = 10;
constexpr int kItemZ = 1;
constexpr float kSwipeTime = 0.25f;
constexpr int kMaxRun = 3;  // never four equal items in a row
// Counts of correctly sorted items at which the third and fourth boxes open.
constexpr int kThirdBoxAt = 6;
constexpr int kFourthBoxAt = 12;

// Box positions as fractions of the design, in box order: lower left, lower right, upper right,
// upper left.
constexpr float kBoxes[4][2] = {{0.2f, 0.1f}, {0.8f, 0.1f}, {0.8f, 0.3f}, {0.2f, 0.3f}};

}  // namespace

engine::Scene* MiniGameSortingScene::scene() {
  MiniGameSortingScene* game = create();
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(true, 45);
  engine::Scene* scene =
      gameScene("MiniGameSortingScene", game, 0, bar, MiniGameUtil::getUICommonPath("gamebg.png"), -2);
  if (scene == nullptr) return nullptr;
  game->topBar = bar;
  // Needs the game to be in the scene already, because it adds the countdown to the game's parent.
  game->initCountDownLayer();
  return scene;
}

MiniGameSortingScene* MiniGameSortingScene::create() {
  return engine::createAutoreleased<MiniGameSortingScene>();
}

MiniGameSortingScene::MiniGameSortingScene()
    : bestScore(MiniGameSharedService::getGameInstance()->getBestScore(kGameId)) {}

bool MiniGameSortingScene::init() {
  if (!MiniGameBaseLayer::init()) return false;
  layoutSize = kMiniGameSizeDevice;
  board = engine::Layer::create();
  if (board == nullptr) return false;
  addChild(board, 1);
  MiniGameUtil::scaleLayerToMiddleTop(board, layoutSize);
  // The ids come first: the queue is drawn from them, and so are the box labels below.
  ConfirmActorId();
  InitSortArray();

  const float w = layoutSize.width;
  const float h = layoutSize.height;
  if (engine::Sprite* frame = engine::Sprite::create(MiniGameUtil::getSortingPath("kuang.png"))) {
    frame->setPosition(0.5f * w, 0.2f * h);
    board->addChild(frame, 0);
  }
  for (int i = 0; i < 4; ++i) {
    engine::Sprite* box = engine::Sprite::create(MiniGameUtil::getSortingPath("xiangzi.png"));
    // A missing box fails the whole screen, while a missing frame or label is only left out.
    // ChangeSortArray relies on this when it fetches boxes 2 and 3 by tag without a null check.
    if (box == nullptr) return false;
    box->setScale(0.8f);
    boxPositions[i] = engine::Vec2(kBoxes[i][0] * w, kBoxes[i][1] * h);
    box->setPosition(boxPositions[i]);
    board->addChild(box, 0, kBoxTag + i);
    const std::string file = "d" + std::to_string(itemIds[i]) + ".png";
    if (engine::Sprite* label = engine::Sprite::create(MiniGameUtil::getSortingPath(file.c_str()))) {
      label->setScale(0.6f);
      MiniGameUtil::placeOn(box, label, 0.5f, 0.4f);
    }
    box->setVisible(i < 2);
  }
  scheduleUpdate();
  addTouchHandlerListener(false);
  return true;
}

void MiniGameSortingScene::initCountDownLayer() {
  getParent()->addChild(MiniGameCountDownLayer::scene(this), kOverlayZ);
  gameState = -1;
}

void MiniGameSortingScene::goStart() { gameState = 0; }

// Draws four different ids from 1 to 16, redrawing any that is already taken. They must differ,
// since boxOf and the swipe test tell the boxes apart by id alone.
void MiniGameSortingScene::ConfirmActorId() {
  for (int i = 0; i < 4; ++i) {
    bool taken = true;
    while (taken) {
      itemIds[i] = createRandomInt(1, 16);
      taken = false;
      for (int k = 0; k < i; ++k) taken = taken || itemIds[k] == itemIds[i];
    }
  }
}

// Picks among the open boxes only, with uneven odds. Out of 100 draws, boxes 0 and 1 get 49 and 51
// with two open; boxes 0 to 2 get 29, 30 and 41 with three; boxes 0 to 3 get 19, 20, 30 and 31
// with four. The newest box is thus the likeliest.
int MiniGameSortingScene::confirmNameId() const {
  const int r = createRandomInt(0, 99);
  switch (categoryCount) {
    case 2:
      return itemIds[r > 50 ? 0 : 1];
    case 3:
      if (r > 70) return itemIds[0];
      return itemIds[r >= 41 ? 1 : 2];
    default:
      if (r > 80) return itemIds[0];
      if (r >= 61) return itemIds[1];
      return itemIds[r >= 31 ? 2 : 3];
  }
}

// Appends one item to the queue, slot item heights above the front position. Redrawing after a run
// of three ends because at least two different ids are always open.
void MiniGameSortingScene::SortInitOneActor(int slot) {
  int id = confirmNameId();
  while (id == lastId && runLength == kMaxRun) id = confirmNameId();
  if (id == lastId) {
    ++runLength;
  } else {
    lastId = id;
    runLength = 1;
  }
  SortActor* item = SortActor::create(id, engine::Vec2());
  if (item == nullptr) return;
  const float height = item->picture->getContentSize().height;
  item->picture->setPosition(0.5f * layoutSize.width, 0.2f * layoutSize.height + slot * height);
  board->addChild(item, kItemZ);
  queue.pushBack(item);
}

void MiniGameSortingScene::InitSortArray() {
  for (int slot = 0; slot < 4; ++slot) SortInitOneActor(slot);
}

// The fallback of 0 keeps the result a valid index into boxPositions.
int MiniGameSortingScene::boxOf(int id) const {
  for (int i = 0; i < 4; ++i)
    if (itemIds[i] == id) return i;
  return 0;
}

bool MiniGameSortingScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
  touchStart = touch->getLocation();
  return true;
}

void MiniGameSortingScene::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
  // busy covers the animation and touchLock the finger: without the lock, one long drag would sort
  // another item as soon as the first had settled.
  if (busy || touchLock || queue.empty()) return;
  const float dx = touch->getLocation().x - touchStart.x;
  // A swipe counts once it has moved more than a tenth of the layout width sideways, and only if
  // it began in the lower 40 percent of the height.
  if (std::fabs(dx) <= 0.1f * layoutSize.width || touchStart.y >= 0.4f * layoutSize.height) return;
  const int id = queue.front()->itemId;
  if (dx > 0) {
    // Boxes 1 and 2 stand on the right, 0 and 3 on the left. The direction picks only the side;
    // boxOf finds which of the two boxes the item flies to.
    correct = id == itemIds[1] || (categoryCount > 2 && id == itemIds[2]);
  } else {
    correct = id == itemIds[0] || (categoryCount > 2 && id == itemIds[3]);
  }
  moveTarget = boxPositions[boxOf(id)];
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  if (correct) {
    const std::string sound = "slRight" + std::to_string(createRandomInt(1, 3)) + ".mp3";
    audio->playEffect(sound.c_str());
  } else {
    audio->playEffect("slWrong.mp3");
  }
  moveState = 1;
  busy = true;
  touchLock = true;
}

void MiniGameSortingScene::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {
  touchLock = false;
}

void MiniGameSortingScene::onTouchCancelled(engine::Touch* /*touch*/, engine::Event* /*event*/) {
  touchLock = false;
}

// Works in two phases. State 1 starts the actions once and moves on to state 2, which counts
// updates up to kSwipeFrames and then settles the result. A wrong item only blinks and stays at
// the front to be swiped again, with no change to the score.
void MiniGameSortingScene::ChangeSortArray() {
  if (!busy) return;
  if (moveState == 1) {
    if (correct) {
      // The new item joins above the four waiting ones before the move starts, so it slides down
      // with them and four remain once the front is gone.
      SortInitOneActor(4);
      for (SortActor* item : queue) {
        const engine::Vec2 before = item->picture->getPosition();
        engine::FiniteTimeAction* move = engine::MoveTo::create(kSwipeTime, moveTarget);
        if (item == queue.front()) {
          item->picture->runAction(
              engine::Spawn::create(move, engine::ScaleTo::create(kSwipeTime, 0.1f), nullptr));
        } else {
          item->picture->runAction(move);
        }
        // Each item's old place becomes the next one's target: the front flies to the box, the
        // second moves to the front position, and so on up to the new item, which takes the fourth
        // place.
        moveTarget = before;
      }
    } else {
      queue.front()->picture->runAction(engine::Blink::create(kSwipeTime, 5));
    }
    moveState = 2;
    animFrames = 0;
    return;
  }
  if (++animFrames < kSwipeFrames) return;
  busy = false;
  moveState = 0;
  if (correct) {
    SortActor* sorted = queue.front();
    sorted->removeFromParent();
    queue.erase(0);
    ++sortedCount;
    // Raising categoryCount affects later draws only. The items already queued come from the
    // earlier boxes, so the new box is visible before its first item reaches the front.
    if (sortedCount == kThirdBoxAt) {
      board->getChildByTag(kBoxTag + 2)->setVisible(true);
      categoryCount = 3;
    } else if (sortedCount == kFourthBoxAt) {
      board->getChildByTag(kBoxTag + 3)->setVisible(true);
      categoryCount = 4;
    }
    score = sortedCount;
  }
  correct = false;
}

void MiniGameSortingScene::GameTimeUpdate() {
  if (!tickClock(elapsedFrames, totalFrames, score, topBar, this)) return;
  gameState = 1;
  // Makes the ChangeSortArray call later in this update return at once, so a correct swipe still
  // in flight when time runs out is not counted.
  busy = false;
}

void MiniGameSortingScene::update(float /*dt*/) {
  if (gameState != 0) return;
  GameTimeUpdate();
  ChangeSortArray();
}

// Keeps the best score that finishGame returns for this round.
void MiniGameSortingScene::ToResult() { bestScore = MiniGameBaseLayer::finishGame(kGameId, score); }
