#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/services/KeyValueFileSystem.h"

namespace engine {

Image::Image(int width, int height, Color4B fill) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

bool Image::decode(const std::vector<std::uint8_t>& bytes) {
  width_ = height_ = 0;
  pixels_.clear();
  if (bytes.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return false;
  // IMG_Load_RW sniffs the format from the bytes; the name never enters into it.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (loaded == nullptr) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return false;
  if (rgba->w <= 0 || rgba->h <= 0) {
    SDL_FreeSurface(rgba);
    return false;
  }
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
  pixels_.resize(row * rgba->h);
  if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
  const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) std::memcpy(&pixels_[row * y], src + y * rgba->pitch, row);
  if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  width_ = rgba->w;
  height_ = rgba->h;
  SDL_FreeSurface(rgba);
  return true;
}

namespace {

// An SDL stream that appends to a byte vector, so the PNG is made in memory and written whole.
struct MemoryWriter {
  std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

Sint64 memorySize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<MemoryWriter*>(rw->hidden.unknown.data1)->bytes->size());
}

Sint64 memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* m = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(m->at)
                                        : memorySize(rw);
  Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before the start");
  m->at = static_cast<std::size_t>(to);
  return to;
}

size_t memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* m = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
  const std::size_t n = size * count;
  if (m->at + n > m->bytes->size()) m->bytes->resize(m->at + n);
  std::memcpy(m->bytes->data() + m->at, data, n);
  m->at += n;
  return count;
}

int memoryClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool Image::encodePNG(std::vector<std::uint8_t>& out) const {
  out.clear();
  if (empty()) return false;
  // The surface only borrows the pixels; IMG_SavePNG does not write through it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels_.data()), width_,
                                                            height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    logError("Image: cannot wrap %dx%d pixels: %s", width_, height_, SDL_GetError());
    return false;
  }
  MemoryWriter writer{&out};
  SDL_RWops* rw = SDL_AllocRW();
  bool ok = rw != nullptr;
  if (ok) {
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->hidden.unknown.data1 = &writer;
    ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
  }
  if (!ok) logError("Image: cannot encode a %dx%d PNG: %s", width_, height_, SDL_GetError());
  SDL_FreeSurface(surface);
  if (!ok) out.clear();
  return ok;
}

bool Image::savePNG(const std::string& path) const {
  if (empty() || path.empty()) return false;
  std::vector<std::uint8_t> bytes;
  if (!encodePNG(bytes)) return false;
  return writeFileAtomically(posixFileSystem(), path, bytes.data(), bytes.size());
}

Color4B Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::fillRect(int x, int y, int w, int h, Color4B c) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) setPixel(xx, yy, c);
}

}  // namespace engine
