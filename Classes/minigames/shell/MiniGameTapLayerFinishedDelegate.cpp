#include "minigames/shell/MiniGameTapLayerFinishedDelegate.h"

// Interface only: its table is all it installs.
