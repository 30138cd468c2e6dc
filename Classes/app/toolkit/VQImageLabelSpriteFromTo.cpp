#include "app/toolkit/VQImageLabelSpriteFromTo.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "engine/base/Ref.h"

namespace {

// Clamped so that counts near the ends of the 64-bit range stay defined.
long long clampToInt64(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<long double>(LLONG_MAX)) return LLONG_MAX;
  if (v <= static_cast<long double>(LLONG_MIN)) return LLONG_MIN;
  return static_cast<long long>(v);
}

}  // namespace

VQImageLabelSpriteFromTo* VQImageLabelSpriteFromTo::create(float duration, long long from, long long to) {
  return engine::createAutoreleased<VQImageLabelSpriteFromTo>(
      [&](VQImageLabelSpriteFromTo* a) { return a->initWithDuration(duration, from, to); });
}

bool VQImageLabelSpriteFromTo::initWithDuration(float duration, long long from, long long to) {
  if (!engine::ActionInterval::initWithDuration(duration)) return false;
  from_ = from;
  to_ = to;
  return true;
}

void VQImageLabelSpriteFromTo::startWithTarget(engine::Node* target) {
  engine::ActionInterval::startWithTarget(target);
}

void VQImageLabelSpriteFromTo::update(float t) {
  auto* label = dynamic_cast<VQImageLabelSpriteFormated*>(getTarget());
  if (label == nullptr) return;
  // The distance goes through a float, so big counts move in float-sized steps.
  const float distance = static_cast<float>(static_cast<long double>(to_) - static_cast<long double>(from_));
  // The offset is truncated on its own before it is added, as a 64-bit count would do.
  const long double offset = std::trunc(static_cast<long double>(distance * t));
  const long long value = clampToInt64(static_cast<long double>(from_) + offset);
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  label->displayString(text);
}

VQImageLabelSpriteFromTo* VQImageLabelSpriteFromTo::clone() const {
  return create(getDuration(), from_, to_);
}

VQImageLabelSpriteFromTo* VQImageLabelSpriteFromTo::reverse() { return create(getDuration(), to_, from_); }
