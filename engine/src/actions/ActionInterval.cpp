/*
 * Changes node properties over time as a function of progress t, where 1 is the end. The
 * initialisers store duration and goal, startWithTarget() samples the node's present state, and
 * update() computes a fresh value from that sample instead of adding small steps. So
 * startWithTarget() has to run before update(), and clone() copies the parameters but not the
 * sample. MoveBy and the jumps also absorb position changes made by others between updates, while
 * MoveTo and the scale, rotation, fade and tint actions overwrite such changes.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Blends in float so that a falling range works: 200 to 100 at t = 0.25 gives 175. The clamp
// matters when t leaves 0..1: 200 to 255 at t = 1.2 gives 266, which is held at 255 where a bare
// cast to a byte would yield 10.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Here the second value is a signed offset, so even t within 0..1 can leave the byte range: 250
// with an offset of 20 reaches 260 at t = 0.5 and is held at 255.
uint8_t addByte(uint8_t start, short delta, float t) {
  float v = static_cast<float>(start) + static_cast<float>(delta) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// --- MoveBy ---

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  return createAutoreleased<MoveBy>([&](MoveBy* a) { return a->initWithDuration(duration, delta); });
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
  ActionInterval::initWithDuration(duration);
  delta_ = delta;
  return true;
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // start_ is the base of the path and previous_ the position this action last wrote. They begin
  // equal, so the first update sees no outside movement.
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (target_ == nullptr) return;
  // Any difference from the last written position came from elsewhere and is moved into the base,
  // which lets several moves run on one node together. With start 0 and delta 100, x is 50 at t =
  // 0.5; if something pushes it to 60, the base becomes 10 and the move ends at 110.
  start_ += target_->getPosition() - previous_;
  Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  // Must hold exactly what was just set, or the next update would take this action's own step for
  // an outside push.
  previous_ = p;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

// --- MoveTo ---

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return createAutoreleased<MoveTo>([&](MoveTo* a) { return a->initWithDuration(duration, position); });
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
  ActionInterval::initWithDuration(duration);
  end_ = position;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (target_ == nullptr) return;
  // The goal is assigned directly at the end because start_ + (end_ - start_) can miss it by a
  // rounding error.
  target_->setPosition(t == 1 ? end_ : start_ + (end_ - start_) * t);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

// --- JumpBy / JumpTo ---

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, unsigned jumps) {
  return createAutoreleased<JumpBy>(
      [&](JumpBy* a) { return a->initWithDuration(duration, delta, height, jumps); });
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, unsigned jumps) {
  ActionInterval::initWithDuration(duration);
  delta_ = delta;
  height_ = height;
  jumps_ = jumps;
  return true;
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
  if (target_ == nullptr) return;
  // f is the progress within the current hop: with 2 jumps, t = 0.75 gives 1.5 and so f = 0.5, the
  // top of the second hop. Zero jumps keep f at 0, which leaves a straight move.
  double f = std::fmod(static_cast<double>(t) * jumps_, 1.0);
  // fmod keeps the sign of its first operand, so a negative t needs shifting back: -0.1 becomes
  // 0.9.
  if (f < 0) f += 1;
  // The parabola is 0 at f = 0 and f = 1 and reaches exactly height_ at f = 0.5. At t = 1 f wraps
  // to 0, so the node finishes on its line with no lift.
  float lift = static_cast<float>(height_ * 4 * f * (1 - f));
  start_ += target_->getPosition() - previous_;
  Vec2 p(start_.x + delta_.x * t, start_.y + delta_.y * t + lift);
  target_->setPosition(p);
  previous_ = p;
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// Only the path is negated; with height_ kept, the way back also hops in the same direction.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, unsigned jumps) {
  return createAutoreleased<JumpTo>([&](JumpTo* a) {
    // The distance is unknown until a node is given, so the goal is kept here and a zero delta
    // goes in until startWithTarget() replaces it.
    a->end_ = position;
    return a->initWithDuration(duration, Vec2(), height, jumps);
  });
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  // Worked out again at each start, so a second run from another place still aims for end_.
  // JumpBy::update() does the rest, including its handling of outside pushes, which shift the
  // landing point too.
  delta_ = end_ - target->getPosition();
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return createAutoreleased<ScaleTo>(
      [&](ScaleTo* a) { return a->initWithDuration(duration, scaleX, scaleY); });
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  ActionInterval::initWithDuration(duration);
  endX_ = scaleX;
  endY_ = scaleY;
  return true;
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (target_ == nullptr) return;
  // Sets the exact goal on both axes, free of the rounding in the blend below.
  if (t == 1) {
    target_->setScaleX(endX_);
    target_->setScaleY(endY_);
    return;
  }
  target_->setScaleX(startX_ + (endX_ - startX_) * t);
  target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  return createAutoreleased<ScaleBy>([&](ScaleBy* a) {
    // The factors need fields of their own because startWithTarget() overwrites endX_ and endY_,
    // and clone() and reverse() still need the factors afterwards.
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return a->initWithDuration(duration, scaleX, scaleY);
  });
}

void ScaleBy::startWithTarget(Node* target) {
  // Has to come first, since it samples the startX_ and startY_ used below. A node at scale 2 with
  // factor 1.5 gets the goal 3.
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }

ScaleBy* ScaleBy::reverse() const {
  // A factor of zero has no inverse, so the result is null and callers must check for it.
  // Otherwise a factor of 2 is undone by 0.5.
  if (byX_ == 0 || byY_ == 0) return nullptr;
  return create(duration_, 1 / byX_, 1 / byY_);
}

// --- RotateTo / RotateBy ---

RotateTo* RotateTo::create(float duration, float angle) {
  return createAutoreleased<RotateTo>([&](RotateTo* a) { return a->initWithDuration(duration, angle); });
}

bool RotateTo::initWithDuration(float duration, float angle) {
  ActionInterval::initWithDuration(duration);
  angle_ = angle;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Drops whole turns but keeps the sign: 730 becomes 10 and -370 becomes -10. The first update
  // therefore writes the reduced angle.
  start_ = std::fmod(target->getRotation(), 360.0f);
  turn_ = angle_ - start_;
  // Replaces a turn of more than half a circle by one in the other direction. From 350 to 10 the
  // plain difference is -340, which becomes 20; the node then ends at 370, which looks the same as
  // 10 but is what getRotation() would be given.
  if (turn_ > 180) turn_ -= 360;
  if (turn_ < -180) turn_ += 360;
}

void RotateTo::update(float t) {
  if (target_ != nullptr) target_->setRotation(start_ + turn_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, angle_); }

RotateBy* RotateBy::create(float duration, float angle) {
  return createAutoreleased<RotateBy>([&](RotateBy* a) { return a->initWithDuration(duration, angle); });
}

bool RotateBy::initWithDuration(float duration, float angle) {
  ActionInterval::initWithDuration(duration);
  angle_ = angle;
  return true;
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Left unreduced, unlike in RotateTo, and angle_ is not reduced either, so 720 makes two full
  // spins.
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_ != nullptr) target_->setRotation(start_ + angle_ * t);
}

RotateBy* RotateBy::clone() const { return create(duration_, angle_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -angle_); }

// --- FadeTo / FadeIn / FadeOut ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  return createAutoreleased<FadeTo>([&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
  ActionInterval::initWithDuration(duration);
  end_ = opacity;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_ != nullptr) target_->setOpacity(t == 1 ? end_ : lerpByte(start_, end_, t));
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

FadeIn* FadeIn::create(float duration) {
  // Only the goal is fixed; the fade starts from the node's present opacity, so a node already at
  // 255 shows no change.
  return createAutoreleased<FadeIn>([&](FadeIn* a) { return a->initWithDuration(duration, 255); });
}

FadeIn* FadeIn::clone() const { return create(duration_); }
// Fades to 0, not to the opacity the node had before FadeIn ran.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
  return createAutoreleased<FadeOut>([&](FadeOut* a) { return a->initWithDuration(duration, 0); });
}

FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- TintTo / TintBy ---

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return createAutoreleased<TintTo>(
      [&](TintTo* a) { return a->initWithDuration(duration, Color3B(r, g, b)); });
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
  ActionInterval::initWithDuration(duration);
  end_ = color;
  return true;
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (target_ == nullptr) return;
  if (t == 1) {
    target_->setColor(end_);
    return;
  }
  target_->setColor(
      Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)));
}

TintTo* TintTo::clone() const { return create(duration_, end_.r, end_.g, end_.b); }

TintBy* TintBy::create(float duration, short dr, short dg, short db) {
  return createAutoreleased<TintBy>([&](TintBy* a) { return a->initWithDuration(duration, dr, dg, db); });
}

bool TintBy::initWithDuration(float duration, short dr, short dg, short db) {
  ActionInterval::initWithDuration(duration);
  dr_ = dr;
  dg_ = dg;
  db_ = db;
  return true;
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintBy::update(float t) {
  if (target_ == nullptr) return;
  // Each channel is computed from the starting colour, so clamping in one frame does not distort
  // later ones.
  target_->setColor(Color3B(addByte(start_.r, dr_, t), addByte(start_.g, dg_, t), addByte(start_.b, db_, t)));
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

// Restores the old colour only if no channel was clamped: 250 plus 20 stops at 255, and taking 20
// away again gives 235.
TintBy* TintBy::reverse() const {
  return create(duration_, static_cast<short>(-dr_), static_cast<short>(-dg_), static_cast<short>(-db_));
}

// --- Blink ---

Blink* Blink::create(float duration, unsigned blinks) {
  return createAutoreleased<Blink>([&](Blink* a) { return a->initWithDuration(duration, blinks); });
}

bool Blink::initWithDuration(float duration, unsigned blinks) {
  ActionInterval::initWithDuration(duration);
  blinks_ = blinks;
  return true;
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (target_ == nullptr) return;
  // Handles zero blinks before the division below, and catches a t beyond 1 as well as the exact
  // end.
  if (t >= 1 || blinks_ == 0) {
    target_->setVisible(originalVisible_);
    return;
  }
  double slice = 1.0 / blinks_;
  double within = std::fmod(static_cast<double>(t), slice);
  // Every blink is a slice that starts hidden and shows the node in its second half. With 2 blinks
  // a slice is 0.5, so t = 0.1 is hidden, 0.3 visible and 0.6 hidden again.
  target_->setVisible(within > slice / 2);
}

// ActionManager calls this for a started action however it ends, so removal in the middle of a
// blink does not leave the node hidden.
void Blink::stop() {
  // A node in its destructor has no references left; it must not be touched then.
  if (target_ != nullptr && target_->getReferenceCount() > 0) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

Blink* Blink::clone() const { return create(duration_, blinks_); }
// Blinking has no direction, so a plain copy serves as the reverse.
Blink* Blink::reverse() const { return clone(); }

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
  // Only the duration is set up: the action takes up time, for example between two others, and has
  // no property to change.
  return createAutoreleased<DelayTime>([&](DelayTime* a) { return a->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace engine
