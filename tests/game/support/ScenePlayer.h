// A scripted player for scene tests: one finger that grabs a tool, brings it onto world points and
// lets go, and a clock that runs frames until something holds. Every finger call runs one frame,
// as the driver's input calls do. It neither owns nor retains the nodes it is given.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class ScenePlayer {
 public:
  explicit ScenePlayer(engine::test::TestDriver& driver) : driver_(driver) {}

  // --- The finger ---
  void grab(const engine::Node* tool);     // down at the tool's world centre
  void grabAt(const engine::Vec2& world);  // down at a world point (a tool half off-screen)
  // One move that puts `held`'s anchor on `world`.
  void bringTo(const engine::Node* held, const engine::Vec2& world);
  // One move that carries the world point `from` (a point of the held tool) onto `to`.
  void bringPointTo(const engine::Vec2& from, const engine::Vec2& to);
  void moveBy(const engine::Vec2& delta);
  void release();
  const engine::Vec2& finger() const { return finger_; }

  // --- The clock ---
  // Steps one frame at a time until `done` holds: the frames taken, or -1 after `limit`.
  int framesUntil(const std::function<bool()>& done, int limit = 1200);

  // --- The active tool ---
  // White and pulsing (something runs on it).
  static bool pulses(const engine::Node* node);
  static bool hasBurst(const engine::Node* node);  // a particle child: the activation burst
  // Expects the active tool's look on `pulsing` (the tool, or the holder that draws it): white,
  // pulsing, with its burst.
  static void expectActive(const engine::Node* pulsing);

 private:
  engine::test::TestDriver& driver_;
  engine::Vec2 finger_;
};
