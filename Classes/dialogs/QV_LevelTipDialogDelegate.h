// Kept by the level-tip dialog and never told anything; it declares no operation. Holds nothing.
#pragma once

class QV_LevelTipDialogDelegate {
 protected:
  ~QV_LevelTipDialogDelegate() = default;  // never deleted through this interface
};
