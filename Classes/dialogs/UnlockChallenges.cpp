/*
 * Finds a challenge in paired tables, where the same index gives the game id and its target score.
 */
#include "dialogs/UnlockChallenges.h"

const int MinigameTargetScores_stage[4] = {40, 1500, 40, 1500};
const int MinigameTargetScores_tool[6] = {10, 500, 30, 50, 20, 40};

namespace {
const int kStageGames[4] = {4, 2, 4, 2};       // BreakOut, BirdFly
const int kToolGames[6] = {1, 2, 1, 4, 5, 6};  // JumpLadder, BirdFly, BreakOut, Fishing, FindDiff
}  // namespace

// Stage 4 uses index 1: game 2, target 1500. On false, `out` is left unchanged.
bool UnlockChallenges::forStage(int stage, Challenge& out) {
  if (stage < kFirstStage || stage > kLastStage) return false;
  out.gameId = kStageGames[stage - kFirstStage];
  out.target = MinigameTargetScores_stage[stage - kFirstStage];
  return true;
}

// Tool 3 uses index 2: game 1, target 30.
bool UnlockChallenges::forTool(int tool, Challenge& out) {
  if (tool < 1 || tool > kToolCount) return false;
  out.gameId = kToolGames[tool - 1];
  out.target = MinigameTargetScores_tool[tool - 1];
  return true;
}
