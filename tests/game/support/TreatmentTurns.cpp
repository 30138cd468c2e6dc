/*
 * Waits and failure reports for players that bring their own ScenePlayer: until() runs frames
 * through that finger, and a time-out, like the two reporters, adds a failure that starts with the
 * level's name and returns false for the caller to pass on.
 */
#include "game/support/TreatmentTurns.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/toolkit/VQTouchableSprite.h"
#include "game/support/ScenePlayer.h"
#include "treatments/frame/TreatmentScene.h"

bool TreatmentTurns::until(const char* what, const std::function<bool()>& done, int limit) {
  if (done() || finger_.framesUntil(done, limit) >= 0) return true;
  ADD_FAILURE() << level_ << ": stalled at " << what << " (" << limit << " frames)";
  return false;
}

bool TreatmentTurns::noScene(const char* what) {
  ADD_FAILURE() << level_ << ": no scene of the level running at " << what;
  return false;
}

bool TreatmentTurns::missing(const char* what) {
  ADD_FAILURE() << level_ << ": nothing to play on at " << what;
  return false;
}

bool TreatmentTurns::atRest(const TreatmentScene* scene, int step) {
  const VQTouchableSprite* tool = scene != nullptr ? scene->toolAt(step) : nullptr;
  if (tool == nullptr) return false;
  const TreatmentScene::ToolSetUp* setUp = scene->setUpAt(step);
  const engine::Vec2 rest = setUp->deskPosition + setUp->restOffset;
  const engine::Vec2 at = tool->getPosition();
  // Strict on both axes: a tool exactly half a point off is not at rest.
  return std::abs(at.x - rest.x) < 0.5f && std::abs(at.y - rest.y) < 0.5f;
}
