// What the players of the desk treatments share: one finger with its clock, the tools found at
// the scene's entry in step order, the locked tool's video reported as watched, the wait for the
// result scene, and the failure that names the step that stalled.
#pragma once

#include <functional>
#include <vector>

#include "game/support/ScenePlayer.h"

class VQTouchableSprite;
namespace engine {
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class DeskToolPlayer {
 public:
  VQTouchableSprite* tool(int step) const;  // null for a step without a tool found
  ScenePlayer& finger() { return finger_; }
  void release() { finger_.release(); }
  int framesUntil(const std::function<bool()>& done, int limit = 1200) {
    return finger_.framesUntil(done, limit);
  }

  // The Java side reports the locked tool's video as watched; the notice comes a frame later.
  void watchVideo();
  // Frames until the result scene (ZOL_DisplayScene) runs; false, naming the balloons, when not.
  bool waitForResult();

 protected:
  // `treatment` names the scene in the failures.
  DeskToolPlayer(engine::test::TestDriver& driver, const char* treatment)
      : driver_(driver), finger_(driver), treatment_(treatment) {}
  bool stalled(const char* step);  // always false
  // Keeps the tools found when every step has one; else clears them (false).
  bool keepToolsIfAllFound();

  engine::test::TestDriver& driver_;
  ScenePlayer finger_;
  std::vector<VQTouchableSprite*> tools_;  // in step order

 private:
  const char* treatment_;
};
