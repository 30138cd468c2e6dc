/*
 * Pairs a retained texture with a rect on it, plus the offset and original size that a trimmed
 * picture needs. The factories converge on the longer createWithTexture, which runs init and
 * autoreleases the frame, or returns null when there is no texture.
 */
#include "engine/scene/SpriteFrame.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rectInPoints) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  if (texture == nullptr) return nullptr;  // the cache logged the miss
  return createWithTexture(texture, rectInPoints);
}

// A zero offset and an original size equal to the rect's describe an untrimmed picture.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPoints) {
  return createWithTexture(texture, rectInPoints, false, Vec2(), rectInPoints.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPoints, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
  SpriteFrame* frame = new (std::nothrow) SpriteFrame();
  if (frame == nullptr) return nullptr;
  if (!frame->init(texture, rectInPoints, rotated, offset, originalSize)) {
    delete frame;
    return nullptr;
  }
  frame->autorelease();
  return frame;
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
  if (texture == nullptr) {
    logError("SpriteFrame: no texture");
    return false;
  }
  // The flag is only reported, not stored, so the frame is otherwise built as if it were false.
  if (rotated)
    log("SpriteFrame: rotated frames are not supported; %s drawn unrotated", texture->getKey().c_str());
  texture->retain();
  texture_ = texture;
  rect_ = rect;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

// Multiplies points by the content scale: at a factor of 2, (10, 5) with size 20x8 becomes (20,
// 10) with size 40x16.
Rect SpriteFrame::getRectInPixels() const {
  float f = Director::getInstance()->getContentScaleFactor();
  return Rect(rect_.origin.x * f, rect_.origin.y * f, rect_.size.width * f, rect_.size.height * f);
}

}  // namespace engine
