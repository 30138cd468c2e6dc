// Told by the stage-unlock tip layer once the stage is unlocked, just before it removes itself.
// Holds nothing; the layer keeps a plain pointer and never deletes it.
#pragma once

class UI_GoToMiniGameTipLayerDelegate {
 public:
  virtual void onStageUnlockSucceeded() = 0;

 protected:
  ~UI_GoToMiniGameTipLayerDelegate() = default;  // never deleted through this interface
};
