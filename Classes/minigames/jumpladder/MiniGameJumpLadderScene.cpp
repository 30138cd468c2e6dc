/*
 * Runs the stair game: a press moves the figure one or two steps, and the landing callback decides
 * between points and an explosion. The first jump carries the figure up the stair; from the second
 * on it hops on the spot while steps, decorations and scenery slide down and left beneath it. New
 * steps are appended at the top as the stair moves, and passed ones are dropped from the front,
 * with currentStep_ kept as an index into the remaining list. update() acts only while playState_
 * is 0, and either the clock or a finished explosion sets it to 1.
 */
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"

#include <cstdint>
#include <string>

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/jumpladder/LadderProp.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

namespace {

const engine::Vec2 kStep(124, 88);  // (62, 44) at the step scale
constexpr float kMoveSeconds = 0.2f;

std::string path(const std::string& file) { return MiniGameUtil::getGetJumpLadderPath(file.c_str()); }

engine::Animation* framesOf(const char* stem, int count, float delay) {
  engine::Animation* frames = engine::Animation::create();
  if (frames == nullptr) return nullptr;
  for (int i = 1; i <= count; ++i) frames->addSpriteFrameWithFile(path(stem + std::to_string(i) + ".png"));
  frames->setDelayPerUnit(delay);
  return frames;
}

// The decorations' offsets wrap as 32-bit products do.
int wrapped(int r, int factor) {
  // Multiplying unsigned avoids signed overflow, which is undefined, but the result can turn
  // negative: 500000000 times 5 wraps to -1794967296, whose remainder by 10 is -6. Callers
  // therefore get offsets on both sides of zero.
  return static_cast<int>(static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(factor));
}

}  // namespace

engine::Scene* MiniGameJumpLadderScene::scene() {
  MiniGameJumpLadderScene* game = create();
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(true, 45);
  engine::Scene* scene = gameScene("MiniGameJumpLadderScene", game, 0, bar, path("beijing.png"), -2);
  if (scene == nullptr) return nullptr;
  game->topBar_ = bar;
  // The buttons and the scenery are attached to the scene itself, not to the game layer, so that
  // their depths count against the bar and the background: scenery at -1 lies over the background
  // at -2 and under the game at 0.
  scene->addChild(game->buttonLayer_, 3);
  scene->addChild(game->sceneryLayer_, -1);
  // This comes after gameScene() because the countdown is added to the game's parent, which is
  // null until then.
  game->initCountDownLayer();
  return scene;
}

MiniGameJumpLadderScene* MiniGameJumpLadderScene::create() {
  return engine::createAutoreleased<MiniGameJumpLadderScene>();
}

MiniGameJumpLadderScene::~MiniGameJumpLadderScene() {
  // Each step and decoration was retained when it entered its list; this gives that reference
  // back, apart from the one its parent layer holds.
  for (LadderProp* step : steps_) step->release();
  for (engine::Sprite* decoration : decorations_) decoration->release();
  for (engine::Layer* layer : {playLayer_, buttonLayer_, sceneryLayer_})
    if (layer != nullptr) layer->release();
}

int MiniGameJumpLadderScene::random() { return engine::Random::instance().nextInt(); }

bool MiniGameJumpLadderScene::init() {
  if (!MiniGameBaseLayer::init()) return false;
  gameSize_ = kMiniGameSizeDevice;
  bestScore_ = MiniGameSharedService::getGameInstance()->getBestScore(kGameId);
  playLayer_ = engine::Layer::create();
  buttonLayer_ = engine::Layer::create();
  sceneryLayer_ = engine::Layer::create();
  if (playLayer_ == nullptr || buttonLayer_ == nullptr || sceneryLayer_ == nullptr) return false;
  // The button and scenery layers have no parent until scene() attaches them, so these references
  // keep them alive until then.
  for (engine::Layer* layer : {playLayer_, buttonLayer_, sceneryLayer_}) layer->retain();
  addChild(playLayer_, 1);
  MiniGameUtil::scaleLayerToMiddleTop(playLayer_, gameSize_);

  // Both calls add children to playLayer_ and read sizes set above, so they cannot move ahead of
  // those lines.
  initDaojuBeijing();
  InitPropArray();

  scenery_ = engine::Sprite::create(path("zhongjing.png"));
  if (scenery_ != nullptr) {
    scenery_->setAnchorPoint(engine::Vec2(0, 0));
    scenery_->setPosition(engine::Vec2(0, 0));
    sceneryLayer_->addChild(scenery_);
  }

  oneButton_ =
      engine::MenuItemImage::create(path("anniu3.png"), path("anniu4.png"), this,
                                    engine::menuSelector(&MiniGameJumpLadderScene::oneGridItemClick));
  twoButton_ =
      engine::MenuItemImage::create(path("anniu1.png"), path("anniu2.png"), this,
                                    engine::menuSelector(&MiniGameJumpLadderScene::twoGridItemClick));
  if (oneButton_ == nullptr || twoButton_ == nullptr) return false;
  engine::Menu* menu = engine::Menu::createWithArray({oneButton_, twoButton_});
  if (menu == nullptr) return false;
  menu->setPosition(engine::Vec2(gameSize_.width / 2, gameSize_.height * 0.15f));
  menu->alignItemsHorizontallyWithPadding(stepScale_ * 10);
  buttonLayer_->addChild(menu);
  scheduleUpdate();
  return true;
}

