// A picture in memory: decoded RGBA pixels plus the renderer's uploaded copy of them. The texture
// owns its Image and its TextureHandle; the handle is dropped whenever the pixels change and when
// the texture dies. Sprites, frames and the texture cache share a texture by reference counting.
// A deferred texture knows its size at once and makes its pixels later (a generated placeholder):
// ahead on a worker thread, so that its first draw seldom waits for them, or at its first draw
// (a run that never draws it never pays for them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class DeferredPixels;

// How a texture is sampled beyond its edge on one axis: clamp cuts a source rectangle at the
// picture's edge (the part beyond is not drawn, and linear sampling never reaches across to the
// opposite edge); repeat tiles the picture along that axis.
enum class TextureWrap { Clamp, Repeat };
// How a texture is sampled when drawn at another size: the renderer's default (nearest headless,
// the window's choice otherwise), nearest texel, or linear between texels.
enum class TextureFilter { Default, Nearest, Linear };

class Texture2D : public Ref {
 public:
  // Autoreleased; null for an empty image. The key is the cache name (or any label).
  static Texture2D* createWithImage(Image image, const std::string& key);
  // Autoreleased; null for a side under 1 px. `make` runs once: ahead, on a worker thread queued
  // at once, or at the first getImage (a renderer's first draw of it) when not ahead or when no
  // worker has started on it by then; a getImage while a worker makes it waits for the whole
  // picture. So `make` may touch nothing but what it holds. It must give exactly width x height
  // pixels: another size is logged and transparent pixels stand in. textureBytes counts the
  // pixels from the first getImage.
  static Texture2D* createDeferred(int width, int height, std::function<Image()> make, const std::string& key,
                                   bool ahead = true);
  ~Texture2D() override;

  // --- Size ---
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // In points: pixels / the director's content scale factor, read at each call.
  Size getContentSize() const;
  Size getContentSizeInPixels() const;

  // --- Pixels ---
  // A deferred texture's pixels first made or waited for.
  const Image& getImage() const {
    if (pending_) takePixels();
    return image_;
  }
  // False for a deferred texture until the first getImage.
  bool hasPixels() const { return !pending_; }
  // Never waits: true once a deferred texture's pixels are made, whether taken up yet or not.
  bool pixelsMade() const;
  // How the pixels use alpha: worked out once per image (a deferred texture's where it was made).
  Image::Alpha getAlpha() const;
  // Replaces the pixels (a label re-rendering); bumps the generation and drops the handle.
  // An empty image is refused (false).
  bool updateImage(Image&& image);
  unsigned getGeneration() const { return generation_; }

  // --- Identity and wrapping ---
  const std::string& getKey() const { return key_; }
  const std::string& getPath() const { return key_; }
  // Wrap per axis (s across, t along the height); both clamp at first.
  void setWrap(TextureWrap s, TextureWrap t) { wrapS_ = s, wrapT_ = t; }
  TextureWrap getWrapS() const { return wrapS_; }
  TextureWrap getWrapT() const { return wrapT_; }
  // Both axes at once; isRepeat is true when both repeat.
  void setRepeat(bool on) {
    const TextureWrap w = on ? TextureWrap::Repeat : TextureWrap::Clamp;
    setWrap(w, w);
  }
  bool isRepeat() const { return wrapS_ == TextureWrap::Repeat && wrapT_ == TextureWrap::Repeat; }
  // One filter for minifying and magnifying (the renderers sample with one); Default at first.
  void setFilter(TextureFilter filter) { filter_ = filter; }
  TextureFilter getFilter() const { return filter_; }

  // --- Renderer data ---
  // Const because the renderer sees textures through Quad's const pointer; the handle is a cache.
  TextureHandle* getHandle() const { return handle_.get(); }
  void setHandle(std::unique_ptr<TextureHandle> handle) const { handle_ = std::move(handle); }

 private:
  Texture2D() = default;
  void takePixels() const;
  void count(const Image& image) const;  // textureBytes follows the pixels held

  // Const because getImage is: what a deferred texture makes is a cache of what it stands for.
  mutable Image image_;
  mutable std::shared_ptr<DeferredPixels> pending_;  // a deferred texture's, until the first getImage
  int width_ = 0, height_ = 0;
  std::string key_;
  TextureWrap wrapS_ = TextureWrap::Clamp, wrapT_ = TextureWrap::Clamp;
  TextureFilter filter_ = TextureFilter::Default;
  unsigned generation_ = 0;                        // bumped by updateImage
  mutable std::unique_ptr<TextureHandle> handle_;  // the renderer's copy, made on first draw
  mutable std::int64_t countedBytes_ = 0;          // what this texture adds to textureBytes
  mutable bool alphaKnown_ = false;                // alpha_ is image_'s
  mutable Image::Alpha alpha_ = Image::Alpha::Opaque;
};

}  // namespace engine
