// A scripted player of the hand spa (level 5): finds the nine tools by their desk pictures and
// drags each onto the targets the node tree shows (drop point, bubbles, stains, nails, polish,
// hangnails), asks for and watches the lotion's video when it is locked, smears the two blobs and
// waits out the balloons into the result scene. The whole-step calls check nothing but their own
// progress; the slices under them are there for tests that check between the moves.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "game/support/TreatmentPlayer.h"

class ZOL_HandSpaScene;
namespace engine {
class Node;
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class HandPlayer : public TreatmentPlayer {
 public:
  explicit HandPlayer(engine::test::TestDriver& driver);

  // Finds the running hand scene and its tools: at its entry, before any tool changes its look.
  // Null (the tools cleared) without a hand scene or when a tool is not at its desk picture.
  ZOL_HandSpaScene* attach();
  ZOL_HandSpaScene* scene() const { return hand_; }

  // Finds (attach) and plays the running hand scene from its entry through every step to the
  // balloons' end, until the result scene (ZOL_DisplayScene) runs. A locked lotion is unlocked by
  // a watched video. False (with a failure naming the step that stalled) when it does not get there.
  bool playToResult();

  // --- Whole steps: each from its tool's turn until the next tool's turn ---
  bool playSoap();
  bool playShower();
  bool playMilk();
  bool playTowel();
  bool playClipper();  // until the third desk page has come in
  bool playRemover();
  bool playPolish();
  bool playHangnails();
  bool unlockLotion();  // a tap on the locked lotion asks for the video, which is then watched
  bool playLotion();    // both blobs dropped and smeared, until the balloons rise

  // --- Slices ---
  // A touch where the tool shows on screen, with no frame after it; its place is kept as home.
  void take(int step);
  // One move that carries the held tool's working point (the shower's nozzle, else its anchor)
  // onto `world`.
  void bringOnto(const engine::Vec2& world);
  // Frames until the tool last picked up rests at its home again, or -1.
  int framesUntilHome(int limit = 1200);
  engine::Vec2 dropPoint() const;  // where the soap, the bowl and the lotion are brought
  engine::Vec2 nozzle() const;     // the shower's, in the world
  // Drops the tool of `step` on each target's centre in turn, back home after each (the last
  // clipper cut starts the page change instead of a glide home).
  bool treatEach(int step, const std::vector<engine::Node*>& targets);
  bool dropLotion();
  bool smear(int blob);  // the finger touches down on the waiting blob and moves in it

 private:
  ZOL_HandSpaScene* hand_ = nullptr;
  int held_ = -1;
  engine::Vec2 home_;
};
