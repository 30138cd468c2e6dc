// Told by UI_Congratulations, after it has removed itself, which button closed it. Holds nothing;
// the dialog keeps a plain pointer and never deletes it.
#pragma once

class UI_CongratulationsDelegate {
 public:
  virtual void okCongratulationsAlert() = 0;
  virtual void closeCongratulationsAlert() = 0;

 protected:
  ~UI_CongratulationsDelegate() = default;  // never deleted through this interface
};
