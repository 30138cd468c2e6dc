// Told by the level banner once it has gone. Holds nothing; the banner keeps a plain pointer and
// never deletes it.
#pragma once

class VQSimpleLevelUpDialogDelegate {
 public:
  virtual void removeSimpleLevelUpAlert() = 0;

 protected:
  ~VQSimpleLevelUpDialogDelegate() = default;  // never deleted through this interface
};
