// A scripted player of the jump game, played as a person tilting the phone would: every frame it
// reads the jumper and the platforms from the world layer, works out on the jumper's course
// (gravity only, no platform met) which platforms it can still meet within the tilt's 15 units a
// frame, across the wrap at the window's edges, and steers toward the one that lifts it highest.
// Once the score asked for is reached it steers clear of the platforms so that the fall ends play.
// Every call runs frames; it holds no node beyond a call.
#pragma once

namespace engine {
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class JumpGameLayer;

class JumpPlayer {
 public:
  explicit JumpPlayer(engine::test::TestDriver& driver) : driver_(driver) {}

  // From the running game's tap-to-start overlay to its game-over pop-up; false when play has not
  // ended after `frameLimit` frames.
  bool play(int score, int frameLimit);

  // The tilt (accelerometer x) toward the platform that lifts the jumper highest; 0 when none
  // can be met.
  static double climbTilt(const JumpGameLayer& world);
  // The tilt that meets no platform on the jumper's course, or the one that meets the fewest.
  static double avoidTilt(const JumpGameLayer& world);

 private:
  engine::test::TestDriver& driver_;
};
