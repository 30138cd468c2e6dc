/*
 * Drives one finger by relative moves and runs frames until a condition holds. The finger's last
 * point is kept between calls, so a grab must come before any move or release.
 */
#include "game/support/ScenePlayer.h"

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/testing/TestDriver.h"
#include "engine/widgets/ParticleSystem.h"

using engine::Vec2;
using engine::test::TestDriver;

void ScenePlayer::grab(const engine::Node* tool) { grabAt(TestDriver::worldCenter(tool)); }

void ScenePlayer::grabAt(const Vec2& world) {
  finger_ = world;
  driver_.touchDown(finger_);
}

// Moves the finger by the anchor's distance to the target, keeping the grip offset. Gripped at
// (100, 100) with the anchor at (90, 80), a target of (200, 200) takes the finger to (210, 220).
void ScenePlayer::bringTo(const engine::Node* held, const Vec2& world) {
  bringPointTo(TestDriver::worldPosition(held), world);
}

void ScenePlayer::bringPointTo(const Vec2& from, const Vec2& to) { moveBy(to - from); }

void ScenePlayer::moveBy(const Vec2& delta) {
  finger_ = finger_ + delta;
  driver_.touchMove(finger_);
}

void ScenePlayer::release() { driver_.touchUp(finger_); }

// Steps before testing, so the result is at least 1 on success, even if the condition held
// beforehand.
int ScenePlayer::framesUntil(const std::function<bool()>& done, int limit) {
  for (int n = 1; n <= limit; ++n) {
    driver_.step();
    if (done()) return n;
  }
  return -1;
}

bool ScenePlayer::pulses(const engine::Node* node) {
  const engine::Color3B c = node->getColor();
  return node->getNumberOfRunningActions() > 0 && c.r == 255 && c.g == 255 && c.b == 255;
}

bool ScenePlayer::hasBurst(const engine::Node* node) {
  for (engine::Node* child : node->getChildren()) {
    if (dynamic_cast<engine::ParticleSystem*>(child) != nullptr) return true;
  }
  return false;
}

// The null check leaves only this helper; the calling test carries on.
void ScenePlayer::expectActive(const engine::Node* pulsing) {
  ASSERT_NE(pulsing, nullptr);
  EXPECT_EQ(pulsing->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_GT(pulsing->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(hasBurst(pulsing));
}
