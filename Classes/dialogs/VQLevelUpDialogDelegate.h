// Told by the level-up dialog once it has gone: whether the level was raised. Holds nothing; the
// dialog keeps a plain pointer and never deletes it.
#pragma once

class VQLevelUpDialogDelegate {
 public:
  virtual void doneLevelUpAlert() = 0;
  virtual void closeLevelUpAlert() = 0;

 protected:
  ~VQLevelUpDialogDelegate() = default;  // never deleted through this interface
};
