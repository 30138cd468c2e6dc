/*
 * Starts with no game chosen, practice mode and a target of 0.
 */
#include "minigames/shell/ShellGlobals.h"

int globle_GameId = -1;
bool isMiniGamePractice = true;
int targetScore = 0;
