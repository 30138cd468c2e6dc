// Stand-in for the practice catalogue until the mini-game shell lands: a scene with the page's
// name and a way back (a tap or the back key pops it). The scene owns the page layer.
#pragma once

#include "minigames/shell/StandInPage.h"

class MiniGameMainPage : public StandInPage {
 public:
  // The int is not used; keepProp keeps the shell's prize, which no flow of the game sets.
  static engine::Scene* scene(int unused, bool keepProp);
  static MiniGameMainPage* create();
  bool init() override;
};
