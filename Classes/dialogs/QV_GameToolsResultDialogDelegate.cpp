#include "dialogs/QV_GameToolsResultDialogDelegate.h"

// Interface only: its table is all it installs.
