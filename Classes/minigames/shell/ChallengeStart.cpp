/*
 * Sets the globals before building the rules screen, which depends on them, and pushes that screen
 * instead of replacing, so the scene that was running stays beneath it on the director's stack.
 */
#include "minigames/shell/ChallengeStart.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "minigames/shell/MiniGameReminder.h"
#include "state/ShellGlobals.h"

bool ChallengeStart::start(int gameId, int target) {
  globle_GameId = gameId;
  isMiniGamePractice = false;
  targetScore = target;
  engine::Scene* rules = MiniGameReminder::scene(gameId);  // it shows the game of globle_GameId
  if (rules == nullptr) {
    engine::logError("ChallengeStart: the rules screen of game %d could not be made", gameId);
    return false;
  }
  engine::Director::getInstance()->pushScene(rules);
  return true;
}
