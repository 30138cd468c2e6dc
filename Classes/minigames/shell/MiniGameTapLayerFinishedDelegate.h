// Told by the tap-to-start overlay, on the frame after the first touch. Holds nothing; the reporter keeps a
// plain pointer and never deletes it.
#pragma once

class MiniGameTapLayerFinishedDelegate {
 public:
  virtual void goStart() = 0;

 protected:
  ~MiniGameTapLayerFinishedDelegate() = default;  // never deleted through this interface
};
