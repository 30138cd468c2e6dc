// What the practice and the challenge result screens share: the banner off, a blocking pop layer,
// the game id copied from globle_GameId, the score, coins, best score and passed (score reaches
// targetScore) as handed over, and the ready counter that times the practice exits. Each screen
// lays out its own panel in initResultLayer. The pop layer and the digits are children.
#pragma once

#include "engine/widgets/Layer.h"
#include "state/ShellGlobals.h"

class MiniGameImageLabelSprite;
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI
namespace engine {
class Sprite;
}  // namespace engine

class ResultScreenFrame : public engine::Layer {
 public:
  bool init() override;
  void update(float dt) override;  // the ready counter
  virtual bool initResultLayer() = 0;

  // --- As handed over ---
  int getGameId() const { return gameId_; }
  int getScore() const { return score_; }
  int getCoins() const { return coins_; }
  int getBestScore() const { return best_; }
  bool isPassed() const { return passed_; }
  // The counter first reaches 31 on the 32nd update, about half a second after opening.
  bool isReady() const { return ready_ == 1 && frames_ >= 31; }
  int getFrameCount() const { return frames_; }

 protected:
  // A new scene node holding `layer` at z 0, given the result and laid out; null on failure.
  static engine::Node* hold(ResultScreenFrame* layer, int score, int coins, int best);
  void click();  // the buttons' sound
  // Digits of `family` (UICommon folder) showing `value`, centred, placed on `panel` at a share
  // of its size.
  MiniGameImageLabelSprite* numberOn(engine::Node* panel, const char* family, int value, float x, float y);
  // The panel's entrance: from 0.3 to full size in 0.3 s.
  static void popIn(engine::Node* panel);

  engine::Sprite* picture_ = nullptr;  // the unused game-over animation's picture
  int gameId_ = globle_GameId;
  int score_ = 0;
  int coins_ = 0;
  int best_ = 0;
  bool passed_ = false;
  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;  // child
  MiniGameImageLabelSprite* scoreDigits_ = nullptr;   // on the panel
  MiniGameImageLabelSprite* targetDigits_ = nullptr;  // on the panel
  MiniGameImageLabelSprite* bestDigits_ = nullptr;    // on the panel
  bool leaving_ = false;  // an exit was taken; the scene change follows in the scene step

 private:
  int ready_ = 0;
  int frames_ = 0;
};
