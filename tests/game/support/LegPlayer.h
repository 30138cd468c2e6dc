// A scripted player of the leg treatment (ZOL_LegSpaScene, level 1): the soap's two zones, the
// first shower pass, the towel, the five hairs each pulled by a shake, the hair strip, then the
// ointment, band-aid, mask brush, the second shower pass and the perfume (unlocked by a watched
// video when it is locked) up to the result scene. Targets come from the scene's tools, prompts and
// problem lists; each step waits on the scene's own state (a tool switched on, a step no longer
// busy) rather than on fixed times, and false means a test failure naming the step that stalled.
#pragma once

#include "game/support/TreatmentPlayer.h"

class ZOL_LegSpaScene;

class LegPlayer : public TreatmentPlayer {
 public:
  explicit LegPlayer(engine::test::TestDriver& driver);
  // The test's own finger, for tests that mix their moves with the player's.
  LegPlayer(engine::test::TestDriver& driver, ScenePlayer& finger);

  // Plays the running leg scene from its entry through every step to the balloons' end, until
  // the result scene (ZOL_DisplayScene) is the running scene.
  bool playToResult();

  // --- Steps, on the running leg scene ---
  bool rubSoap(int slot);  // zone 1 or 2, until the soap is home (after zone 2, the shower comes)
  bool grabShower();       // once it can be taken: down in its hit rectangle
  bool playToTheTowel();   // both zones and the first shower pass: the towel is active
  bool wipeDrops();        // one drag over the three drops: the tweezers are active
  bool pullHair(int i);    // grip, the shake pop-up, one pull, until the hair is gone
  // Once the tool of `step` can be taken: onto the target's centre and let go, until the step is
  // no longer busy and the tool rests.
  bool useOn(int step, engine::Node* target);
  bool playFirstPage();              // up to the second page's ointment
  bool playSecondPageToTheShower();  // ointment, band-aid, mask brush, shower pass 2: the perfume's turn
  bool unlockPerfume();              // a watched video when it is locked; until it can be taken
  bool sprayPerfume();               // onto its arrow on the leg, then until the result scene

 private:
  bool found();  // the running leg scene into s_, or a failure

  ZOL_LegSpaScene* s_ = nullptr;
};
