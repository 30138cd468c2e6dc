// What the scripted players of the after-use treatments share: one finger (its own, or a test's
// that mixes its own moves with the player's), waits on the scene's state that fail the running
// test naming the step that stalled, the watched video and the wait for the result scene. Every
// call runs frames. It neither owns nor retains the nodes it is given.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "game/support/ScenePlayer.h"

class VQTouchableSprite;
namespace engine {
class Node;
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class AfterUseScenePlayer {
 public:
  AfterUseScenePlayer(const AfterUseScenePlayer&) = delete;
  AfterUseScenePlayer& operator=(const AfterUseScenePlayer&) = delete;

  ScenePlayer& hand() { return hand_; }

  // --- The finger, one frame each ---
  void pickUp(const engine::Node* tool);  // at its world centre
  // At the centre of its hit rectangle: a tool whose picture lies mostly off-screen.
  void pickUpByHitRect(VQTouchableSprite* tool);
  void bring(const engine::Node* held, const engine::Vec2& world);  // its anchor onto `world`
  void release();
  // Picked up, its anchor brought onto `world`, let go: three frames.
  void useAt(const engine::Node* tool, const engine::Vec2& world);

 protected:
  // `who` names the player in failure messages.
  AfterUseScenePlayer(engine::test::TestDriver& driver, const char* who);
  AfterUseScenePlayer(engine::test::TestDriver& driver, ScenePlayer& hand, const char* who);
  ~AfterUseScenePlayer();

  // Runs frames until `done` holds (none when it holds already); after `limit` frames a test
  // failure saying that `step` stalled, and false.
  bool await(const std::string& step, const std::function<bool()>& done, int limit = 600);
  bool fail(const std::string& step);  // the failure of `step`; false
  // The Java side's report of a watched video for the locked tool, and the frame that hands it on.
  void watchVideo();
  // Until the result scene runs (the balloons take about five seconds).
  bool awaitResultScene(const std::string& step);
  // Not moving: no action runs on it (its work and its glide home are over).
  static bool atRest(const engine::Node* node);

  engine::test::TestDriver& driver_;

 private:
  std::unique_ptr<ScenePlayer> own_;  // null when the finger is the caller's
  ScenePlayer& hand_;
  const char* who_;
};