void MiniGameJumpLadderScene::initCountDownLayer() {
  getParent()->addChild(MiniGameCountDownLayer::scene(this), 10);
  // Any value but 0 stops update(), so the clock stands still until goStart() sets 0.
  playState_ = -1;
}

void MiniGameJumpLadderScene::goStart() { playState_ = 0; }

void MiniGameJumpLadderScene::initDaojuBeijing() {
  // At the scale of 2 the places are (246, 684) and (524, 792). The left one goes in first, which
  // matters because only the front of the list is tested for having left the screen.
  const engine::Vec2 places[] = {engine::Vec2(123, 342) * stepScale_, engine::Vec2(262, 396) * stepScale_};
  for (const engine::Vec2& place : places) {
    engine::Sprite* decoration = newDecoration();
    if (decoration == nullptr) continue;
    decoration->setPosition(place);
  }
}

engine::Sprite* MiniGameJumpLadderScene::newDecoration() {
  engine::Sprite* decoration =
      engine::Sprite::create(path("beidaoju" + std::to_string(random() % 6 + 1) + ".png"));
  if (decoration == nullptr) return nullptr;
  playLayer_->addChild(decoration, 0);
  decoration->retain();
  decorations_.push_back(decoration);
  return decoration;
}

void MiniGameJumpLadderScene::InitPropArray() {
  for (int i = 0; i < 6; ++i) SortInitOneActor(i);
  engine::log("prop NUM = %zd", steps_.size());
}

// Builds the opening stair: index 0 is plain and carries the figure, 1 to 4 are safe with random
// items, and 5 is a bomb. Each index shifts the place by (124, 88), so the bomb stands 620 to the
// right of and 440 above an equally wide first step.
void MiniGameJumpLadderScene::SortInitOneActor(int index) {
  LadderProp* step = nullptr;
  if (index == 0) {
    step = LadderProp::create(false, 0);
  } else if (index < 5) {
    step = LadderProp::create(false, -1);
  } else {
    step = LadderProp::create(true, 0);
    // Counting restarts at the bomb, so addPropActor() puts at least two safe steps after it.
    safeSteps_ = 0;
  }
  if (step == nullptr) return;
  step->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const engine::Vec2 at(0.6f * step->cloud()->getContentSize().width + kStep.x * index,
                        0.3f * gameSize_.height + kStep.y * index);
  step->setPosition(at);
  playLayer_->addChild(step, 1);
  step->retain();
  steps_.push_back(step);
  if (index == 0) {
    currentStep_ = 0;
    man_ = engine::Sprite::create(path("ren1.png"));
    if (man_ != nullptr) {
      man_->setAnchorPoint(engine::Vec2(0.6f, 0));
      man_->setPosition(at);
      playLayer_->addChild(man_, 2);
    }
  }
}

