// Frame animations: a list of sprite frames, each shown for a number of delay units. An
// AnimationFrame retains its sprite frame; an Animation retains its AnimationFrames. The Animate
// action plays one on a sprite. AnimationCache keeps animations by name for one session.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
 public:
  // Autoreleased; null for a null frame or a negative delay.
  static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
  ~AnimationFrame() override;

  SpriteFrame* getSpriteFrame() const { return frame_; }
  float getDelayUnits() const { return delayUnits_; }

 private:
  AnimationFrame() = default;

  SpriteFrame* frame_ = nullptr;  // retained
  float delayUnits_ = 1;
};

class Animation : public Ref {
 public:
  static Animation* create();
  // Every frame gets one delay unit. Null entries are logged and left out.
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                           unsigned loops = 1);
  ~Animation() override;

  // --- Frames ---
  void addSpriteFrame(SpriteFrame* frame);  // one delay unit; null is logged and ignored
  // A frame with its own delay units (retained; null is logged and left out).
  void addFrame(AnimationFrame* frame);
  // The whole picture of a file as one more frame; false (nothing added) when it is missing.
  bool addSpriteFrameWithFile(const std::string& file);
  const std::vector<AnimationFrame*>& getFrames() const { return frames_; }

  // --- Timing ---
  void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  // Times the frames play per run of the animation; 0 plays nothing.
  void setLoops(unsigned loops) { loops_ = loops; }
  unsigned getLoops() const { return loops_; }
  // Whether the sprite shows its frame from before the animation once it ends.
  void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  float getTotalDelayUnits() const;  // of one loop: the sum of the frames' delay units
  // Seconds of the whole run: total delay units x delay per unit x loops.
  float getDuration() const;

 private:
  Animation() = default;

  std::vector<AnimationFrame*> frames_;  // retained
  float delayPerUnit_ = 0;               // seconds per delay unit
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

// Animations by name for one session; retained while held. Director::reset destroys it.
class AnimationCache {
 public:
  static AnimationCache* getInstance();
  static void destroyInstance();

  void addAnimation(Animation* animation, const std::string& name);  // replaces one of that name
  Animation* getAnimation(const std::string& name);                  // null when absent, logged once per name
  void removeAnimation(const std::string& name);
  void removeAllAnimations();

 private:
  AnimationCache() = default;
  ~AnimationCache();

  std::unordered_map<std::string, Animation*> animations_;  // retained
  std::vector<std::string> loggedMisses_;
};

}  // namespace engine
