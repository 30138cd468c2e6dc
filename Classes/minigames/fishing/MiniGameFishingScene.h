// Fishing (game 5): a boat on the sea with a line swinging like a pendulum; a touch casts the
// hook along the line until it leaves the screen or hooks a fish or shell, and the reel flies the
// catch into the boat for points. 45 s on the clock; a special fish adds 5 s. The game owns its
// sea, line, hook and catches (children); the top bar is a sibling in its scene (plain pointer).
// The catches reach the game as their parent and read and write its public members. Started
// only through scene().
#pragma once

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"

class MiniGameCommomBgLayer;

class MiniGameFishingScene : public MiniGameBaseLayer,
                             public MiniGameCountDownFinishedDelegate,
                             public MiniGameGameOverDelegate {
 public:
  static constexpr int kGameId = 5;

  static engine::Scene* scene();
  static MiniGameFishingScene* create();
  MiniGameFishingScene();
  bool init() override;
  void update(float dt) override;

  void goStart() override;  // play, and the first five fish
  void ToResult() override;
  void initCountDownLayer();

  // A touch casts while the line swings; moves, ends and cancels do nothing.
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  // The reel sound: from its beginning now and again every 2 s, until stopped.
  void playSoundLagan();
  void stopSoundLagan();

  // --- The catches ---
  void addOneFishToScene();
  void addShelleToScene();  // the shell timer, once a frame of play
  void addBubbleToScene();  // the bubble timer, once a frame of play
  // The picture `file` rising from the boat and fading: a catch's points.
  void showPoints(const char* file);
  // A catch's flight: up to the lift point, then into the boat, shrinking to `endScale`.
  void flyToBoat(engine::Node* caught, float endScale);
  // A catch landed: its points, their picture and the landing sound.
  void landed(int points);

  int playState() const { return gameState; }

  // --- Read and written by the catches ---
  MiniGameCommomBgLayer* topBar = nullptr;  // a sibling in the scene
  int gameState = 0;                        // -1 waiting, 0 playing, 1 over
  int totalFrames = 2700;
  int elapsedFrames = 0;  // a special fish takes 300 off
  int score = 0;
  int bestScore = 0;
  bool hdAssets = false;
  int scaleFactor = 1;
  float seaLevel = 0;
  engine::Sprite* line = nullptr;  // child
  engine::Sprite* hook = nullptr;  // child
  engine::Size hookSize;
  engine::Size lineSize;
  engine::Vec2 linePivot;  // the line's top, about which it swings
  engine::Vec2 liftPoint;  // first target of a catch's flight
  engine::Vec2 boatPoint;  // where a catch lands
  float hookRestY = 0;
  float swingAngle = 0;  // degrees, clockwise positive
  float lineScale = 25;  // the line's length in line-picture heights
  float reelSpeed = 1;   // lineScale change per frame while casting or reeling
  int hookState = 0;     // 0 swinging up, 1 swinging down, 2 casting, 3 reeling
  bool catchOnLine = false;
  int savedSwing = 0;  // the swing state a reel returns to
  int specialTick = 0;
  int specialWait = 0;
  int shellTick = 0;
  int shellWait = 0;
  int shellCount = 0;
  int bubbleWait = 0;
  int bubbleTick = 0;
  int reelSoundId = -1;  // -1 while no reel sound plays
  bool pauseSeen = false;

 private:
  void _playSoundLagan(float dt = 0);
  void GameTimeUpdate();
  void fishHookUpdate();
};
