/*
 * Keeps a picture as one packed array of four bytes a pixel, R, G, B, A, row after row, and
 * carries it to and from encoded files. The constructor and decode size the array to width *
 * height * 4, and the pixel methods count on that when they index it. Encoding runs in layers:
 * savePNG calls encodePNG, which has writePng drive libpng and collect its output in a vector.
 * Coordinates outside the picture are tolerated: reads give transparent black and writes do
 * nothing.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/services/KeyValueFileSystem.h"

namespace engine {

Image::Image(int width, int height, Color4B fill) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  // Widened before multiplying: 30000 x 20000 x 4 is 2.4 billion, too much for a 32-bit int.
  pixels_.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

bool Image::decode(const std::vector<std::uint8_t>& bytes) {
  // Emptied first and given its size only after the copy, so a failed decode leaves an empty
  // image, not the old one.
  width_ = height_ = 0;
  pixels_.clear();
  if (bytes.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return false;
  // IMG_Load_RW sniffs the format from the bytes; the name never enters into it.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  // The 1 passed above makes SDL_image close rw even on failure, so it is not closed here.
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
  // Row by row, because a surface's pitch may exceed its pixel bytes: a row 3 pixels wide takes 12
  // bytes here, whatever padding follows it in the surface.
  for (int y = 0; y < rgba->h; ++y) std::memcpy(&pixels_[row * y], src + y * rgba->pitch, row);
  if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  width_ = rgba->w;
  height_ = rgba->h;
  SDL_FreeSurface(rgba);
  return true;
}

namespace {

// libpng reports errors by longjmp; nothing here needs unwinding.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Given explicitly because libpng would otherwise use its own flush, which treats the io pointer
// as a FILE.
void noFlush(png_structp) {}

bool writePng(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in any later libpng call lands here a second time with a non-zero result, so this
  // must come before the first of them.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  // The fastest level and one filter, not a trial of five per row: screenshots are taken during
  // play, and a few more kilobytes matter little.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + std::size_t(y) * std::size_t(width) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Image::encodePNG(std::vector<std::uint8_t>& out) const {
  out.clear();
  if (empty()) return false;
  const bool ok = writePng(out, pixels_.data(), width_, height_);
  if (!ok) {
    logError("Image: cannot encode a %dx%d PNG", width_, height_);
    // libpng may have appended part of a file before it failed.
    out.clear();
  }
  return ok;
}

bool Image::savePNG(const std::string& path) const {
  if (empty() || path.empty()) return false;
  std::vector<std::uint8_t> bytes;
  if (!encodePNG(bytes)) return false;
  return writeFileAtomically(posixFileSystem(), path, bytes.data(), bytes.size());
}

Image::Alpha Image::alpha() const {
  bool opaque = true;
  // Starts at the first alpha byte and steps by pixel. Alphas 255, 0, 255 give HardEdged; one
  // value in between settles on Soft at once. An empty image counts as Opaque.
  for (std::size_t i = 3; i < pixels_.size(); i += 4) {
    const std::uint8_t a = pixels_[i];
    if (a == 255) continue;
    if (a != 0) return Alpha::Soft;
    opaque = false;
  }
  return opaque ? Alpha::Opaque : Alpha::HardEdged;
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
  // The far edges come from the unclipped x and y, so an overhanging part is cut off, not shifted:
  // x = -2, w = 5 fills columns 0 to 2.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) setPixel(xx, yy, c);
}

}  // namespace engine
