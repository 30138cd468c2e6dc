// Plays a frame animation on a sprite: frame i shows from the sum of the delays before it, loop
// after loop; the animation's original frame comes back at the end only when it asks for that.
// Retains the animation, and the sprite's original frame while running. A target that is not a
// sprite logs when the action starts and is left untouched.
#pragma once

#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  ~Animate() override;
  bool initWithAnimation(Animation* animation);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  void updateAtTime(double seconds) override;
  Animate* clone() const override;
  // The frames in reverse order, each keeping its own delay units.
  Animate* reverse() const override;

  Animation* getAnimation() const { return animation_; }

 protected:
  void show(std::size_t index);

  Animation* animation_ = nullptr;        // retained
  std::vector<double> starts_;            // seconds into a loop at which each frame shows
  double loopLength_ = 0;                 // seconds of one loop
  Sprite* sprite_ = nullptr;              // the target as a sprite, or null
  SpriteFrame* originalFrame_ = nullptr;  // retained while running, when restoring
  long shown_ = -1;                       // index of the frame this action last showed
};

}  // namespace engine
