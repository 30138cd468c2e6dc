/*
 * Turns finger moves and waits into calls that a scripted treatment player can chain. Each move
 * passes through one ScenePlayer and then steps a frame, so the scene has reacted before the
 * caller looks at it. Waits end in true, or in a recorded test failure and false, which lets
 * callers stop at the first stalled step.
 */
#include "game/support/AfterUseScenePlayer.h"

#include <gtest/gtest.h>

#include "app/toolkit/VQTouchableSprite.h"
#include "engine/scene/Node.h"
#include "engine/testing/TestDriver.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/state/GameSharedService.h"

using engine::Vec2;
using engine::test::TestDriver;

// own_ must stay declared before hand_ in the class: members are built in that order, and hand_
// refers to what own_ points at.
AfterUseScenePlayer::AfterUseScenePlayer(TestDriver& driver, const char* who)
    : driver_(driver), own_(std::make_unique<ScenePlayer>(driver)), hand_(*own_), who_(who) {}

AfterUseScenePlayer::AfterUseScenePlayer(TestDriver& driver, ScenePlayer& hand, const char* who)
    : driver_(driver), hand_(hand), who_(who) {}

AfterUseScenePlayer::~AfterUseScenePlayer() = default;

void AfterUseScenePlayer::pickUp(const engine::Node* tool) {
  hand_.grab(tool);
  driver_.step(1);
}

void AfterUseScenePlayer::pickUpByHitRect(VQTouchableSprite* tool) {
  const engine::Rect r = tool->getRect();
  hand_.grabAt(tool->convertToWorldSpace(Vec2(r.getMidX(), r.getMidY())));
  driver_.step(1);
}

void AfterUseScenePlayer::bring(const engine::Node* held, const Vec2& world) {
  hand_.bringTo(held, world);
  driver_.step(1);
}

void AfterUseScenePlayer::release() {
  hand_.release();
  driver_.step(1);
}

void AfterUseScenePlayer::useAt(const engine::Node* tool, const Vec2& world) {
  pickUp(tool);
  bring(tool, world);
  release();
}

// A condition that already holds costs no frame; a negative frame count means the limit ran out.
bool AfterUseScenePlayer::await(const std::string& step, const std::function<bool()>& done, int limit) {
  if (done() || hand_.framesUntil(done, limit) >= 0) return true;
  return fail(step + " (waited " + std::to_string(limit) + " frames)");
}

bool AfterUseScenePlayer::fail(const std::string& step) {
  ADD_FAILURE() << who_ << ": stalled at " << step;
  return false;
}

// The unlock state is set first so that it is in place when the completion is reported.
void AfterUseScenePlayer::watchVideo() {
  GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
  GameSharedService::getGameInstance()->onVideoCompleted();
  driver_.step(1);
}

bool AfterUseScenePlayer::awaitResultScene(const std::string& step) {
  return await(
      step, [this] { return driver_.findByClass<ZOL_DisplayScene>() != nullptr; }, 900);
}

bool AfterUseScenePlayer::atRest(const engine::Node* node) { return node->getNumberOfRunningActions() == 0; }
