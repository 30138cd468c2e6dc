// A scripted player of the hall road's four games, each played as a person would from its start
// overlay to its game-over pop-up, aiming for at least `score` and reading what it aims at from the
// node tree: JumpLadder here, the other three by their own players (JumpPlayer, BirdFlyPlayer,
// BreakOutPlayer). And a stop's challenge played from its rules screen to a passed result, with a
// bounded number of games through the failed result's restart. Every call runs frames; false when
// the game did not end within its limit.
#pragma once

#include <vector>

namespace engine {
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class RoadGamePlayer {
 public:
  // Frames a game may take before its player gives up: no road game plays this long.
  static constexpr int kFrameLimit = 60 * 600;

  explicit RoadGamePlayer(engine::test::TestDriver& driver) : driver_(driver) {}

  // Onto the next step, or over it when that is a bomb, or onto it when the step after is one;
  // two steps a press otherwise. Once the score is made, onto the next bomb.
  bool playJumpLadder(int score);
  bool playJump(int score);      // JumpPlayer
  bool playBirdFly(int score);   // BirdFlyPlayer
  bool playBreakOut(int score);  // BreakOutPlayer
  // The running game of a stop (1 JumpLadder, 2 Jump, 3 BirdFly, 4 brick breaker).
  bool playStopGame(int stop, int score);

  // One stop's challenge, from its rules screen to its result screen.
  struct Challenge {
    bool won = false;
    std::vector<int> scores;  // each game's, in order
    std::vector<int> frames;  // each game's frames, from its start to its game-over OK
  };
  // Presses the rules screen's start, plays the stop's game for `targetScore`, presses the
  // game-over OK; a failed result's restart plays again, `tries` games in all. It stops on the
  // result screen: passed (its done button up) or the last failure (quit and restart up).
  Challenge playChallenge(int stop, int tries);

 private:
  engine::test::TestDriver& driver_;
};
