#include "app/services/QZAddShortcut.h"

QZAddShortcut* QZAddShortcut::getInstance() {
  static QZAddShortcut* instance = new QZAddShortcut();
  return instance;
}

void QZAddShortcut::showDialog(bool /*force*/) { ++offers_; }
