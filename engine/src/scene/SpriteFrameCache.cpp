/*
 * Keeps sprite frames by name and owns one reference to each stored frame. The instance is made on
 * first use and registers its own destruction with the session services; a later getInstance then
 * starts with an empty cache.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {
namespace {
SpriteFrameCache* gFrames = nullptr;
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  if (gFrames == nullptr) {
    gFrames = new SpriteFrameCache();
    registerSessionService(&SpriteFrameCache::destroyInstance);
  }
  return gFrames;
}

void SpriteFrameCache::destroyInstance() {
  delete gFrames;
  gFrames = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame == nullptr) {
    logError("SpriteFrameCache: null frame for %s refused", name.c_str());
    return;
  }
  // Retained before the old entry is released, so adding a frame again under its own name cannot
  // free it.
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    it->second->release();
    it->second = frame;
  } else {
    frames_.emplace(name, frame);
  }
  // Forgets the earlier miss, so that one after a later removal is logged again.
  loggedMisses_.erase(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  // The cache keeps its reference and adds none for the caller.
  if (it != frames_.end()) return it->second;
  if (loggedMisses_.insert(name).second) logError("SpriteFrameCache: no frame named %s", name.c_str());
  return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  SpriteFrame* frame = it->second;
  frames_.erase(it);
  frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
  std::unordered_map<std::string, SpriteFrame*> old;
  // Emptying the map first means that no released pointer is ever reachable through it.
  old.swap(frames_);
  for (auto& entry : old) entry.second->release();
}

}  // namespace engine
