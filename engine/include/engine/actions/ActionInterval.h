// Timed actions on one node's properties: position, jumps, scale, rotation, opacity, colour,
// visibility, and plain delay. "To" actions read their start value at their first step; "By"
// actions apply their change from there. All end on their exact end value. None retains its
// target. Containers (Sequence, Spawn, Repeat) are in ActionComposite.h.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Types.h"

namespace engine {

// --- Position ---

// Moves by a delta. Other changes to the position during the move (another MoveBy, game code)
// are kept: the move adds its own progress to wherever the node is.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  bool initWithDuration(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

 protected:
  Vec2 delta_;
  Vec2 start_;     // start plus outside changes seen so far
  Vec2 previous_;  // where this action last put the node
};

// Moves to a position; ends exactly there.
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  bool initWithDuration(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* clone() const override;

 protected:
  Vec2 end_;
  Vec2 start_;
};

// Moves by a delta along straight x and y, adding height x 4 x f x (1 - f) to y, f being the
// fraction within the current jump. Keeps outside position changes like MoveBy.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, const Vec2& delta, float height, unsigned jumps);
  bool initWithDuration(float duration, const Vec2& delta, float height, unsigned jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpBy* clone() const override;
  JumpBy* reverse() const override;

 protected:
  Vec2 delta_;
  float height_ = 0;
  unsigned jumps_ = 1;
  Vec2 start_;
  Vec2 previous_;
};

// Jumps to a position; the delta is taken at the first step.
class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float duration, const Vec2& position, float height, unsigned jumps);
  void startWithTarget(Node* target) override;
  JumpTo* clone() const override;
  JumpTo* reverse() const override { return nullptr; }

 protected:
  Vec2 end_;
};

// --- Scale ---

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool initWithDuration(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;

 protected:
  float endX_ = 1, endY_ = 1;
  float startX_ = 1, startY_ = 1;
};

// Multiplies the scale at the first step by the factors.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;  // null when a factor is 0

 protected:
  float byX_ = 1, byY_ = 1;
};

// --- Rotation (degrees, clockwise positive) ---

// The start angle is taken modulo 360 keeping its sign; the turn is the target minus that,
// reduced by one full turn when above 180 or below -180. It ends at start plus turn.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float angle);
  bool initWithDuration(float duration, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;

 protected:
  float angle_ = 0;
  float start_ = 0;
  float turn_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float angle);
  bool initWithDuration(float duration, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

 protected:
  float angle_ = 0;
  float start_ = 0;
};

// --- Opacity (rounded to the nearest step) ---

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool initWithDuration(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;

 protected:
  uint8_t end_ = 255;
  uint8_t start_ = 255;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;  // a FadeOut
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;  // a FadeIn
};

// --- Colour ---

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  bool initWithDuration(float duration, const Color3B& color);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;

 protected:
  Color3B end_;
  Color3B start_;
};

// Adds signed deltas to each channel, clamped to 0..255.
class TintBy : public ActionInterval {
 public:
  static TintBy* create(float duration, short dr, short dg, short db);
  bool initWithDuration(float duration, short dr, short dg, short db);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintBy* clone() const override;
  TintBy* reverse() const override;

 protected:
  short dr_ = 0, dg_ = 0, db_ = 0;
  Color3B start_;
};

// --- Visibility and waiting ---

// Shows the node `blinks` times over the duration: each of the equal slices is hidden in its
// first half and shown in its second. At the end, and when stopped early on a live node, the
// visibility is what it was at the first step.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, unsigned blinks);
  bool initWithDuration(float duration, unsigned blinks);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Blink* clone() const override;
  Blink* reverse() const override;

 protected:
  unsigned blinks_ = 1;
  bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  void update(float /*t*/) override {}
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
};

}  // namespace engine
