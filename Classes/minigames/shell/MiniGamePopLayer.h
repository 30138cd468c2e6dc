// The modal layer under every mini-game pop-up and overlay: the toolkit's pop layer (a
// transparent full-window colour layer that swallows every touch while it and its ancestors are
// visible, self-dismissing unless told not to) laid out in the mini-game design size, and
// remembering that it was touched. Holds what the toolkit's pop layer holds, nothing more.
#pragma once

#include "app/toolkit/QZPopLayer.h"

namespace MINIGAMEUI {

// Closes a mini-game pop-up view; never deleted through this interface.
class MiniGamePopLayerCloseDelegate {
 public:
  virtual void closeView(engine::Node* node) = 0;

 protected:
  ~MiniGamePopLayerCloseDelegate() = default;
};

class MiniGamePopLayer : public QZUI::QZPopLayer, public MiniGamePopLayerCloseDelegate {
 public:
  static MiniGamePopLayer* create();
  // The shell's pop-ups' form: self-dismiss off, anchored to the window's bottom left in the
  // mini-game design size, added to `owner` (when given).
  static MiniGamePopLayer* createBlocker(engine::Node* owner);
  bool init() override;  // the touch listener, the frames in the mini-game design size

  // Claims the touch as the toolkit's layer does; the layer stays alive while the flag is set,
  // even when the touch dismissed it.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void closeView(engine::Node* node) override;

  bool isTouched = false;  // set by the first claimed touch, never cleared; read by the tap overlay

  MiniGamePopLayer() = default;  // use create()
};

}  // namespace MINIGAMEUI
