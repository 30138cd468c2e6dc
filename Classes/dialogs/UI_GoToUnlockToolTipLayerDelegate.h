// Told by the tool-unlock tip layer once the tool is unlocked, with the node the layer was opened
// for, just before the layer removes itself. Recording the unlock is the delegate's.
#pragma once

namespace engine {
class Node;
}

class UI_GoToUnlockToolTipLayerDelegate {
 public:
  virtual void onToolUnlockSucceeded(engine::Node* target) = 0;

 protected:
  ~UI_GoToUnlockToolTipLayerDelegate() = default;  // never deleted through this interface
};
