// What the scripted treatment players share: frames until a turn is over, with a test failure
// naming the level and the turn when it stalls, and whether a tool stands at its desk place.
#pragma once

#include <functional>

class ScenePlayer;
class TreatmentScene;

class TreatmentTurns {
 public:
  TreatmentTurns(ScenePlayer& finger, const char* level) : finger_(finger), level_(level) {}

  // True at once when `done` holds, else after the frame it first does; false with a failure
  // after `limit` frames.
  bool until(const char* what, const std::function<bool()>& done, int limit = 600);
  // A failure saying the turn `what` found no scene of its level running; false.
  bool noScene(const char* what);
  // A failure saying the turn `what` found nothing to play on; false.
  bool missing(const char* what);
  // The tool of `step` stands at its desk place (its set-up's desk position and rest offset).
  static bool atRest(const TreatmentScene* scene, int step);

 private:
  ScenePlayer& finger_;
  const char* level_;
};