// Chooses the next step by how many safe ones precede it. Below two it is always safe, so two
// bombs never stand side by side and a double jump can clear one. With r from 0 to 99, exactly two
// safe steps give a bomb in 20 of 100 cases, three to five in 30, and six or more in 50.
void MiniGameJumpLadderScene::addPropActor() {
  bool bomb = false;
  if (safeSteps_ >= 2) {
    const int r = random() % 100;
    const int below = safeSteps_ == 2 ? 19 : safeSteps_ <= 5 ? 29 : 49;
    bomb = r <= below;
  }
  LadderProp* step = LadderProp::create(bomb, bomb ? 0 : -1);
  safeSteps_ = bomb ? 0 : safeSteps_ + 1;
  if (step == nullptr || steps_.empty()) return;
  // The place is taken from the last step as it stands now, so this must run before the stair
  // starts to move.
  step->setPosition(steps_.back()->getPosition() + kStep);
  playLayer_->addChild(step, 1);
  step->retain();
  steps_.push_back(step);
  engine::log("addPropActor prop NUM = %zd", steps_.size());
}

void MiniGameJumpLadderScene::oneGridItemClick(engine::Ref*) { jump(1); }
void MiniGameJumpLadderScene::twoGridItemClick(engine::Ref*) { jump(2); }

void MiniGameJumpLadderScene::jump(int n) {
  if (bombHit_ || man_ == nullptr) return;
  // Both buttons stay off until land(), so a second press cannot advance currentStep_ during a
  // jump.
  oneButton_->setEnabled(false);
  twoButton_->setEnabled(false);
  engine::AudioEngine::getInstance()->playEffect("touchWrong.mp3");
  // The index moves at the press, and land() later reads it to find the step under the figure.
  currentStep_ += n;
  using namespace engine;
  if (firstJump_) {
    firstJump_ = false;
    // The first jump really travels, by (124, 88) or (248, 176), and adds no steps. The figure
    // then keeps that place on the screen for the rest of the game.
    man_->runAction(JumpBy::create(kMoveSeconds, kStep * static_cast<float>(n),
                                   stepScale_ * 44 * (n == 1 ? 1.5f : 2.5f), 1));
  } else {
    // No net movement here: the figure rises 176 or 264 and comes down on the same spot while
    // moveBg() brings the target step to it.
    man_->runAction(JumpBy::create(kMoveSeconds, Vec2(0, 0), stepScale_ * 44 * (n == 1 ? 2.0f : 3.0f), 1));
    moveBg(n);
  }
  Animation* frames = framesOf("ren", 4, 0.05f);
  if (frames == nullptr) return;
  // After the run the figure shows the picture it had before, not the last frame.
  frames->setRestoreOriginalFrame(true);
  CallFuncN* landing = n == 1 ? CallFuncN::create(this, &MiniGameJumpLadderScene::jumpOneGridEndCallBack)
                              : CallFuncN::create(this, &MiniGameJumpLadderScene::jumpTwoGridEndCallBack);
  // Four frames of 0.05 s last 0.2 s, the same as kMoveSeconds, so the landing is judged as the
  // hop and the slide end.
  man_->runAction(Sequence::create(Animate::create(frames), landing));
}

void MiniGameJumpLadderScene::moveBg(int n) {
  const engine::Vec2 by = kStep * static_cast<float>(-n);
  if (scenery_ != nullptr) {
    // The scenery is anchored at its left edge, so below minus its width nothing of it is left on
    // screen. The pointer is cleared so that later jumps skip it.
    if (scenery_->getPositionX() < -scenery_->getContentSize().width) {
      scenery_->removeFromParentAndCleanup(true);
      scenery_ = nullptr;
    } else {
      scenery_->runAction(engine::MoveBy::create(kMoveSeconds, by));
    }
  }
  updateBeiJingDaoju(n);
  ChangePropArray(n);
}

// Recycles at most one decoration a jump: the front one, once it is more than its own width left
// of the edge. Its replacement joins the back of the list just beyond the upper right corner, so
// the list stays in order of age.
void MiniGameJumpLadderScene::updateBeiJingDaoju(int n) {
  if (!decorations_.empty() &&
      decorations_.front()->getPositionX() < -decorations_.front()->getContentSize().width) {
    engine::Sprite* gone = decorations_.front();
    gone->removeFromParentAndCleanup(true);
    gone->release();
    decorations_.erase(decorations_.begin());
    if (engine::Sprite* decoration = newDecoration()) {
      const engine::Size size = decoration->getContentSize();
      const int dx = wrapped(random(), 5) % 10;
      const int dy = wrapped(random(), 10) % 4;
      decoration->setPosition(
          engine::Vec2(gameSize_.width + size.width / 2 + dx, gameSize_.height + size.height + dy));
    }
  }
  for (std::size_t i = 0; i < decorations_.size() && i < 2; ++i)
    decorations_[i]->runAction(engine::MoveBy::create(kMoveSeconds, kStep * static_cast<float>(-n)));
  engine::log("updateBeiJingDaoju daojuBeijing NUM = %zd", decorations_.size());
}

