// Easing wrappers: run an inner interval action on a reshaped time curve. The wrapper retains
// the inner action and lasts as long as it does; every curve maps 0 to 0 and 1 to 1 exactly, and
// back and elastic curves overshoot in between. The reverse of an "in" ease is the matching "out"
// ease over the reversed inner action (and the other way round); in-out stays in-out.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Subclass and override ease() for a new curve.
class EaseAction : public ActionInterval {
 public:
  ~EaseAction() override;
  bool initWithAction(ActionInterval* inner);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  virtual double ease(double t) const = 0;
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  ActionInterval* inner_ = nullptr;  // retained
};

// --- Power curves with a rate ---

class EaseRateAction : public EaseAction {
 public:
  bool initWithAction(ActionInterval* inner, float rate);
  float getRate() const { return rate_; }

 protected:
  float rate_ = 2;
};

class EaseIn : public EaseRateAction {  // t^rate
 public:
  static EaseIn* create(ActionInterval* inner, float rate);
  double ease(double t) const override;
  EaseIn* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseOut : public EaseRateAction {  // t^(1/rate)
 public:
  static EaseOut* create(ActionInterval* inner, float rate);
  double ease(double t) const override;
  EaseOut* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseInOut : public EaseRateAction {  // t^rate mirrored about the middle
 public:
  static EaseInOut* create(ActionInterval* inner, float rate);
  double ease(double t) const override;
  EaseInOut* clone() const override;
  ActionInterval* reverse() const override;
};

// --- Sine ---

class EaseSineIn : public EaseAction {
 public:
  static EaseSineIn* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseSineIn* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseSineOut : public EaseAction {
 public:
  static EaseSineOut* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseSineOut* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseSineInOut : public EaseAction {
 public:
  static EaseSineInOut* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseSineInOut* clone() const override;
  ActionInterval* reverse() const override;
};

// --- Back (overshoot 1.70158; in-out 1.70158 x 1.525) ---

class EaseBackIn : public EaseAction {
 public:
  static EaseBackIn* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseBackIn* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseBackOut : public EaseAction {
 public:
  static EaseBackOut* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseBackOut* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseBackInOut : public EaseAction {
 public:
  static EaseBackInOut* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseBackInOut* clone() const override;
  ActionInterval* reverse() const override;
};

// --- Bounce ---

class EaseBounceIn : public EaseAction {
 public:
  static EaseBounceIn* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseBounceIn* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseBounceOut : public EaseAction {
 public:
  static EaseBounceOut* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseBounceOut* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseBounceInOut : public EaseAction {
 public:
  static EaseBounceInOut* create(ActionInterval* inner);
  double ease(double t) const override;
  EaseBounceInOut* clone() const override;
  ActionInterval* reverse() const override;
};

// --- Elastic (period in units of the duration; 0.3 by default) ---

class EaseElastic : public EaseAction {
 public:
  bool initWithAction(ActionInterval* inner, float period);
  float getPeriod() const { return period_; }

 protected:
  float period_ = 0.3f;
};

class EaseElasticIn : public EaseElastic {
 public:
  static EaseElasticIn* create(ActionInterval* inner, float period = 0.3f);
  double ease(double t) const override;
  EaseElasticIn* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseElasticOut : public EaseElastic {
 public:
  static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
  double ease(double t) const override;
  EaseElasticOut* clone() const override;
  ActionInterval* reverse() const override;
};

class EaseElasticInOut : public EaseElastic {
 public:
  static EaseElasticInOut* create(ActionInterval* inner, float period = 0.3f);
  double ease(double t) const override;
  EaseElasticInOut* clone() const override;
  ActionInterval* reverse() const override;
};

}  // namespace engine
