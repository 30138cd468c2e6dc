// The challenge result over the finished game: success or failure, the target, the score and the
// best score. Passed, done records the won stop (StoreKeys::stopWon, for stops 1 to 4
// only) and pops back to the scene that pushed the rules screen; failed, quit pops back and
// restart starts the same challenge anew. None waits for the ready counter.
#pragma once

#include "minigames/shell/ResultScreenFrame.h"

namespace engine {
class Menu;
}  // namespace engine

class MiniGameResultLayer : public ResultScreenFrame {
 public:
  // A scene node holding the result at z 0; the game adds it to its scene at z 10.
  static engine::Node* scene(int score, int coins, int best);
  static MiniGameResultLayer* create();
  bool initResultLayer() override;

  // --- Buttons ---
  void Done(engine::Ref* sender);     // passed only
  void Quit(engine::Ref* sender);     // failed only
  void Restart(engine::Ref* sender);  // failed only
  void upLoadData();                  // the credit step: getCoin and StoreKeys::kGems; called by nothing

  engine::Menu* getButtons() const { return buttons_; }

 private:
  engine::Menu* buttons_ = nullptr;  // on the panel
};
