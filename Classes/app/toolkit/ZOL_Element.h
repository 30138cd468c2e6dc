// One treatment problem drawn on a client's body picture (a dirt mark, a stain, a long nail...).
// Its show flag says whether the problem is still there; the treatment scene clears it once a
// tool has treated it. Owned by its parent like any sprite; the fade tick belongs to the sprite
// and ends with it (removal with clean-up stops it).
#pragma once

#include "engine/scene/Sprite.h"

class ZOL_Element : public engine::Sprite {
 public:
  // Null (logged) when the picture cannot be loaded; show true, haveChild false on success.
  static ZOL_Element* spriteWithFileName(const char* file);
  ZOL_Element() = default;  // public for the two-phase factory; use spriteWithFileName

  // --- State ---
  void setShow(bool show) { show_ = show; }
  bool getShow() const { return show_; }
  void setHaveChild(bool haveChild) { haveChild_ = haveChild; }
  bool getHaveChild() const { return haveChild_; }

  // --- Fading away ---
  // Lowers the opacity by 1 every 0.01 s tick (at most one a frame); the first tick that finds
  // it at 0 removes the sprite from its parent with clean-up.
  void startFadeout();
  // Stops the tick; the opacity stays where it got to.
  void pauseFadeout();
  void reduceOpacity(float dt);

 private:
  bool show_ = true;        // the problem is still there
  bool haveChild_ = false;  // stored only
};
