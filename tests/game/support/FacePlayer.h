// A scripted player of the face treatment (ZOL_FaceCleanScene): it takes each turn's tool from the
// desk onto the targets the scene's node tree shows, unlocks the toner the way a player can (the
// watched video), and runs frames only until the next turn can be played. Each turn's call starts
// where the scene waits for that turn and returns once the next one can begin; false, with a test
// failure naming the turn, when the scene did not get there. It finds the running face scene anew
// on every call and keeps no node.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "game/support/TreatmentPlayer.h"

class ZOL_FaceCleanScene;
namespace engine {
class Node;
}  // namespace engine

class FacePlayer : public TreatmentPlayer {
 public:
  explicit FacePlayer(engine::test::TestDriver& driver);
  // With a finger the test shares, so the test's own moves and the player's are one hand.
  FacePlayer(engine::test::TestDriver& driver, ScenePlayer& finger);

  // Plays the running face scene from its entry (the toner locked or not) through every turn and
  // the balloons, until the result scene (ZOL_DisplayScene) is the running scene.
  bool playToResult();

  // --- The turns, in the level's order ---
  bool cleanseAll();          // the cleanser on its three places; the shower in for its first pass
  bool rinseFoam();           // shower pass 1 over every bubble
  bool wipeAll();             // the towel over the eight drops
  bool needleAll();           // needleToLastMark, then needleHome
  bool needleToLastMark();    // held over the four spots until the last mark is in
  bool needleHome();          // let go: home and off
  bool swabAll();             // the four marks
  bool penAll();              // the two circles; the second desk page in place
  bool stripNose();           // the nose strip on, off and out for good
  bool brushAll(int step);    // kBrush1 or kBrush2 over its five pieces; the shower in again
  bool rinseMask(int which);  // shower pass 2 (mask 1) or 3 (mask 2)
  bool placeAndTap();         // one lotion placement, its blob tapped away
  bool lotionAll();           // placeAndTap until the lotion's turn is over
  bool playToTheToner();      // cleanseAll .. lotionAll
  bool unlockToner();         // the watched video when the toner is still locked
  bool sprayToner();          // held over the face; the level's end follows

  // --- Slices ---
  // Grab, one move that puts the tool's anchor on `world`, let go: three frames.
  void use(int step, const engine::Vec2& world);
  void grabShower();  // by its visible part near the nozzle
  // One shower pass over `targets`' centres, then let go.
  void showerOver(const std::vector<engine::Node*>& targets);
  // Where the toner is held to spray: the scene takes the tool's point in the body picture's
  // space and tests it against the picture's box in its holder's space. The origin without a scene.
  engine::Vec2 sprayPoint() const;

  ZOL_FaceCleanScene* scene() const;  // the running one, or null

 private:
  bool useAndWait(int step, const engine::Vec2& world, const char* what);
  // Takes the tool and holds it over the body's children tagged firstTag .. firstTag + count - 1.
  void sweep(const ZOL_FaceCleanScene* s, int step, int firstTag, int count);
  // Takes the tool onto the first of the face's arrows and lets go; false when none is left.
  bool placeOnArrow(const ZOL_FaceCleanScene* s, int step, const char* what);
};
