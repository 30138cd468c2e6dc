#include "dialogs/QV_CongratulationsDelegate.h"

// Interface only: its table is all it installs.
