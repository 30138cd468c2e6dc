/*
 * Plays a treatment scene with one scripted finger: each finger move is followed by one driver
 * frame, and the waits on the scene run their frames through that same finger. A wait that runs
 * out ends in fail(), which records a test failure without stopping the test and hands back false,
 * so a script can return that value at once. Tools come from the list kept by keepTools when it
 * holds any, otherwise from the running TreatmentScene, looked up again at each call.
 */
#include "game/support/TreatmentPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "DesktopJavaSide.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "engine/scene/Node.h"
#include "engine/services/JavaBridge.h"
#include "engine/testing/TestDriver.h"
#include "flow/ZOL_DisplayScene.h"
#include "state/GameSharedService.h"
#include "treatments/frame/TreatmentScene.h"

using engine::Vec2;
using engine::test::TestDriver;

namespace {

constexpr int kResultLimit = 900;  // frames from the last move to the result scene

}  // namespace

// own_ is declared before finger_ in the class, so it is built first and finger_ can bind to what
// it points to; the order of the two members has to stay.
TreatmentPlayer::TreatmentPlayer(TestDriver& driver, const char* who)
    : driver_(driver), own_(std::make_unique<ScenePlayer>(driver)), finger_(*own_), who_(who) {}

TreatmentPlayer::TreatmentPlayer(TestDriver& driver, ScenePlayer& finger, const char* who)
    : driver_(driver), finger_(finger), who_(who) {}

TreatmentPlayer::~TreatmentPlayer() = default;

void TreatmentPlayer::pickUp(const engine::Node* tool) {
  finger_.grab(tool);
  driver_.step(1);
}

void TreatmentPlayer::pickUpByHitRect(VQTouchableSprite* tool) {
  const engine::Rect r = tool->getRect();
  finger_.grabAt(tool->convertToWorldSpace(Vec2(r.getMidX(), r.getMidY())));
  driver_.step(1);
}

void TreatmentPlayer::bring(const engine::Node* held, const Vec2& world) {
  finger_.bringTo(held, world);
  driver_.step(1);
}

void TreatmentPlayer::release() {
  finger_.release();
  driver_.step(1);
}

void TreatmentPlayer::useAt(const engine::Node* tool, const Vec2& world) {
  pickUp(tool);
  bring(tool, world);
  release();
}

VQTouchableSprite* TreatmentPlayer::tool(int step) const {
  // An empty list means nothing was kept, so the scene is asked. Once tools are kept there is no
  // falling back: with three kept, step 3 gives null whatever the scene has.
  if (tools_.empty()) {
    const TreatmentScene* s = driver_.findByClass<TreatmentScene>();
    return s != nullptr ? s->toolAt(step) : nullptr;
  }
  return step >= 0 && step < static_cast<int>(tools_.size()) ? tools_[static_cast<std::size_t>(step)]
                                                             : nullptr;
}

bool TreatmentPlayer::await(const std::string& step, const std::function<bool()>& done, int limit) {
  // The condition is asked before any frame because framesUntil runs at least one; its -1 is the
  // time-out, and 0 or more counts as success.
  if (done() || finger_.framesUntil(done, limit) >= 0) return true;
  return fail(step + " stalled (waited " + std::to_string(limit) + " frames)");
}

bool TreatmentPlayer::awaitTouchable(const VQTouchableSprite* tool, const std::string& step, int limit) {
  return await(
      step, [tool] { return tool->isTouchEnabled(); }, limit);
}

bool TreatmentPlayer::stalled(const std::string& step) { return fail(step + " stalled"); }

bool TreatmentPlayer::fail(const std::string& what) {
  ADD_FAILURE() << who_ << ": " << what;
  return false;
}

bool TreatmentPlayer::noScene(const std::string& at) {
  return fail("no scene of the level running at " + at);
}

bool TreatmentPlayer::missing(const std::string& at) { return fail("nothing to play on at " + at); }

void TreatmentPlayer::watchVideo() {
  if (auto* desktop = dynamic_cast<DesktopJavaSide*>(engine::JavaBridge::backend().get())) {
    // The game stands still while the video plays, as it does behind a video on a phone: no frame
    // runs until the stand-in's own thread has reported the end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The ten seconds are real time, since no frame runs that could be counted. When they are over
    // the loop simply ends and the frame below still runs.
    while (desktop->isVideoPlaying() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } else {
    // Both calls are made on this thread, the unlock state first, so that it is already set when
    // the end of the video is reported.
    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
    GameSharedService::getGameInstance()->onVideoCompleted();
  }
  driver_.step(1);
}

void TreatmentPlayer::unlockByVideo(const engine::Node* lockedTool) {
  driver_.tap(lockedTool);
  watchVideo();
}

bool TreatmentPlayer::awaitResultScene(const std::string& step) {
  return await(
      step, [this] { return driver_.findByClass<ZOL_DisplayScene>() != nullptr; }, kResultLimit);
}

bool TreatmentPlayer::keepTools(std::vector<VQTouchableSprite*> found) {
  // Cleared before the check, so a null in the new list also drops the tools of an earlier call
  // and tool() asks the scene again.
  tools_.clear();
  for (VQTouchableSprite* t : found) {
    if (t == nullptr) return false;
  }
  tools_ = std::move(found);
  return true;
}

bool TreatmentPlayer::atRest(const engine::Node* node) { return node->getNumberOfRunningActions() == 0; }

bool TreatmentPlayer::atDeskPlace(const TreatmentScene* scene, int step, float within) {
  const VQTouchableSprite* tool = scene != nullptr ? scene->toolAt(step) : nullptr;
  if (tool == nullptr) return false;
  const TreatmentScene::ToolSetUp* setUp = scene->setUpAt(step);
  const Vec2 rest = setUp->deskPosition + setUp->restOffset;
  const Vec2 at = tool->getPosition();
  // Each axis is compared by itself and strictly: with 0.5, a tool off by 0.4 on both axes passes,
  // one off by exactly 0.5 on either does not.
  return std::abs(at.x - rest.x) < within && std::abs(at.y - rest.y) < within;
}
