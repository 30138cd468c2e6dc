#include "minigames/shell/MiniGamePurchaseFinishedDelegate.h"

// Interface only: its table is all it installs.
