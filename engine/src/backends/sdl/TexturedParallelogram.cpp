/*
 * Turns a picture's parallelogram into one pixel span per row and fills it with the nearest
 * texels. The constructor does the work shared by the whole quad: it inverts the map into texel
 * coordinates, gathers the sides and clips the row range to the target. rows() then cuts the sides
 * at each row's centre and steps through the texels, writing straight to the surface, or to the
 * scratch row first when blending.
 */
#include "backends/sdl/TexturedParallelogram.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/PixelRows.h"

namespace engine {
using namespace pixel_rows;
namespace {

constexpr double kFixed = 4294967296.0;  // 2^32: texel steps in 32.32 fixed point
// Past this many texels per pixel a quad is thinner than a thousandth of a pixel: nothing shows,
// and its steps would not fit the fixed point.
constexpr double kMaxTexelsPerPixel = 16777216.0;

struct Corner {
  double x, y;
};

// Compares as doubles before casting, because converting a double outside int's range is
// undefined.
int clampToInt(double v, int lo, int hi) { return v <= lo ? lo : v >= hi ? hi : int(v); }

}  // namespace

TexturedParallelogram::TexturedParallelogram(const Picture& picture, Vec2 origin, Vec2 across, Vec2 down,
                                             Color4B tint, BlendMode blend, const Target& target)
    : picture_(picture), target_(target), tint_(tint), blend_(blend) {
  // Sums of the floats given are exact in doubles, so a corner two quads share is the same here.
  const Corner o{origin.x, origin.y}, a{across.x, across.y}, d{down.x, down.y};
  const Corner corners[4] = {
      o, {o.x + a.x, o.y + a.y}, {o.x + a.x + d.x, o.y + a.y + d.y}, {o.x + d.x, o.y + d.y}};
  // Signed area, the divisor that inverts the map. A 4-texel-wide source with across (8,0) and
  // down (0,8) gives det 64 and uDx_ 4 * 8 / 64 = 0.5, half a texel per pixel.
  const double det = a.x * d.y - a.y * d.x;
  const double sx = picture.source.origin.x, sy = picture.source.origin.y;
  const double sw = picture.source.size.width, sh = picture.source.size.height;
  uDx_ = sw * d.y / det, uDy_ = -sw * d.x / det;
  vDx_ = -sh * a.y / det, vDy_ = sh * a.x / det;
  u0_ = sx - uDx_ * o.x - uDy_ * o.y;
  v0_ = sy - vDx_ * o.x - vDy_ * o.y;
  texelX0_ = std::max(0, int(std::floor(sx))),
  texelX1_ = std::min(picture.width, int(std::ceil(sx + sw))) - 1;
  texelY0_ = std::max(0, int(std::floor(sy))),
  texelY1_ = std::min(picture.height, int(std::ceil(sy + sh))) - 1;
  const double steepest =
      std::max(std::max(std::fabs(uDx_), std::fabs(uDy_)), std::max(std::fabs(vDx_), std::fabs(vDy_)));
  // Written as negated tests so that NaN is refused too. Returning here leaves firstRow_ and
  // endRow_ at 0, so rows() draws nothing.
  if (!(det != 0) || !(steepest < kMaxTexelsPerPixel) || texelX0_ > texelX1_ || texelY0_ > texelY1_) return;

  double top = corners[0].y, bottom = corners[0].y;
  for (int i = 0; i < 4; ++i) {
    const Corner& p = corners[i];
    const Corner& q = corners[(i + 1) % 4];
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    // A horizontal side would divide by zero in the slope, and the other sides already bound each
    // row.
    if (p.y == q.y) continue;
    const bool goingDown = q.y > p.y;
    const Corner& upper = goingDown ? p : q;
    const Corner& lower = goingDown ? q : p;
    // Corners in order run clockwise on the surface when det > 0; then the sides going down are
    // the right ones.
    sides_[sideCount_++] =
        Side{upper.x, upper.y, lower.y, (lower.x - upper.x) / (lower.y - upper.y), goingDown == (det > 0)};
  }
  // Rows whose centre lies in [top, bottom).
  firstRow_ = clampToInt(std::ceil(top - 0.5), target.y0, target.y1);
  // With top 1.2 and bottom 3.5 the range is rows 1 and 2; row 3, centred exactly on 3.5, is left
  // out.
  endRow_ = clampToInt(std::ceil(bottom - 0.5), target.y0, target.y1);
}

void TexturedParallelogram::rows(int y0, int y1, std::vector<std::uint32_t>& scratch) const {
  y0 = std::max(y0, firstRow_), y1 = std::min(y1, endRow_);
  const int width = picture_.width;
  // The AND of the four bytes is 255 only when each of them is 255.
  const bool plain = (tint_.r & tint_.g & tint_.b & tint_.a) == 255;
  const bool add = blend_ == BlendMode::Additive, blend = blend_ != BlendMode::None;
  const bool masked = blend_ == BlendMode::Alpha && plain && picture_.hardEdged;
  for (int y = y0; y < y1; ++y) {
    const double centreY = y + 0.5;
    double left = -INFINITY, right = INFINITY;
    for (int i = 0; i < sideCount_; ++i) {
      const Side& s = sides_[i];
      // Half-open, so where one side ends and the next begins at this height only one of them
      // counts.
      if (centreY < s.topY || centreY >= s.bottomY) continue;
      const double x = s.topX + (centreY - s.topY) * s.slope;
      if (s.right)
        right = std::min(right, x);
      else
        left = std::max(left, x);
    }
    if (left == -INFINITY || right == INFINITY) continue;  // a row it only touches
    // Pixels whose centre lies in [left, right).
    const int x0 = clampToInt(std::ceil(left - 0.5), target_.x0, target_.x1);
    const int x1 = clampToInt(std::ceil(right - 0.5), target_.x0, target_.x1);
    const int count = x1 - x0;
    if (count <= 0) continue;

    auto* line =
        reinterpret_cast<std::uint32_t*>(target_.pixels + std::size_t(y) * std::size_t(target_.pitch)) + x0;
    if (blend && scratch.size() < std::size_t(count)) scratch.resize(std::size_t(count));
    std::uint32_t* out = blend ? scratch.data() : line;
    const double centreX = x0 + 0.5;
    // Computed afresh for each row, so rounding from the stepping never carries over between rows
    // and a row comes out the same whichever band draws it.
    std::int64_t u = std::llround((u0_ + uDx_ * centreX + uDy_ * centreY) * kFixed);
    std::int64_t v = std::llround((v0_ + vDx_ * centreX + vDy_ * centreY) * kFixed);
    const std::int64_t du = std::llround(uDx_ * kFixed), dv = std::llround(vDx_ * kFixed);
    for (int i = 0; i < count; ++i, u += du, v += dv) {
      // The shift drops the 32 fraction bits, so 2.75 becomes texel 2. The clamp catches rounding
      // that lands just outside the source at its edges.
      const int tx = std::min(texelX1_, std::max(texelX0_, int(u >> 32)));
      const int ty = std::min(texelY1_, std::max(texelY0_, int(v >> 32)));
      out[i] = argbOf(picture_.rgba + (std::size_t(ty) * std::size_t(width) + std::size_t(tx)) * 4);
    }
    // Here out is the surface row itself, so the tint is applied in place.
    if (!blend) {
      if (!plain) prepareRow(out, count, tint_, false);
    } else if (masked) {
      maskedRow(out, line, count);
    } else {
      prepareRow(out, count, tint_, true);
      if (add)
        addRow(out, line, count);
      else
        blendRow(out, line, count);
    }
  }
}

}  // namespace engine
