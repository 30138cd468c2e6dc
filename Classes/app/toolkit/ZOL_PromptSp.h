// A hint picture over a treatment target: a blinking arrow, or a finger that shows a gesture
// between two points of its parent. Both animations run forever; the scene ends them by removing
// the sprite or stopping its actions. Owned by its parent like any sprite.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

class ZOL_PromptSp : public engine::Sprite {
 public:
  // Null (logged) when the picture cannot be loaded; show true on success.
  static ZOL_PromptSp* spriteWithFileName(const char* file);
  ZOL_PromptSp() = default;  // public for the two-phase factory; use spriteWithFileName

  // --- Animations (forever) ---
  // Fade in 0.3 s, hold 0.1 s, fade out 0.5 s, hold 0.1 s: a 1.0 s cycle.
  void promptPlayBlinkAnimation();
  // Anchors the picture at its top-left (the fingertip), then each 0.75 s cycle leans it -15
  // degrees, slides it to `a` and snaps it upright to `b`; points are in the parent's space.
  void promptPlayMoveAnimaton(const engine::Vec2& a, const engine::Vec2& b);

  // --- Plain setters ---
  void setPromptPoint(const engine::Vec2& point) { setPosition(point); }
  void setShow(bool show) { show_ = show; }
  bool getShow() const { return show_; }

 private:
  bool show_ = true;  // stored only
};
