// Actions that drive a progress display (percentage 0..100). The target node must implement
// ProgressTarget; any other target logs once when the action starts and is left untouched.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

// What a progress timer node offers to actions. Not ref counted: it is mixed into the node.
class ProgressTarget {
 public:
  virtual ~ProgressTarget() = default;
  virtual void setPercentage(float percentage) = 0;
  virtual float getPercentage() const = 0;
};

// From a given percentage to another.
class ProgressFromTo : public ActionInterval {
 public:
  static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
  bool initWithDuration(float duration, float fromPercentage, float toPercentage);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  ProgressFromTo* clone() const override;
  ProgressFromTo* reverse() const override;  // the two percentages swapped

 protected:
  float from_ = 0, to_ = 100;
  ProgressTarget* progress_ = nullptr;  // the target as a progress display, or null
};

// From the percentage shown at the first step to the given one.
class ProgressTo : public ProgressFromTo {
 public:
  static ProgressTo* create(float duration, float percentage);
  void startWithTarget(Node* target) override;
  ProgressTo* clone() const override;
  ProgressTo* reverse() const override { return nullptr; }
};

}  // namespace engine
