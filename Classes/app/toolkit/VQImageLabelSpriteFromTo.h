// The counting action of VQImageLabelSpriteFormated: each step shows start + (end - start) x t,
// truncated, through the label's displayString. It does not retain its target and does nothing
// on a target that is not such a label.
#pragma once

#include "engine/actions/ActionInterval.h"

class VQImageLabelSpriteFromTo : public engine::ActionInterval {
 public:
  // Autoreleased; null when the duration is refused.
  static VQImageLabelSpriteFromTo* create(float duration, long long from, long long to);
  VQImageLabelSpriteFromTo() = default;
  bool initWithDuration(float duration, long long from, long long to);

  void startWithTarget(engine::Node* target) override;
  void update(float t) override;
  VQImageLabelSpriteFromTo* clone() const override;
  // A new count of the same duration from the end value back to the start value.
  using engine::ActionInterval::reverse;
  virtual VQImageLabelSpriteFromTo* reverse();

  long long getFrom() const { return from_; }
  long long getTo() const { return to_; }

 private:
  long long to_ = 0;
  long long from_ = 0;
};
