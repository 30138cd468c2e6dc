// A scripted player of the hall road's four games: each call plays the running game from its
// start overlay to its game-over pop-up, aiming for at least `score`, reading its targets from
// the node tree (steps, platforms, balls). Every call runs frames; false when the game did not end
// within its limit.
#pragma once

namespace engine {
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class RoadGamePlayer {
 public:
  explicit RoadGamePlayer(engine::test::TestDriver& driver) : driver_(driver) {}

  bool playJumpLadder(int score);  // steps around the bombs, then onto the next one
  bool playJump(int score);        // tilts toward the nearest platform, then lets the jumper fall
  bool playBirdFly(int score);     // hovers at mid-height until the clock runs out, then lands
  bool playBreakOut(int score);    // keeps the paddle under the lowest ball, then lets it go

 private:
  engine::test::TestDriver& driver_;
};
