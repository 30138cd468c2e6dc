// The portal button: a start button with nine letter pictures on a line or an arc around it that
// pop up one after another, for ever; a tap opens the maker's game portal on the Java side.
// The node owns its letters and the button's menu as children; the owner places it and adds it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class QZZyphrSprite : public engine::Node {
 public:
  static constexpr int kLetterCount = 9;

  // The game's portal: radius 72, wave start 1.4 s, with the start button and its entrance
  // (scale 0, then 1.0 at 1.2 s, resting at 0.8 from 1.4 s).
  static QZZyphrSprite* create();
  // Letters only: no start button, no entrance.
  static QZZyphrSprite* create(float offsetAlpha, float radius, float startDelay);

  bool init() override;  // always succeeds

  // The start button's size; zero without one. The node's own size stays zero, so the engine
  // (and a caller through Node*) still sees zero and every child is placed about the origin.
  engine::Size getContentSize() const;

  virtual float getRadius() const { return radius_; }
  virtual void setRadius(float radius) { radius_ = radius; }
  virtual float getOffsetAlpha() const { return offsetAlpha_; }
  virtual void setOffsetAlpha(float offsetAlpha) { offsetAlpha_ = offsetAlpha; }
  virtual float getAnimStartDelay() const { return startDelay_; }
  virtual void setAnimStartDelay(float delay) { startDelay_ = delay; }

  // The start button's handler: click sound, then the portal.
  void openZyphrClick(engine::Ref* sender);

 public:
  QZZyphrSprite() = default;  // use create()

 protected:
  void initSprite();  // letters, their layout and their wave, from the fields above
  void initMenu();    // start button under the letters, and the entrance of the whole node

 private:
  engine::Sprite* letters_[kLetterCount] = {};    // children; null where a picture is missing
  float radius_ = 0;                              // 0: a straight line; otherwise an arc about the origin
  float offsetAlpha_ = 0;                         // kept for callers; nothing reads it
  float startDelay_ = 0;                          // seconds to the first pop; the period is this + 1.1 s
  engine::MenuItemImage* startButton_ = nullptr;  // in a child menu; null for the letters-only portal
};
