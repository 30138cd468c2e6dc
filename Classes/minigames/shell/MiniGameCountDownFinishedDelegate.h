// Told by the countdown overlay, after its GO picture. Holds nothing; the reporter keeps a plain pointer and
// never deletes it.
#pragma once

class MiniGameCountDownFinishedDelegate {
 public:
  virtual void goStart() = 0;

 protected:
  ~MiniGameCountDownFinishedDelegate() = default;  // never deleted through this interface
};