void MiniGameJumpLadderScene::ChangePropArray(int n) {
  // New steps join before the loop below, so they slide with the others. For a double jump they
  // are placed 124 and 248 beyond the last step, then all move by (-248, -176).
  for (int i = 0; i < n; ++i) addPropActor();
  for (LadderProp* step : steps_)
    step->runAction(engine::MoveBy::create(kMoveSeconds, kStep * static_cast<float>(-n)));
}

void MiniGameJumpLadderScene::jumpOneGridEndCallBack(engine::Node*) {
  land(1);
  engine::log("jumpOneGridEndCallBack prop NUM = %zd", steps_.size());
}

void MiniGameJumpLadderScene::jumpTwoGridEndCallBack(engine::Node*) {
  land(2);
  engine::log("jumpTwoGridEndCallBack prop NUM = %zd", steps_.size());
}

// Settles a jump of n steps. A bomb gives no points and leaves the list as it is; a safe step
// scores n and allows up to n passed steps to go, matching the n added by moveBg().
void MiniGameJumpLadderScene::land(int n) {
  if (currentStep_ >= 0 && currentStep_ < static_cast<int>(steps_.size())) {
    LadderProp* step = steps_[currentStep_];
    if (step->kind() == LadderProp::kBomb) {
      step->stopAllActions();
      step->setVisible(false);
      propBombRunAction();
    } else {
      score_ += n;
      step->propFadeOut();
      dropPassedStep();
      if (n == 2) dropPassedStep();
    }
  }
  oneButton_->setEnabled(true);
  // The buttons come back even after a bomb, but jump() refuses presses once bombHit_ is set.
  twoButton_->setEnabled(true);
}

void MiniGameJumpLadderScene::dropPassedStep() {
  // Only a front step whose centre is left of the screen edge goes, so early landings may drop
  // none.
  if (steps_.empty() || steps_.front()->getPositionX() >= 0) return;
  LadderProp* lowest = steps_.front();
  lowest->removeFromParentAndCleanup(true);
  lowest->release();
  steps_.erase(steps_.begin());
  // Erasing the front shifts every index down by one: a figure on index 2 is now on index 1, the
  // same step.
  --currentStep_;
}

void MiniGameJumpLadderScene::propBombRunAction() {
  using namespace engine;
  Sprite* blast = Sprite::create(path("baozha_1.png"));
  if (blast != nullptr) {
    blast->setPosition(man_->getPosition());
    playLayer_->addChild(blast, 3);
    // Three frames of 0.1 s last 0.3 s, which is 18 frames at 60 a second, so the pop-up follows
    // as the blast ends.
    if (Animation* frames = framesOf("baozha_", 3, 0.1f)) blast->runAction(Animate::create(frames));
  }
  AudioEngine::getInstance()->playEffect("WhackBoo_boom.mp3");
  bombHit_ = true;
  bombFrames_ = 0;
}

void MiniGameJumpLadderScene::update(float) {
  if (playState_ != 0) return;
  GameTimeUpdate();
  // The clock may have just ended the game; without this second test an explosion finishing in the
  // same frame would open another pop-up.
  if (playState_ != 0) return;
  hitBombProcess();
}

void MiniGameJumpLadderScene::GameTimeUpdate() {
  ++frames_;
  // The fraction is cut off: after the first frame 2699 / 60 shows 44, and 0 is shown from frame
  // 2641 on.
  topBar_->getScoreAndTimer(static_cast<int>(static_cast<float>(timeLimit_ - frames_) / 60.0f), score_);
  if (frames_ >= timeLimit_) showGameOver();
}

void MiniGameJumpLadderScene::hitBombProcess() {
  // The clock keeps running during the explosion, so whichever ends first closes the game.
  if (!bombHit_) return;
  if (++bombFrames_ >= kBombFrames) showGameOver();
}

void MiniGameJumpLadderScene::showGameOver() {
  getParent()->addChild(MiniGameGameOver::scene(this), 10);
  playState_ = 1;
}

void MiniGameJumpLadderScene::ToResult() { MiniGameBaseLayer::finishGame(kGameId, score_); }
