/*
 * Measures how far the handle and the finger have each turned about a fixed centre since the last
 * step, and advances the skeleton when both turned counter-clockwise. The start report only
 * records the two positions; each move report compares against them, puts the handle back on the
 * circle and stores the new ones.
 */
#include "testscenes/SpineTestE.h"

#include <cmath>

#include "app/toolkit/QZUtilities.h"
#include "engine/scene/Director.h"
#include "testscenes/TestSceneFrame.h"

namespace {

// Zero for a point on the centre, whose direction is unknown: it then counts as no turn.
engine::Vec2 unitFrom(const engine::Vec2& centre, const engine::Vec2& p) {
  const float dx = p.x - centre.x, dy = p.y - centre.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // An offset of (3, 4) has length 5 and becomes (0.6, 0.8).
  return length > 0 ? engine::Vec2(dx / length, dy / length) : engine::Vec2();
}

// Counter-clockwise positive, in radians.
float signedAngle(const engine::Vec2& from, const engine::Vec2& to) {
  // Cross product over dot product: from (1, 0) to (0, 1) is atan2(1, 0), about 1.57, and the
  // reverse is -1.57. A zero vector gives atan2(0, 0), which is 0.
  return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
}

}  // namespace

engine::Scene* SpineTestE::createScene() { return TestSceneFrame::createScene<SpineTestE>(); }

SpineTestE* SpineTestE::create() { return engine::createAutoreleased<SpineTestE>(); }

bool SpineTestE::init() {
  if (!engine::Layer::init()) return false;
  skeleton = TestSceneFrame::loadScrubbedFigure(this);
  if (skeleton == nullptr) return false;

  handle = VQTouchableSprite::create("ui_pbj_6.png");
  if (handle == nullptr) return false;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  handle->setPosition(win.width / 2, win.height / 2);
  handle->setDelegate(this);
  addChild(handle, 0);
  centre = engine::Vec2(handle->getPositionX(), handle->getPositionY() - 150);
  // Must equal the offset of the centre above, so that the handle's start lies on the circle, at
  // its top.
  radius = 150;
  lastHandlePosition = handle->getPosition();
  return true;
}

engine::Vec2 SpineTestE::touchInParent(const engine::Touch* touch) const {
  return QZUtilities::getPointInParentNode(touch, getParent());
}

void SpineTestE::didStartMovingSpriteWithTouch(VQTouchableSprite*, engine::Touch* touch) {
  // Fresh starting points, so the gap between two gestures isn't counted as a turn.
  lastHandlePosition = handle->getPosition();
  lastTouchPosition = touchInParent(touch);
}

void SpineTestE::didMoveSpriteWithTouch(VQTouchableSprite*, engine::Touch* touch) {
  const engine::Vec2 t = touchInParent(touch);
  const engine::Vec2 a = unitFrom(centre, lastHandlePosition);
  const engine::Vec2 b = unitFrom(centre, handle->getPosition());
  const engine::Vec2 c = unitFrom(centre, lastTouchPosition);
  const engine::Vec2 d = unitFrom(centre, t);
  const float handleTurn = signedAngle(a, b);
  const float fingerTurn = signedAngle(c, d);
  if (handleTurn > 0 && fingerTurn > 0) {
    handle->setPosition(centre.x + b.x * radius, centre.y + b.y * radius);
    // A quarter turn, about 1.57 radians, advances about 0.157 seconds.
    skeleton->advance(std::fabs(handleTurn) * 0.1f);
  } else {
    handle->setPosition(centre.x + a.x * radius, centre.y + a.y * radius);
  }
  lastHandlePosition = handle->getPosition();
  // Stored after a refused move too, so the finger's next turn is measured from where it is now.
  lastTouchPosition = t;
}
