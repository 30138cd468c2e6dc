// The practice result over the finished game: the score and the best score on a panel over a
// dimmed screen, and done, which once the screen is ready pops the game back to the catalogue
// page; with a prize current and the target reached, done opens the prize box in its place. The
// coins are handed over but credited by no button.
#pragma once

#include "minigames/shell/ResultScreenFrame.h"

namespace engine {
class MenuItem;
}  // namespace engine

class MiniGameResult : public ResultScreenFrame {
 public:
  // A scene node holding the result at z 0; the game adds it to its scene at z 10.
  static engine::Node* scene(int score, int coins, int best);
  static MiniGameResult* create();
  bool initResultLayer() override;

  // --- Buttons (only Quit is bound: the done button) ---
  void Quit(engine::Ref* sender);
  void Restart(engine::Ref* sender);
  void QuitAndLevelUp(engine::Ref* sender);
  void upLoadData();    // the credit step: getCoin and StoreKeys::kCoins
  void initGameOver();  // a "game over" picture animation

  engine::MenuItem* getDoneButton() const { return done_; }

 private:
  engine::MenuItem* done_ = nullptr;  // on the panel
};
