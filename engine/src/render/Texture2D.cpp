#include "engine/render/Texture2D.h"

#include <new>

#include "engine/base/Counters.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
std::int64_t bytesOf(const Image& image) { return static_cast<std::int64_t>(image.pixels().size()); }
}  // namespace

Texture2D* Texture2D::createWithImage(Image image, const std::string& key) {
  if (image.empty()) {
    logError("Texture2D: empty image for %s", key.c_str());
    return nullptr;
  }
  Texture2D* t = new (std::nothrow) Texture2D();
  if (t == nullptr) return nullptr;
  t->image_ = std::move(image);
  t->key_ = key;
  t->countedBytes_ = bytesOf(t->image_);
  counters().textureBytes += t->countedBytes_;
  t->autorelease();
  return t;
}

Texture2D::~Texture2D() {
  handle_.reset();
  counters().textureBytes -= countedBytes_;
}

Size Texture2D::getContentSize() const {
  float factor = EngineSession::contentScale();
  if (factor <= 0) factor = 1;
  return Size(image_.width() / factor, image_.height() / factor);
}

Size Texture2D::getContentSizeInPixels() const {
  return Size(static_cast<float>(image_.width()), static_cast<float>(image_.height()));
}

bool Texture2D::updateImage(Image&& image) {
  if (image.empty()) {
    logError("Texture2D: empty image refused for %s", key_.c_str());
    return false;
  }
  handle_.reset();
  image_ = std::move(image);
  counters().textureBytes -= countedBytes_;
  countedBytes_ = bytesOf(image_);
  counters().textureBytes += countedBytes_;
  ++generation_;
  return true;
}

}  // namespace engine
