// The home-screen shortcut prompt's singleton. For now it only counts the offers made to it; the
// full class counts them in the key-value store, opens its dialog on the notification node on
// every fifth offer (at once when forced) and remembers when the shortcut was added.
// Created on first use, never destroyed.
#pragma once

class QZAddShortcut {
 public:
  static QZAddShortcut* getInstance();

  // One offer; `force` is true for the shortcut button, false for the application's offers.
  void showDialog(bool force);

  int offerCount() const { return offers_; }

 private:
  QZAddShortcut() = default;

  int offers_ = 0;
};
