// The strip across the top of every mini-game: the advert band, the game bar with the pause
// button, an optional clock, the score and, in challenge, the target. The game hands it the
// seconds and the score every frame; the bar redraws them on its own next frame (lays their
// digits out again when they changed). Everything it shows lives in its bar layer, a child; it
// holds no other object.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

class MiniGameImageLabelSprite;
namespace engine {
class Scene;
}  // namespace engine

class MiniGameCommomBgLayer : public engine::Layer {
 public:
  // Shows the banner. The caller adds the bar to the game's scene at z 3.
  static MiniGameCommomBgLayer* creatUILayer(bool showTimer, int seconds);
  static engine::Scene* scene();  // an empty scene
  bool init() override;

  // Stored now, drawn at the bar's next update. A negative value leaves its digits as they are.
  void getScoreAndTimer(int seconds, int score);
  void update(float dt) override;

  // The pause button: stops the effects (not the music) and pushes the pause screen.
  void Pause(engine::Ref* sender);

  // --- For tests and games ---
  MiniGameImageLabelSprite* getClockDigits() const { return clockDigits_; }
  MiniGameImageLabelSprite* getScoreDigits() const { return scoreDigits_; }
  MiniGameImageLabelSprite* getTargetDigits() const { return targetDigits_; }

  bool isPaused = false;  // set by the pause button; the Fishing game reads and clears it

 private:
  void showIfChanged(MiniGameImageLabelSprite* digits, int& shown, int value);

  engine::Size design_;
  engine::Layer* barLayer_ = nullptr;  // child
  bool showTimer_ = false;
  int lastBeep_ = 11;  // the clock value at the last beep; the first beep is at 10
  MiniGameImageLabelSprite* clockDigits_ = nullptr;  // in the bar layer, with the clock only
  int seconds_ = 0;
  int shownSeconds_ = 0;                             // what the clock digits show
  MiniGameImageLabelSprite* scoreDigits_ = nullptr;  // in the bar layer
  int score_ = 0;
  int shownScore_ = 0;                                // what the score digits show
  MiniGameImageLabelSprite* targetDigits_ = nullptr;  // in the bar layer, challenge only
};
