// Told by the tool notebook when it is closed after an opening on completion. Holds nothing; the
// notebook keeps a plain pointer to its delegate and never deletes it.
#pragma once

class QV_GameToolsResultDialogDelegate {
 public:
  virtual void onAllToolsHavedUsed() = 0;

 protected:
  ~QV_GameToolsResultDialogDelegate() = default;  // never deleted through this interface
};
