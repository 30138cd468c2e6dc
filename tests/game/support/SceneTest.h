// The fixture of scene tests: a fresh headless session (EngineTest) and a scripted player on it,
// made with the session and gone with it.
#pragma once

#include <memory>

#include "engine/testing/EngineTest.h"
#include "game/support/ScenePlayer.h"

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

 private:
  std::unique_ptr<ScenePlayer> player_;
};
