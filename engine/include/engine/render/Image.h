// Decoded pixels, RGBA 8 bits per channel, rows top to bottom, not premultiplied.
// Decoding goes by the bytes' content, never by the file name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Image {
 public:
  Image() = default;
  Image(int width, int height, Color4B fill = Color4B(0, 0, 0, 0));

  bool decode(const std::vector<std::uint8_t>& bytes);   // PNG, JPEG, ...; false leaves it empty
  bool encodePNG(std::vector<std::uint8_t>& out) const;  // with alpha; false (and empty) on failure
  // Written whole through writeFileAtomically: a temporary of its own, never through a link.
  bool savePNG(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  Color4B pixel(int x, int y) const;  // (0, 0) is the top-left pixel
  // How the pixels use alpha: every alpha 255 (also an empty image); every alpha 0 or 255, some
  // 0; any other. One pass over the pixels.
  enum class Alpha { Opaque, HardEdged, Soft };
  Alpha alpha() const;
  void setPixel(int x, int y, Color4B c);
  void fillRect(int x, int y, int w, int h, Color4B c);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
