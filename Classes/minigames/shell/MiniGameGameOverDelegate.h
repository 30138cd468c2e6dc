// Told by the game-over pop-up's OK button, before the pop-up closes. Holds nothing; the reporter keeps a
// plain pointer and never deletes it.
#pragma once

class MiniGameGameOverDelegate {
 public:
  virtual void ToResult() = 0;

 protected:
  ~MiniGameGameOverDelegate() = default;  // never deleted through this interface
};
