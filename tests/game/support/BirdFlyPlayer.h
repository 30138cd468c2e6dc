// A scripted player of BirdFly, played as a person holding and lifting a finger would: every few
// frames it tries a row of heights for the bird to keep, plays each forward on a copy of what is
// ahead (the bird's climb and fall, the balloons' drift, the hit tests of the game), and keeps
// the height whose course picks up the most time: hearts and time balloons taken, the balloon
// that steals time and the storm clouds left alone, the ground not met. The finger then goes down
// while the bird would sink below that height and up above it. Once the score asked for is made
// it lets the bird land. Every call runs frames; it holds no node beyond a call.
#pragma once

namespace engine {
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class BirdFlyGameLayer;

class BirdFlyPlayer {
 public:
  explicit BirdFlyPlayer(engine::test::TestDriver& driver) : driver_(driver) {}

  // From the running game's tap-to-start overlay to its game-over pop-up; false when play has not
  // ended after `frameLimit` frames.
  bool play(int score, int frameLimit);

  // The height whose course over the next frames is worth the most.
  static float chooseHeight(const BirdFlyGameLayer& world);

 private:
  engine::test::TestDriver& driver_;
};
