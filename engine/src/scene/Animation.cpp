/*
 * Builds frame-by-frame animations and keeps them by name. An Animation holds AnimationFrame
 * entries, each a sprite frame with a delay in units; delayPerUnit_ scales the units and loops_
 * multiplies the whole. Ownership is by reference count: create returns autoreleased objects, and
 * a container retains what it stores and releases it on removal or destruction. AnimationCache is
 * made on first use and registers its own teardown as a session service.
 */
#include "engine/scene/Animation.h"

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// --- AnimationFrame ---

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
  // The negated comparison refuses NaN as well as negative delays; a plain test for below 0 would
  // let NaN through.
  if (frame == nullptr || !(delayUnits >= 0)) {
    logError("AnimationFrame: needs a frame and a delay of 0 or more units");
    return nullptr;
  }
  AnimationFrame* f = new (std::nothrow) AnimationFrame();
  if (f == nullptr) return nullptr;
  frame->retain();
  f->frame_ = frame;
  f->delayUnits_ = delayUnits;
  f->autorelease();
  return f;
}

AnimationFrame::~AnimationFrame() {
  if (frame_) frame_->release();
}

// --- Animation ---

Animation* Animation::create() {
  Animation* a = new (std::nothrow) Animation();
  if (a == nullptr) return nullptr;
  a->autorelease();
  return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
  Animation* a = create();
  if (a == nullptr) return nullptr;
  // Null entries are logged and skipped, so the animation can be shorter than the list. Each frame
  // added here lasts 1 unit.
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  a->delayPerUnit_ = delayPerUnit;
  a->loops_ = loops;
  return a;
}

Animation::~Animation() {
  for (AnimationFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr) {
    logError("Animation: null sprite frame left out");
    return;
  }
  addFrame(AnimationFrame::create(frame, 1));
}

void Animation::addFrame(AnimationFrame* frame) {
  if (frame == nullptr) {
    logError("Animation: null frame left out");
    return;
  }
  frame->retain();
  frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  if (texture == nullptr) return false;  // the cache logged the miss
  Size size = texture->getContentSize();
  SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
  if (frame == nullptr) return false;
  addSpriteFrame(frame);
  return true;
}

float Animation::getTotalDelayUnits() const {
  float total = 0;
  for (const AnimationFrame* f : frames_) total += f->getDelayUnits();
  return total;
}

float Animation::getDuration() const {
  // Four frames of 1 unit at 0.1 per unit with 2 loops give 4 * 0.1 * 2 = 0.8; with 0 loops the
  // result is 0.
  return getTotalDelayUnits() * delayPerUnit_ * static_cast<float>(loops_);
}

// --- AnimationCache ---

namespace {
AnimationCache* gAnimations = nullptr;
}  // namespace

AnimationCache* AnimationCache::getInstance() {
  if (gAnimations == nullptr) {
    gAnimations = new AnimationCache();
    registerSessionService(&AnimationCache::destroyInstance);
  }
  return gAnimations;
}

void AnimationCache::destroyInstance() {
  delete gAnimations;
  gAnimations = nullptr;
}

AnimationCache::~AnimationCache() { removeAllAnimations(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
  if (animation == nullptr) {
    logError("AnimationCache: null animation for %s refused", name.c_str());
    return;
  }
  // Retained before the old entry is released: if the same animation is stored again under its
  // name, that release cannot take its last reference.
  animation->retain();
  auto it = animations_.find(name);
  if (it != animations_.end()) {
    it->second->release();
    it->second = animation;
  } else {
    animations_.emplace(name, animation);
  }
  // Once the name exists its logged miss is forgotten, so a failed lookup after a later removal is
  // reported again.
  loggedMisses_.erase(std::remove(loggedMisses_.begin(), loggedMisses_.end(), name), loggedMisses_.end());
}

Animation* AnimationCache::getAnimation(const std::string& name) {
  auto it = animations_.find(name);
  // Handed out without a retain: a caller that needs it beyond its removal from the cache must
  // hold its own reference.
  if (it != animations_.end()) return it->second;
  if (std::find(loggedMisses_.begin(), loggedMisses_.end(), name) == loggedMisses_.end()) {
    loggedMisses_.push_back(name);
    logError("AnimationCache: no animation named %s", name.c_str());
  }
  return nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) {
  auto it = animations_.find(name);
  if (it == animations_.end()) return;
  Animation* a = it->second;
  animations_.erase(it);
  a->release();
}

void AnimationCache::removeAllAnimations() {
  std::unordered_map<std::string, Animation*> old;
  // The map is emptied before anything is released, so code set off by a release finds no
  // half-released entries.
  old.swap(animations_);
  for (auto& entry : old) entry.second->release();
}

}  // namespace engine
