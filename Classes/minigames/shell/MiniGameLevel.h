// The level-needed pop-up: the player level the game of globle_GameId needs, in digit pictures,
// with an OK button that removes the pop-up (the holding node stays, empty). Its own table covers
// the games 1 to 8; game 9 and any id outside the table show 0. No flow of the game opens it.
#pragma once

#include "minigames/shell/MiniGameBaseLayer.h"

class MiniGameImageLabelSprite;
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI

class MiniGameLevel : public MiniGameBaseLayer {
 public:
  // A scene node holding the pop-up at z 1, for the opener to add to the running scene.
  static engine::Node* scene();
  static MiniGameLevel* create();
  ~MiniGameLevel() override;
  bool init() override;

  void actionEndCallback(engine::Ref* sender);
  // The level the game needs: 1, 3, 5, 6, 7, 8, 9, 10 for the games 1 to 8, else 0.
  static int levelNeededBy(int gameId);

 private:
  void close();

  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;  // child
  MiniGameImageLabelSprite* levelLabel_ = nullptr;    // on the panel
};
