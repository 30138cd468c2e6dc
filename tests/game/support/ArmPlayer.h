// A scripted player of the arm treatment (level 6): finds the nine tools by their desk pictures and
// drags each one's working point (a shower's nozzle, else its anchor) onto the problems the node
// tree shows (wisps, foam, drops, hair, pimples, dead skin, mask pieces), asks for and watches the
// mask brush's video when it is locked, and waits out the balloons into the result scene. The
// whole-step calls check nothing but their own progress; the slices under them are there for
// tests that check between the moves.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "game/support/TreatmentPlayer.h"

class ZOL_ArmSpaScene;
namespace engine {
class Node;
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class ArmPlayer : public TreatmentPlayer {
 public:
  explicit ArmPlayer(engine::test::TestDriver& driver);

  // Finds the running arm scene and its tools: at its entry, before any tool changes its look.
  // Null (the tools cleared) without an arm scene or when a tool is not at its desk picture.
  ZOL_ArmSpaScene* attach();
  ZOL_ArmSpaScene* scene() const { return arm_; }

  // Finds (attach) and plays the running arm scene from its entry through every step to the
  // balloons' end, until the result scene (ZOL_DisplayScene) runs. A locked mask brush is unlocked by
  // a watched video. False (with a failure naming the step that stalled) when it does not get there.
  bool playToResult();

  // --- Whole steps: each from its tool's turn until the next tool's turn ---
  bool playSoap();  // until the shower has glided in
  bool playShower();
  bool playTowel();
  bool playRazor();
  bool playPimples();  // until the second desk page has come in
  bool playDeadSkin();
  bool unlockBrush();  // a tap on the locked mask bowl asks for the video, which is then watched
  bool playBrush();    // until the second shower has glided in
  bool playShower2();
  bool playPerfume();  // until the balloons rise

  // --- Slices ---
  // Picks the tool up where it shows on screen and carries its working point onto each point in
  // turn; lets go when asked.
  void drag(int step, const std::vector<engine::Vec2>& points, bool release);
  void bringHitPointTo(int step, const engine::Vec2& world);
  engine::Vec2 grabPoint(int step) const;  // on the tool and on screen (the showers rest on the edge)
  engine::Vec2 hitPoint(int step) const;
  bool atDesk(int step) const;  // at its desk place
  // Where the second shower's nozzle reaches over `piece` (it is held under y 442).
  static engine::Vec2 reachable(const engine::Node* piece);
  // Each target in turn with the tool of `step`, back at the desk and still after each.
  bool treatEach(int step, const std::vector<engine::Node*>& targets);

 private:
  bool restsAtDesk(int step) const;

  ZOL_ArmSpaScene* arm_ = nullptr;
};
