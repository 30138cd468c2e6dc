/*
 * Runs a pick-a-box draw as a small state machine counted in frames. scene() fixes the box count,
 * then InitBox lays the boxes out and draws the winning tag, so the outcome is settled before the
 * player touches anything. OpenBox starts the machine, update() moves it on through the timed
 * phases, and DoneProcess ends it. All three test phase_ first, which makes each step happen once
 * per box screen.
 */
#include "minigames/shell/MiniGameBoxScene.h"

#include <string>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/GameSharedService.h"
#include "state/MiniGamePropInfo.h"
#include "state/MiniGameSharedService.h"

namespace {

constexpr float kDimTime = 0.3f;
constexpr float kBoxScale = 0.5f;
constexpr float kChosenScale = 0.85f;
constexpr float kRiseTime = 0.5f;
constexpr float kFrameTime = 0.1f;
constexpr float kRevealTime = 2;
constexpr float kPrizeFrom = 0.05f;
// The phases count updates while the actions run in seconds. At 60 frames a second 30 frames are
// 0.5 s, the length of kRiseTime, and 120 frames are 2 s, the length of kRevealTime, so change
// each pair together.
constexpr int kMovingFrames = 30;
constexpr int kOpeningFrames = 30;
constexpr int kShownFrames = 120;
constexpr int kResultZ = 1;
constexpr int kPrizeZ = 2;
constexpr int kMaxBoxes = 3;

enum Phase { kWaiting, kMoving, kOpening, kShown, kDoneEnabled };

}  // namespace

engine::Node* MiniGameBoxScene::scene(int boxes) {
  MiniGameBoxScene* layer = create();
  if (layer == nullptr) return nullptr;
  if (boxes < 1 || boxes > kMaxBoxes) {
    engine::logError("MiniGameBoxScene: %d boxes asked for, one offered", boxes);
    boxes = 1;
  }
  // create() has already run init() by now, so the count cannot reach it; the boxes are laid out
  // in a second step, which also needs the barSize_ that init() measured.
  layer->boxCount_ = boxes;
  layer->InitBox();
  return MiniGameUtil::holdInScene(layer, 0);
}

MiniGameBoxScene* MiniGameBoxScene::create() { return engine::createAutoreleased<MiniGameBoxScene>(); }

MiniGameBoxScene::~MiniGameBoxScene() = default;

bool MiniGameBoxScene::init() {
  using namespace engine;
  QKAD::showAD(false);
  if (!Layer::init()) return false;
  // Passing this layer is what attaches the blocker; nothing further down adds it.
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(this);
  if (popLayer_ == nullptr) return false;
  MiniGameUtil::dimIn(popLayer_, 0, kDimTime);

  bar_ = MiniGameUtil::sprite("boxBar.png");
  if (bar_ == nullptr) return false;
  bar_->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  barSize_ = bar_->getContentSize();
  MiniGameUtil::placeOn(bar_, MiniGameUtil::sprite("choose.png"), 0.5f, 0.84f);
  MenuItemImage* done =
      MiniGameUtil::button("done1.png", "done2.png", this, menuSelector(&MiniGameBoxScene::DoneProcess));
  if (done == nullptr) return false;
  done->setPosition(barSize_.width / 2, 0.18f * barSize_.height);
  doneMenu_ = MiniGameUtil::addMenu(bar_, {done});
  if (doneMenu_ == nullptr) return false;
  // Hidden and disabled are lifted at different times: showResult() makes the menu visible,
  // update() enables it 120 frames later.
  doneMenu_->setVisible(false);
  doneMenu_->setEnabled(false);

  MiniGameUtil::popIn(bar_);
  popLayer_->addChild(bar_);
  scheduleUpdate();
  return true;
}

void MiniGameBoxScene::InitBox() {
  using namespace engine;
  boxes_.clear();
  std::vector<MenuItem*> items;
  for (int i = 0; i < boxCount_; ++i) {
    MenuItemImage* box =
        MiniGameUtil::button("xz1.png", "xz1.png", this, menuSelector(&MiniGameBoxScene::OpenBox));
    if (box == nullptr) return;
    // Places across the bar as fractions of its width: one box at 0.5, two at 0.3 and 0.7, three
    // at 0.25, 0.5 and 0.75.
    float x = 0.5f;
    if (boxCount_ == 2) x = i == 0 ? 0.3f : 0.7f;
    if (boxCount_ == 3) x = 0.25f * static_cast<float>(i + 1);
    box->setPosition(x * barSize_.width, 0.3f * barSize_.height);
    box->setTag(kFirstBoxTag + i);
    box->setScale(kBoxScale);
    items.push_back(box);
    boxes_.push_back(box);
  }
  boxMenu_ = MiniGameUtil::addMenu(bar_, items);
  // The tag decides the win: three boxes carry tags 10, 11 and 12, so the draw runs from 10 to 12.
  // A single box skips the draw and wins.
  winningTag_ = boxCount_ == 1 ? kFirstBoxTag : createRandomInt(kFirstBoxTag, kFirstBoxTag + boxCount_ - 1);
  engine::log("%d", winningTag_);
}

