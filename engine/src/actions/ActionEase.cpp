/*
 * Wraps an interval action and bends the time it sees: update passes the linear fraction through
 * the curve's ease function and hands the result on as seconds of the inner action's duration. The
 * total length stays the same and only the pace changes. Back and elastic curves leave 0..1 on the
 * way, so the inner action can be given times before its start or past its end. Reversing reverses
 * the inner action and swaps the In and Out curves, while the InOut curves keep their own kind.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
// With this value EaseBackIn dips to about -0.1, near t = 0.42, and EaseBackOut peaks at about
// 1.1.
constexpr double kBackOvershoot = 1.70158;

template <class T>
T* makeEase(ActionInterval* inner) {
  return createAutoreleased<T>([&](T* e) { return e->initWithAction(inner); });
}
template <class T>
T* makeEase(ActionInterval* inner, float parameter) {
  return createAutoreleased<T>([&](T* e) { return e->initWithAction(inner, parameter); });
}

// Reverses the inner action and wraps it; null when the inner action has no reverse.
template <class T>
ActionInterval* reverseWith(const ActionInterval* inner) {
  ActionInterval* r = inner->reverse();
  return r ? T::create(r) : nullptr;
}
template <class T>
ActionInterval* reverseWith(const ActionInterval* inner, float parameter) {
  ActionInterval* r = inner->reverse();
  return r ? T::create(r, parameter) : nullptr;
}

double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

}  // namespace

// --- EaseAction ---

EaseAction::~EaseAction() {
  if (inner_) inner_->release();
}

bool EaseAction::initWithAction(ActionInterval* inner) {
  if (inner == nullptr) {
    logError("ease: null inner action");
    return false;
  }
  inner->retain();
  inner_ = inner;
  return ActionInterval::initWithDuration(inner->getDuration());
}

// The base goes first so that target_ is set if the inner start stops this ease; stop then passes
// the call on.
void EaseAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void EaseAction::stop() {
  // The test must come before the base call, which clears target_. A second stop therefore does
  // not reach the inner action.
  if (target_) inner_->stop();
  ActionInterval::stop();
}

void EaseAction::update(float t) {
  if (target_ == nullptr) return;
  // The end points skip the curve so that the inner action begins and ends exactly. EaseElasticIn
  // with a period of 0.3, for one, would give about -0.0005 at t = 0.
  double e = (t == 0 || t == 1) ? t : ease(t);
  // The result is not clamped: 1.1 on an inner action of 2 seconds becomes 2.2 seconds.
  inner_->updateAtTime(e * inner_->getDuration());
}

bool EaseRateAction::initWithAction(ActionInterval* inner, float rate) {
  rate_ = rate;
  return EaseAction::initWithAction(inner);
}

bool EaseElastic::initWithAction(ActionInterval* inner, float period) {
  // The elastic curves divide by the period, so zero or less is replaced.
  period_ = period > 0 ? period : 0.3f;
  return EaseAction::initWithAction(inner);
}

// --- Rate ---

EaseIn* EaseIn::create(ActionInterval* inner, float rate) { return makeEase<EaseIn>(inner, rate); }
// Slow at first for rates above 1: with rate 2, half the time gives 0.25.
double EaseIn::ease(double t) const { return std::pow(t, rate_); }
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
ActionInterval* EaseIn::reverse() const { return reverseWith<EaseOut>(inner_, rate_); }

EaseOut* EaseOut::create(ActionInterval* inner, float rate) { return makeEase<EaseOut>(inner, rate); }
// The inverse function of EaseIn: with rate 2, a quarter of the time already gives 0.5.
double EaseOut::ease(double t) const { return std::pow(t, 1.0 / rate_); }
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
ActionInterval* EaseOut::reverse() const { return reverseWith<EaseIn>(inner_, rate_); }

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) { return makeEase<EaseInOut>(inner, rate); }
// The first half is EaseIn at half size and the second half is that turned around. With rate 2, t
// = 0.25 gives 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5.
double EaseInOut::ease(double t) const {
  t *= 2;
  if (t < 1) return 0.5 * std::pow(t, rate_);
  return 1.0 - 0.5 * std::pow(2 - t, rate_);
}
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
ActionInterval* EaseInOut::reverse() const { return reverseWith<EaseInOut>(inner_, rate_); }

// --- Sine ---

EaseSineIn* EaseSineIn::create(ActionInterval* inner) { return makeEase<EaseSineIn>(inner); }
double EaseSineIn::ease(double t) const { return 1 - std::cos(t * kPi / 2); }
EaseSineIn* EaseSineIn::clone() const { return create(inner_->clone()); }
// An exact mirror: 1 - EaseSineIn(1 - t) works out to sin(t * pi / 2), the curve of EaseSineOut.
ActionInterval* EaseSineIn::reverse() const { return reverseWith<EaseSineOut>(inner_); }

EaseSineOut* EaseSineOut::create(ActionInterval* inner) { return makeEase<EaseSineOut>(inner); }
double EaseSineOut::ease(double t) const { return std::sin(t * kPi / 2); }
EaseSineOut* EaseSineOut::clone() const { return create(inner_->clone()); }
ActionInterval* EaseSineOut::reverse() const { return reverseWith<EaseSineIn>(inner_); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* inner) { return makeEase<EaseSineInOut>(inner); }
// Half a cosine wave, turned over and scaled to 0..1: t = 0.25 gives about 0.146 and t = 0.5 gives
// 0.5.
double EaseSineInOut::ease(double t) const { return -0.5 * (std::cos(kPi * t) - 1); }
EaseSineInOut* EaseSineInOut::clone() const { return create(inner_->clone()); }
ActionInterval* EaseSineInOut::reverse() const { return reverseWith<EaseSineInOut>(inner_); }

// --- Back ---

EaseBackIn* EaseBackIn::create(ActionInterval* inner) { return makeEase<EaseBackIn>(inner); }
// Below zero until t is about 0.63, so the inner action first moves backwards.
double EaseBackIn::ease(double t) const { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
EaseBackIn* EaseBackIn::clone() const { return create(inner_->clone()); }
ActionInterval* EaseBackIn::reverse() const { return reverseWith<EaseBackOut>(inner_); }

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return makeEase<EaseBackOut>(inner); }
double EaseBackOut::ease(double t) const {
  // Moves t to -1..0, which makes the curve EaseBackIn turned around: it passes 1 and comes back
  // to it.
  t -= 1;
  return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
EaseBackOut* EaseBackOut::clone() const { return create(inner_->clone()); }
ActionInterval* EaseBackOut::reverse() const { return reverseWith<EaseBackIn>(inner_); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner) { return makeEase<EaseBackInOut>(inner); }
double EaseBackInOut::ease(double t) const {
  // Each half is drawn at half size, so the constant is raised to keep the dip and the peak at
  // about a tenth of the full range.
  const double s = kBackOvershoot * 1.525;
  t *= 2;
  if (t < 1) return t * t * ((s + 1) * t - s) / 2;
  t -= 2;
  return t * t * ((s + 1) * t + s) / 2 + 1;
}
EaseBackInOut* EaseBackInOut::clone() const { return create(inner_->clone()); }
ActionInterval* EaseBackInOut::reverse() const { return reverseWith<EaseBackInOut>(inner_); }

// --- Bounce ---

EaseBounceIn* EaseBounceIn::create(ActionInterval* inner) { return makeEase<EaseBounceIn>(inner); }
// bounceOut turned around in time and value, so the small bounces come first.
double EaseBounceIn::ease(double t) const { return 1 - bounceOut(1 - t); }
EaseBounceIn* EaseBounceIn::clone() const { return create(inner_->clone()); }
ActionInterval* EaseBounceIn::reverse() const { return reverseWith<EaseBounceOut>(inner_); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) { return makeEase<EaseBounceOut>(inner); }
double EaseBounceOut::ease(double t) const { return bounceOut(t); }
EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }
ActionInterval* EaseBounceOut::reverse() const { return reverseWith<EaseBounceIn>(inner_); }

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner) { return makeEase<EaseBounceInOut>(inner); }
double EaseBounceInOut::ease(double t) const {
  // Each half runs a whole bounce at half size, and both give 0.5 at the middle.
  if (t < 0.5) return (1 - bounceOut(1 - 2 * t)) * 0.5;
  return bounceOut(2 * t - 1) * 0.5 + 0.5;
}
EaseBounceInOut* EaseBounceInOut::clone() const { return create(inner_->clone()); }
ActionInterval* EaseBounceInOut::reverse() const { return reverseWith<EaseBounceInOut>(inner_); }

// --- Elastic ---

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
  return makeEase<EaseElasticIn>(inner, period);
}
double EaseElasticIn::ease(double t) const {
  // The quarter-period shift s makes the curve end on 1: at t = 1 the shifted t is 0, the sine is
  // -1 and the power is 1. Before that the swings grow from about a thousandth to full size.
  const double p = period_, s = p / 4;
  t -= 1;
  return -std::pow(2, 10 * t) * std::sin((t - s) * 2 * kPi / p);
}
EaseElasticIn* EaseElasticIn::clone() const { return create(inner_->clone(), period_); }
ActionInterval* EaseElasticIn::reverse() const { return reverseWith<EaseElasticOut>(inner_, period_); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
  return makeEase<EaseElasticOut>(inner, period);
}
double EaseElasticOut::ease(double t) const {
  const double p = period_, s = p / 4;
  // At t = 0 the sine is -1 and the sum is 0; from there the swings around 1 die away.
  return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
EaseElasticOut* EaseElasticOut::clone() const { return create(inner_->clone(), period_); }
ActionInterval* EaseElasticOut::reverse() const { return reverseWith<EaseElasticIn>(inner_, period_); }

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* inner, float period) {
  return makeEase<EaseElasticInOut>(inner, period);
}
double EaseElasticInOut::ease(double t) const {
  const double p = period_, s = p / 4;
  // Moves t to -1..1, so that the growing swings fill the first half and the fading ones the
  // second. Both formulas give 0.5 at t = 0, so there is no jump between them.
  t = t * 2 - 1;
  if (t < 0) return -0.5 * std::pow(2, 10 * t) * std::sin((t - s) * 2 * kPi / p);
  return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5 + 1;
}
EaseElasticInOut* EaseElasticInOut::clone() const { return create(inner_->clone(), period_); }
ActionInterval* EaseElasticInOut::reverse() const { return reverseWith<EaseElasticInOut>(inner_, period_); }

}  // namespace engine
