// The whack game's fixture: a fresh headless session with the mini-game globals at their load
// values, the game opened through the rules screen and the game switch as a player opens it, and
// a scripted finger that finds the items that are up in the node tree. Every call runs frames.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "game/support/ShellPlayer.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameReminder.h"
#include "minigames/shell/MiniGameUtil.h"
#include "minigames/whack/MiniGameWhackBooLayer.h"
#include "minigames/whack/MiniGameWhackItem.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

class Whack_Game : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ShellPlayer::resetRoad();
    shell_ = std::make_unique<ShellPlayer>(driver(), std::initializer_list<int>{});
    previousRow_ = GameSwitch::factoryFor(MiniGameWhackBooLayer::kGameId);
    GameSwitch::registerGame(MiniGameWhackBooLayer::kGameId, &MiniGameWhackBooLayer::scene);
  }
  void TearDown() override {
    GameSwitch::registerGame(MiniGameWhackBooLayer::kGameId, previousRow_);
    shell_.reset();
    EngineTest::TearDown();
  }

  engine::Director* director() { return engine::Director::getInstance(); }
  unsigned long frameNumber() { return director()->getTotalFrames(); }

  bool press(const char* picture) { return shell_->press(picture); }

  // The rules screen of a challenge over a scene standing for the hall, or of practice over the
  // catalogue; then start, and the frame in which the game's scene first ran.
  MiniGameWhackBooLayer* openChallenge(int target) {
    driver().runScene(engine::Scene::create());
    globle_GameId = MiniGameWhackBooLayer::kGameId;
    isMiniGamePractice = false;
    targetScore = target;
    GameSharedService::getGameInstance()->setMiniGameLevelIndex(1);
    director()->pushScene(MiniGameReminder::scene(1));
    driver().step();
    return start();
  }
  MiniGameWhackBooLayer* openPractice() {
    driver().runScene(MiniGameMainPage::scene(6, false));
    globle_GameId = MiniGameWhackBooLayer::kGameId;
    targetScore = target[MiniGameWhackBooLayer::kGameId - 1];
    director()->pushScene(MiniGameReminder::scene(MiniGameWhackBooLayer::kGameId));
    driver().step();
    return start();
  }
  MiniGameWhackBooLayer* start() {
    if (!press("start.png")) return nullptr;
    for (int frame = 0; frame < 120; ++frame) {
      if (auto* layer = driver().findByClass<MiniGameWhackBooLayer>()) {
        sceneStart_ = frameNumber();
        return layer;
      }
      driver().step();
    }
    return nullptr;
  }
  // Frames until play starts (the countdown's GO); false after `seconds`.
  bool waitForPlay(MiniGameWhackBooLayer* layer, double seconds = 6) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
      if (layer->getGameState() == 0) return true;
      driver().step();
    }
    return false;
  }

  std::vector<MiniGameWhackItem*> upItems(MiniGameWhackBooLayer* layer) {
    std::vector<MiniGameWhackItem*> up;
    for (MiniGameWhackItem* item : layer->getItems())
      if (item->isVisible() && item->getState() == MiniGameWhackItem::kUp) up.push_back(item);
    return up;
  }
  MiniGameWhackItem* firstUp(MiniGameWhackBooLayer* layer, int kind) {
    for (MiniGameWhackItem* item : upItems(layer))
      if (item->getKind() == kind) return item;
    return nullptr;
  }

  // Steps until `done` holds or play ends, at most `seconds`; true when `done` held.
  bool playUntil(MiniGameWhackBooLayer* layer, const std::function<bool()>& done, double seconds) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
      if (done()) return true;
      if (layer->getGameState() != 0) return false;
      driver().step();
    }
    return done();
  }

  unsigned long sceneStart_ = 0;
  std::unique_ptr<ShellPlayer> shell_;              // the shell's buttons; no game of its own
  GameSwitch::SceneFactory previousRow_ = nullptr;  // put back at the end
};
