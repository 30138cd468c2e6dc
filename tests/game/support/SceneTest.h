// The fixture of scene tests: a fresh headless session (EngineTest) and a scripted player on it,
// made with the session and gone with it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/EngineTest.h"
#include "engine/testing/TestDriver.h"
#include "game/support/ScenePlayer.h"
#include "state/GameSharedService.h"

class SceneTest : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    player_ = std::make_unique<ScenePlayer>(driver());
  }
  void TearDown() override {
    player_.reset();
    EngineTest::TearDown();
  }
  ScenePlayer& player() { return *player_; }
  // The player's finger calls followed by one frame, so the scene has reacted to each.
  void pickUp(const engine::Node* tool) {
    player_->grab(tool);
    driver().step(1);
  }
  void bring(const engine::Node* tool, const engine::Vec2& world) {
    player_->bringTo(tool, world);
    driver().step(1);
  }
  void release() {
    player_->release();
    driver().step(1);
  }
  // How often the effect `name` was played so far.
  long sounds(const char* name) {
    const std::vector<std::string> played = driver().effectsPlayed();
    return std::count(played.begin(), played.end(), name);
  }
  // The Java side reports a watched video for the locked tool; the notice comes a frame later.
  void completeVideo() {
    GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
    GameSharedService::getGameInstance()->onVideoCompleted();
    driver().step(1);
  }

 private:
  std::unique_ptr<ScenePlayer> player_;
};
