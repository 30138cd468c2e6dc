// The prize box: one to three boxes on a bar over a dimmed screen; the player picks one, it moves
// up and opens, and a winning pick shows the current prize and stores its key as true. Done,
// enabled 180 frames after the pick, pops the game's scene, and after a win the catalogue too.
// Phases, counted in frames: 0 waiting for a pick, 1 box moving (30), 2 box opening (30),
// 3 result shown (120), 4 done enabled. The pop layer, the bar and its menus are children.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "minigames/shell/MiniGameBaseLayer.h"

namespace engine {
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI

class MiniGameBoxScene : public MiniGameBaseLayer {
 public:
  static constexpr int kFirstBoxTag = 10;

  // A scene node holding the box layer at z 0; the practice result adds it to its scene at z 10.
  // A count outside 1..3 is logged and offers one box.
  static engine::Node* scene(int boxes);
  static MiniGameBoxScene* create();
  ~MiniGameBoxScene() override;
  bool init() override;  // the engine layer's set-up only: the box handles no keys
  void update(float dt) override;

  void InitBox();
  void OpenBox(engine::Ref* box);
  void DoneProcess(engine::Ref* sender);

  int getPhase() const { return phase_; }
  int getWinningTag() const { return winningTag_; }
  bool isWon() const { return won_; }
  const std::vector<engine::MenuItem*>& getBoxes() const { return boxes_; }

 private:
  void showResult();

  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;  // child
  engine::Menu* doneMenu_ = nullptr;                  // on the bar
  engine::Menu* boxMenu_ = nullptr;                   // on the bar until a pick
  engine::Sprite* chosenBox_ = nullptr;               // on the bar
  int winningTag_ = kFirstBoxTag;
  bool won_ = false;
  engine::Sprite* bar_ = nullptr;  // on the pop layer
  int phase_ = 0;
  int frames_ = 0;
  engine::Size barSize_;
  std::vector<engine::MenuItem*> boxes_;  // owned by the box menu
  int boxCount_ = 1;
};