void MiniGameBoxScene::OpenBox(engine::Ref* box) {
  using namespace engine;
  auto* picked = dynamic_cast<MenuItem*>(box);
  if (picked == nullptr || phase_ != kWaiting) return;
  // The moving box is a new sprite, made before any state changes: if its picture is missing, the
  // menu and the phase stay as they were and the player can tap again.
  chosenBox_ = MiniGameUtil::sprite("xz1.png");
  if (chosenBox_ == nullptr) return;
  chosenBox_->setPosition(picked->getPosition());
  won_ = picked->getTag() == winningTag_;
  bar_->addChild(chosenBox_);
  // The menu goes with the tapped item; the menu keeps both alive until this call returns.
  boxMenu_->removeFromParentAndCleanup(true);
  boxMenu_ = nullptr;
  // These are plain pointers into the menu just removed, so they must not outlive it.
  boxes_.clear();

  chosenBox_->setScale(kBoxScale);
  // The aim is the bar's own x and 35% of the screen height, given in the bar's parent's space.
  // The box is a child of the bar, so the point goes through world space into the bar's space.
  const Vec2 aim = bar_->convertToNodeSpace(
      bar_->getParent()->convertToWorldSpace(Vec2(bar_->getPositionX(), 0.35f * kMiniGameSizeDevice.height)));
  chosenBox_->runAction(
      Spawn::create(MoveTo::create(kRiseTime, aim), ScaleTo::create(kRiseTime, kChosenScale)));
  phase_ = kMoving;
  frames_ = 0;
}

void MiniGameBoxScene::update(float /*dt*/) {
  using namespace engine;
  switch (phase_) {
    case kMoving:
      if (++frames_ < kMovingFrames) return;
      if (Animation* opening = Animation::create()) {
        // A win plays xz1 to xz5, 0.5 s at 0.1 s a picture; a loss stops at xz3 after 0.3 s. Both
        // fit into the 30 opening frames at 60 frames a second.
        const int pictures = won_ ? 5 : 3;
        for (int i = 1; i <= pictures; ++i)
          opening->addSpriteFrameWithFile(
              MiniGameUtil::getUICommonPath(("xz" + std::to_string(i) + ".png").c_str()));
        opening->setDelayPerUnit(kFrameTime);
        chosenBox_->runAction(Animate::create(opening));
      }
      // Outside the test above, so the phase moves on even when no animation could be made.
      phase_ = kOpening;
      frames_ = 0;
      return;
    case kOpening:
      if (++frames_ < kOpeningFrames) return;
      showResult();
      phase_ = kShown;
      frames_ = 0;
      return;
    case kShown:
      if (++frames_ < kShownFrames) return;
      phase_ = kDoneEnabled;
      doneMenu_->setEnabled(true);
      return;
    // Waiting and done-enabled have no clock; they last until a button is pressed.
    default:
      return;
  }
}

void MiniGameBoxScene::showResult() {
  using namespace engine;
  doneMenu_->setOpacity(0);
  doneMenu_->setVisible(true);
  doneMenu_->runAction(FadeTo::create(kRevealTime, 255));
  Sprite* verdict = MiniGameUtil::sprite(won_ ? "congrat.png" : "sorry.png");
  if (verdict != nullptr) {
    verdict->setOpacity(0);
    MiniGameUtil::placeOn(bar_, verdict, 0.5f, 0.72f, kResultZ);
    verdict->runAction(FadeTo::create(kRevealTime, 255));
  }
  if (won_) {
    // The current prize lives in the shared service, not in this layer. With none set, the win is
    // still shown and Done still leaves as after a win.
    MiniGamePropInfo* prize = MiniGameSharedService::getGameInstance()->getPropInfoNode();
    if (prize == nullptr) {
      logError("MiniGameBoxScene: a winning pick with no current prize, nothing to give");
    } else {
      Sprite* shown = MiniGameUtil::sprite(prize->getPicName().c_str(), false);
      if (shown != nullptr) {
        shown->setOpacity(0);
        shown->setScale(kPrizeFrom);
        MiniGameUtil::placeOn(bar_, shown, 0.5f, 0.5f, kPrizeZ);
        shown->runAction(Spawn::create(FadeTo::create(kRevealTime, 255), ScaleTo::create(kRevealTime, 1.0f)));
      }
      if (prize->getKeyName().empty()) {
        logError("MiniGameBoxScene: the prize names no key, nothing stored");
      } else {
        // The prize is stored when the result appears, before Done can be pressed, and even when
        // its picture could not be loaded.
        GameSharedService::getGameInstance()->setUnlocked(prize->getKeyName());
      }
    }
  }
  // Fades in half the reveal time, so the box is gone after 1 s while the prize is still growing.
  chosenBox_->runAction(FadeOut::create(kRevealTime / 2));
}

void MiniGameBoxScene::DoneProcess(engine::Ref* /*sender*/) {
  if (phase_ != kDoneEnabled) return;
  phase_ = kDoneEnabled + 1;  // one press leaves once
  engine::Director* director = engine::Director::getInstance();
  director->popScene();
  if (!won_) return;
  // The catalogue under the game goes too, but never the last scene: that would end the session.
  if (director->getSceneStackDepth() > 1) {
    director->popScene();
  } else {
    engine::logError("MiniGameBoxScene: no catalogue under the game to pop");
  }
}
