// The tests' own mini-game on the shell's contract: it waits for its start overlay (countdown,
// tap, or none), then counts frames against its time limit and feeds the top bar every frame;
// the test scores points and ends play. Registered in the game switch by the fixture. Holds the
// top bar as a plain pointer (a sibling in its scene).
#pragma once

#include "engine/scene/Scene.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"
#include "minigames/shell/MiniGameTapLayerFinishedDelegate.h"

class MiniGameCommomBgLayer;

class ShellTestGame : public MiniGameBaseLayer,
                      public MiniGameCountDownFinishedDelegate,
                      public MiniGameTapLayerFinishedDelegate,
                      public MiniGameGameOverDelegate {
 public:
  enum class Start { CountDown, Tap, AtOnce };
  // How the next scene() starts and how long it plays.
  static Start startMode;
  static int timeLimitSeconds;
  static int scenesBuilt;  // scene() calls that made a game

  static engine::Scene* scene();
  static ShellTestGame* create();
  bool init() override;

  void goStart() override;  // both start interfaces
  void update(float dt) override;
  void ToResult() override;

  // --- The test's hand ---
  void addScore(int points) { score_ += points; }
  void endPlay();  // as the game's own end: the game-over pop-up

  int playState() const { return playState_; }  // -1 waiting, 0 playing, 1 over
  int framesPlayed() const { return frames_; }
  int score() const { return score_; }
  int secondsLeft() const { return (limit_ * 60 - frames_) / 60; }
  MiniGameCommomBgLayer* topBar() const { return bar_; }
  int touchesDuringPlay() const { return touches_; }
  int starts() const { return starts_; }  // goStart calls

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

 private:
  int playState_ = -1;
  int frames_ = 0;
  int score_ = 0;
  int limit_ = 0;
  int touches_ = 0;
  int starts_ = 0;
  MiniGameCommomBgLayer* bar_ = nullptr;  // a sibling in the scene
};
