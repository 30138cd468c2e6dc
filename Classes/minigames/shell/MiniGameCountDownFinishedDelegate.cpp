#include "minigames/shell/MiniGameCountDownFinishedDelegate.h"

// Interface only: its table is all it installs.
