// A scripted player of the brick breaker, played as a person sliding a finger would. The paddle
// cannot aim a ball (where a ball meets it does not change its angle), so the player keeps every
// ball it can: each frame the paddle goes under the ball about to meet it, and out from under a
// ball still rising through the paddle's height, which a second meeting would turn back down. In
// the frames no ball needs it, the paddle catches a falling pick-up, and a riding rocket is sent
// up the column of the wall with the most bricks left. Once the score asked for is made, or when
// no brick has fallen for a minute (the balls caught in a loop that meets none), it lets the balls
// go so that play ends. Every call runs frames; it holds no node beyond a call.
#pragma once

namespace engine {
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class BreakOutPlayer {
 public:
  explicit BreakOutPlayer(engine::test::TestDriver& driver) : driver_(driver) {}

  // From the running game's first frame to its game-over pop-up; false when play has not ended
  // after `frameLimit` frames.
  bool play(int score, int frameLimit);

 private:
  engine::test::TestDriver& driver_;
};
