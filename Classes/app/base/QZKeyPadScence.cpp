#include "app/base/QZKeyPadScence.h"

#include "app/bridge/QKJni.h"

bool QZKeyPadScence::init() {
  if (!engine::Layer::init()) return false;
  // The keyboard switch is what reports key presses; the keypad switch only reports releases.
  setKeyboardEnabled(true);
  return true;
}

void QZKeyPadScence::onKeyPressed(engine::KeyCode key, engine::Event* /*event*/) {
  if (key == engine::KeyCode::Back) showExitConfirmDlgJNI();
}
