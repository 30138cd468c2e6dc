// The challenges that unlock a stage (3 to 6) or a tool (1 to 6): the game id and the target
// score of each. Values outside those ranges have no challenge.
#pragma once

extern const int MinigameTargetScores_stage[4];  // stages 3..6
extern const int MinigameTargetScores_tool[6];   // tools 1..6

class UnlockChallenges {
 public:
  struct Challenge {
    int gameId = 0;
    int target = 0;
  };
  static constexpr int kFirstStage = 3;
  static constexpr int kLastStage = 6;
  static constexpr int kToolCount = 6;

  static bool forStage(int stage, Challenge& out);  // false outside 3..6
  static bool forTool(int tool, Challenge& out);    // false outside 1..6
};
