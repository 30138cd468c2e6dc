// A scripted player of the back treatment (ZOL_BackSpaScene, level 2): the brush on the four
// quarters, the shower, the towel, the wax strip's four tufts, the pimples, then the UV lamp, the
// six hot stones laid down the spine and gathered into the plate, and the olive oil (unlocked by a
// watched video when it is locked) poured and massaged in, up to the result scene. Targets come
// from the scene's tools, markers, prompts and problem lists; each step waits on the scene's own
// state rather than on fixed times, and false means a test failure naming the step that stalled.
#pragma once

#include "game/support/TreatmentPlayer.h"

class ZOL_BackSpaScene;

class BackPlayer : public TreatmentPlayer {
 public:
  explicit BackPlayer(engine::test::TestDriver& driver);
  // The test's own finger, for tests that mix their moves with the player's.
  BackPlayer(engine::test::TestDriver& driver, ScenePlayer& finger);

  // Plays the running back scene from its entry through every step to the balloons' end, until
  // the result scene (ZOL_DisplayScene) is the running scene.
  bool playToResult();

  // --- Targets of the running back scene ---
  engine::Vec2 quarterPoint(int q);  // the quarter's centre in the world
  engine::Node* marker(int i);       // stone i's marker on the desk, or null

  // --- Steps, on the running back scene ---
  bool scrubQuarter(int q);  // until the brush is home
  bool grabShower();         // once it can be taken: down in its hit rectangle
  bool rinseAll();           // over every bubble left, until the shower rests on the desk
  bool wipeAll();            // one drag over the eight drops: the wax strip is active
  bool stripAll();           // the four tufts, one drag each
  bool pimplesAll();         // the last return slides the second page in
  bool playFirstPage();      // brush to pimple tool, until the second page has arrived
  bool lampOnce();           // the sunburn, until the lamp's step is done
  // Stone i onto its marker (shown once a stone is held), until the next one may be taken (after
  // the sixth: stone 0, once the plate has come in).
  bool placeStone(int i);
  bool returnStone(int i);  // stone i into the plate, until it lies in it
  bool stonesAll();         // six down, six back, until the plate has gone
  bool unlockOil();         // a watched video when it is locked; until it can be taken
  bool pourOil();           // onto its arrow, until the massage finger waits
  bool massage();           // the tap on the finger, the massage, until the result scene

 private:
  bool found();  // the running back scene into s_, or a failure

  ZOL_BackSpaScene* s_ = nullptr;
};
