// What the scripted players of the six treatments share: one finger (its own, or a test's that
// mixes its own moves with the player's), waits on the scene's state that fail the running test
// naming the step that stalled, the tools found at the entry by their desk pictures, the watched
// video, the wait for the result scene and whether a tool is at rest or at its desk place. The
// finger's calls and the waits run frames. It neither owns nor retains the nodes it is given.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/testing/TestDriver.h"
#include "game/support/ScenePlayer.h"

class TreatmentScene;
class VQTouchableSprite;
namespace engine {
class Node;
}  // namespace engine

class TreatmentPlayer {
 public:
  TreatmentPlayer(const TreatmentPlayer&) = delete;
  TreatmentPlayer& operator=(const TreatmentPlayer&) = delete;

  ScenePlayer& finger() { return finger_; }

  // --- The finger, each call followed by one frame so the scene has reacted ---
  void pickUp(const engine::Node* tool);  // at its world centre
  // At the centre of its hit rectangle: a tool whose picture lies mostly off-screen.
  void pickUpByHitRect(VQTouchableSprite* tool);
  void bring(const engine::Node* held, const engine::Vec2& world);  // its anchor onto `world`
  void release();
  // Picked up, its anchor brought onto `world`, let go: three frames.
  void useAt(const engine::Node* tool, const engine::Vec2& world);

  // The finger's clock: the frames until `done` holds (at least one), or -1 after `limit`.
  int framesUntil(const std::function<bool()>& done, int limit = 1200) {
    return finger_.framesUntil(done, limit);
  }
  // The tool of `step`: among those kept at the entry (keepTools) when there are, else the running
  // treatment scene's; null for a step without one.
  VQTouchableSprite* tool(int step) const;

 protected:
  // `who` names the player in failure messages.
  TreatmentPlayer(engine::test::TestDriver& driver, const char* who);
  TreatmentPlayer(engine::test::TestDriver& driver, ScenePlayer& finger, const char* who);
  ~TreatmentPlayer();

  // Runs frames until `done` holds (none when it holds already); after `limit` frames a test
  // failure saying that `step` stalled, and false.
  bool await(const std::string& step, const std::function<bool()>& done, int limit = 600);
  // As await, first failing naming `step` when no scene of class Level runs.
  template <class Level>
  bool awaitIn(const std::string& step, const std::function<bool()>& done, int limit = 600) {
    return driver_.findByClass<Level>() != nullptr ? await(step, done, limit) : noScene(step);
  }
  // Until `tool` takes the touch again (its turn has come, or its work is over).
  bool awaitTouchable(const VQTouchableSprite* tool, const std::string& step, int limit = 600);
  bool stalled(const std::string& step);  // the failure saying that `step` stalled; false
  bool fail(const std::string& what);     // a failure naming the player and `what`; false
  bool noScene(const std::string& at);    // no scene of the level ran at the step `at`; false
  bool missing(const std::string& at);    // nothing to play on at the step `at`; false
  // The video a tap on the locked tool asked for, watched, and the frame that hands its end on.
  // With the desktop stand-in as the Java side, its video plays on its own thread and reports its
  // end itself while no frame runs; with any other side the report is given here.
  void watchVideo();
  // A tap on the locked tool (at its world centre), which asks the Java side for the rewarded
  // video, and the video watched.
  void unlockByVideo(const engine::Node* lockedTool);
  // Until the result scene (ZOL_DisplayScene) runs; the balloons take about five seconds.
  bool awaitResultScene(const std::string& step);
  // Keeps `found` (the tools in step order) when none is null; else keeps none (false).
  bool keepTools(std::vector<VQTouchableSprite*> found);

  // A copy of a scene's list, to walk while the moves take items off it.
  static std::vector<engine::Node*> copyOf(const engine::RefVector<engine::Node>& list) {
    return {list.begin(), list.end()};
  }
  // Not moving: no action runs on it (its work and its glide home are over).
  static bool atRest(const engine::Node* node);
  // The tool of `step` stands within `within` points of where its set-up rests it on the desk (its
  // desk position and rest offset); false without a scene or a tool.
  static bool atDeskPlace(const TreatmentScene* scene, int step, float within = 0.5f);

  engine::test::TestDriver& driver_;

 private:
  std::unique_ptr<ScenePlayer> own_;  // null when the finger is the caller's
  ScenePlayer& finger_;
  const char* who_;
  std::vector<VQTouchableSprite*> tools_;  // in step order
};
