// A picture in memory: decoded RGBA pixels plus the renderer's uploaded copy of them. The texture
// owns its Image and its TextureHandle; the handle is dropped whenever the pixels change and when
// the texture dies. Sprites, frames and the texture cache share a texture by reference counting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture2D : public Ref {
 public:
  // Autoreleased; null for an empty image. The key is the cache name (or any label).
  static Texture2D* createWithImage(Image image, const std::string& key);
  ~Texture2D() override;

  // --- Size ---
  int getPixelsWide() const { return image_.width(); }
  int getPixelsHigh() const { return image_.height(); }
  // In points: pixels / the director's content scale factor, read at each call.
  Size getContentSize() const;
  Size getContentSizeInPixels() const;

  // --- Pixels ---
  const Image& getImage() const { return image_; }
  // Replaces the pixels (a label re-rendering); bumps the generation and drops the handle.
  // An empty image is refused (false).
  bool updateImage(Image&& image);
  unsigned getGeneration() const { return generation_; }

  // --- Identity and wrapping ---
  const std::string& getKey() const { return key_; }
  const std::string& getPath() const { return key_; }
  void setRepeat(bool on) { repeat_ = on; }  // rects beyond the picture tile it
  bool isRepeat() const { return repeat_; }

  // --- Renderer data ---
  // Const because the renderer sees textures through Quad's const pointer; the handle is a cache.
  TextureHandle* getHandle() const { return handle_.get(); }
  void setHandle(std::unique_ptr<TextureHandle> handle) const { handle_ = std::move(handle); }

 private:
  Texture2D() = default;

  Image image_;
  std::string key_;
  bool repeat_ = false;
  unsigned generation_ = 0;                        // bumped by updateImage
  mutable std::unique_ptr<TextureHandle> handle_;  // the renderer's copy, made on first draw
  std::int64_t countedBytes_ = 0;                  // what this texture adds to textureBytes
};

}  // namespace engine
