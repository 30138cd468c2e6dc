#include "dialogs/QV_ToolPurchaseDelegate.h"

// Interface only: its table is all it installs.
