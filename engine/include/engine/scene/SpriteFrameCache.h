// Sprite frames shared by name for one session; the cache retains each frame it holds (and so
// its texture). Director::reset destroys the instance. Engine thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();
  static void destroyInstance();

  // Replaces a frame of the same name. Null frames are refused.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // Null when absent; the miss is logged once per name.
  SpriteFrame* getSpriteFrameByName(const std::string& name);
  bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFrames();
  std::size_t getSpriteFrameCount() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;
  ~SpriteFrameCache();

  std::unordered_map<std::string, SpriteFrame*> frames_;  // retained
  std::unordered_set<std::string> loggedMisses_;
};

}  // namespace engine
