// Kept by the pause menu and never told anything; it declares no operation.
#pragma once

class UI_PauseMenuDelegate {
 protected:
  ~UI_PauseMenuDelegate() = default;  // never deleted through this interface
};
