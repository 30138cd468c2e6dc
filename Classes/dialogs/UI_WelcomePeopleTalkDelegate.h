// Told once when the second welcome talk closes. Holds nothing; the talk keeps a plain pointer
// and never deletes it.
#pragma once

class UI_WelcomePeopleTalkDelegate {
 public:
  virtual void closeLevelTipAlert() = 0;

 protected:
  ~UI_WelcomePeopleTalkDelegate() = default;  // never deleted through this interface
};
