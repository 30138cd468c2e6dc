#include "minigames/shell/MiniGameScrollViewDelegate.h"

// Interface only: its table is all it installs.
