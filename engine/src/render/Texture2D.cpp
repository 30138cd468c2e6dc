/*
 * Holds a picture either as ready pixels or as a deferred job that supplies them later.
 * createWithImage fills image_ at once, while createDeferred stores the job in pending_ with a
 * promised size, and takePixels swaps the job for its result. When pixels arrive or are replaced,
 * count adjusts the shared textureBytes total, and the destructor takes this texture's share out
 * again.
 */
#include "engine/render/Texture2D.h"

#include <new>

#include "engine/base/Counters.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "render/PictureWorkers.h"

namespace engine {

void Texture2D::count(const Image& image) const {
  // The old share goes out before the new one comes in, so going from 400 to 1600 bytes raises the
  // total by 1200.
  counters().textureBytes -= countedBytes_;
  countedBytes_ = static_cast<std::int64_t>(image.pixels().size());
  counters().textureBytes += countedBytes_;
}

Texture2D* Texture2D::createWithImage(Image image, const std::string& key) {
  if (image.empty()) {
    logError("Texture2D: empty image for %s", key.c_str());
    return nullptr;
  }
  Texture2D* t = new (std::nothrow) Texture2D();
  if (t == nullptr) return nullptr;
  t->image_ = std::move(image);
  t->width_ = t->image_.width();
  t->height_ = t->image_.height();
  t->key_ = key;
  t->count(t->image_);
  t->autorelease();
  return t;
}

Texture2D* Texture2D::createDeferred(int width, int height, std::function<Image()> make,
                                     const std::string& key, bool ahead) {
  if (width < 1 || height < 1 || !make) {
    logError("Texture2D: no pixels to make for %s", key.c_str());
    return nullptr;
  }
  Texture2D* t = new (std::nothrow) Texture2D();
  if (t == nullptr) return nullptr;
  t->pending_ = std::make_shared<DeferredPixels>(std::move(make));
  if (ahead) makeAhead(t->pending_);
  t->width_ = width;
  t->height_ = height;
  t->key_ = key;
  t->autorelease();
  return t;
}

bool Texture2D::pixelsMade() const { return !pending_ || pending_->made(); }

// Needs a job in pending_, which is used here without a check.
void Texture2D::takePixels() const {
  std::shared_ptr<DeferredPixels> job = std::move(pending_);
  pending_ = nullptr;
  DeferredPixels::Made made = job->take();
  alphaKnown_ = true;
  alpha_ = made.alpha;
  // Callers may already have laid things out by the promised size, so it stays and the odd picture
  // is replaced. The job's alpha described the refused pixels, hence the reset of alphaKnown_.
  if (made.image.width() != width_ || made.image.height() != height_) {
    logError("Texture2D: %s made %dx%d pixels for %dx%d; transparent ones stand in", key_.c_str(),
             made.image.width(), made.image.height(), width_, height_);
    made.image = Image(width_, height_);
    alphaKnown_ = false;
  }
  image_ = std::move(made.image);
  count(image_);
}

Image::Alpha Texture2D::getAlpha() const {
  const Image& image = getImage();
  if (!alphaKnown_) {
    alpha_ = image.alpha();
    alphaKnown_ = true;
  }
  return alpha_;
}

Texture2D::~Texture2D() {
  if (pending_) pending_->drop();
  handle_.reset();
  counters().textureBytes -= countedBytes_;
}

Size Texture2D::getContentSize() const {
  float factor = EngineSession::contentScale();
  // At a factor of 2, 200 pixels are 100 points; zero or less counts as 1 and keeps the division
  // valid.
  if (factor <= 0) factor = 1;
  return Size(width_ / factor, height_ / factor);
}

Size Texture2D::getContentSizeInPixels() const {
  return Size(static_cast<float>(width_), static_cast<float>(height_));
}

bool Texture2D::updateImage(Image&& image) {
  if (image.empty()) {
    logError("Texture2D: empty image refused for %s", key_.c_str());
    return false;
  }
  handle_.reset();
  if (pending_) pending_->drop();
  pending_ = nullptr;
  alphaKnown_ = false;
  image_ = std::move(image);
  width_ = image_.width();
  height_ = image_.height();
  count(image_);
  // Grows with each accepted picture; a refused one returns earlier and changes nothing.
  ++generation_;
  return true;
}

}  // namespace engine
