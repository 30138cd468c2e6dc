#include "minigames/shell/MiniGameGameOverDelegate.h"

// Interface only: its table is all it installs.
