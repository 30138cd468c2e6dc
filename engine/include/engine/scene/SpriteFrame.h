// A region of a texture that a sprite can show: the texture (retained) and a rect in points,
// with the trimmed offset and the untrimmed size. Frames are never rotated here.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  // Autoreleased; null when the picture is missing or the texture is null. The original size
  // is the rect's size and the offset zero.
  static SpriteFrame* create(const std::string& file, const Rect& rectInPoints);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPoints);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPoints, bool rotated,
                                        const Vec2& offset, const Size& originalSize);
  ~SpriteFrame() override;

  Texture2D* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  Rect getRectInPixels() const;  // rect x the content scale factor, read at call time
  bool isRotated() const { return rotated_; }
  const Vec2& getOffset() const { return offset_; }
  const Size& getOriginalSize() const { return originalSize_; }

 private:
  SpriteFrame() = default;
  bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

  Texture2D* texture_ = nullptr;  // retained
  Rect rect_;                     // in points, y down from the texture's top
  bool rotated_ = false;          // always false: no packer here rotates
  Vec2 offset_;                   // of the trimmed rect's centre from the original's, in points
  Size originalSize_;             // untrimmed size in points
};

}  // namespace engine
