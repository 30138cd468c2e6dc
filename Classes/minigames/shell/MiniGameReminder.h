// Stand-in for the rules screen of the game globle_GameId until the mini-game shell lands: a
// scene with the page's name and a way back (a tap or the back key pops it). The scene owns it.
#pragma once

#include "minigames/shell/StandInPage.h"

class MiniGameReminder : public StandInPage {
 public:
  static engine::Scene* scene(int unused);
  static MiniGameReminder* create();
  bool init() override;
};
