// A scripted player of the foot spa (ZOL_FootSpaScene): it drags each turn's tool from the desk
// onto the targets the scene's node tree shows (dirt, foam, nails, stains, hangnails, the soak's
// drop marker, the water drops), unlocks the towel the way a player can (the watched video), and
// runs frames only until the next turn can be played. Each turn's call starts where the scene
// waits for that turn and returns once the next one can begin; false, with a test failure naming
// the turn, when the scene did not get there. It finds the running foot scene anew on every call
// and keeps no node.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "game/support/TreatmentPlayer.h"

class VQTouchableSprite;
class ZOL_Element;
class ZOL_FootSpaScene;
namespace engine {
class Node;
}  // namespace engine

class FootPlayer : public TreatmentPlayer {
 public:
  explicit FootPlayer(engine::test::TestDriver& driver);
  // With a finger the test shares, so the test's own moves and the player's are one hand.
  FootPlayer(engine::test::TestDriver& driver, ScenePlayer& finger);

  // Plays the running foot scene from its entry (the towel locked or not) through every turn and
  // the balloons, until the result scene (ZOL_DisplayScene) is the running scene.
  bool playToResult();

  // --- The turns, in the level's order ---
  bool playSoap();       // the soap over the three dirt patches
  bool playShower();     // the soaped dirt and every bubble rinsed, then let go
  bool playClipper();    // the long nails
  bool playNailWash();   // the four stains
  bool playHangnails();  // the three hangnails; the fish tank's page in place
  // kFishTank or kBucket onto the drop marker; back once the soak is over.
  bool playSoak(int step);
  bool playToTowel();  // playSoap .. the bucket; the towel's page in place
  bool unlockTowel();  // the watched video when the towel is still locked
  bool playTowel();    // over the drops; the level's end follows

  // --- Slices ---
  ZOL_FootSpaScene* scene() const;  // the running one, or null
  // Where a finger takes a tool: its holder's centre, the shower's top, a vessel's visible part
  // (it rests mostly off-screen), else its centre; the origin without a scene.
  engine::Vec2 grabPoint(int step) const;
  std::vector<ZOL_Element*> drops() const;  // the water drops on the foot, by tag

 private:
  // Each waiting target of `targets` in turn: taken, brought onto it, let go, home again.
  bool treatEach(int step, const engine::RefVector<engine::Node>& targets, const char* what);
};
