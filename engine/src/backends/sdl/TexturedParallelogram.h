// A picture drawn through an affine map (turned, mirrored, scaled per axis, skewed) straight into
// an ARGB8888 surface, by rows: the renderer's direct draw of turned quads on the headless surface.
// A value: it holds the picture's pixels and the surface's by pointer (both must outlive every
// rows() call) and everything else by copy, so that bands of rows may be drawn apart, in any order
// or on other threads, as long as two bands never overlap.
//
// - Coverage: a pixel is drawn when its centre lies inside the parallelogram; a centre on an edge
//   belongs to the quad right of it along its row, or below it where the edge is horizontal, so
//   quads sharing an edge (the same two corners) neither overlap nor leave a gap.
// - Sampling: the nearest texel, i.e. the floor of the pixel centre mapped back into the picture,
//   kept inside the source rect; stepped along the row in 32.32 fixed point.
// - Colour: tint and opacity, then premultiplied and blended or added, with the arithmetic of SDL's
//   software blits (PixelRows.h); unblended, the tinted texel replaces the pixel.
// Limits: nearest sampling only; the source rect must lie within the picture (no tiling).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"

namespace engine {

class TexturedParallelogram {
 public:
  // Decoded RGBA pixels, row after row, and the part of them drawn (texel units, may be fractional).
  struct Picture {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    Rect source;
    bool hardEdged = false;  // every alpha 0 or 255: blended untinted, opaque texels are copied
  };
  // The surface's ARGB8888 rows and the pixel rect [x0, x1) x [y0, y1) that may change (the clip
  // within the surface).
  struct Target {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  // The source's top-left corner lands at `origin`, its top-right at origin + across, its
  // bottom-left at origin + down (surface pixels, y down).
  TexturedParallelogram(const Picture& picture, Vec2 origin, Vec2 across, Vec2 down, Color4B tint,
                        BlendMode blend, const Target& target);

  // The rows that may change: [firstRow, endRow); empty when first >= end.
  int firstRow() const { return firstRow_; }
  int endRow() const { return endRow_; }
  // Draws the rows in [y0, y1) of it; `scratch` is a buffer of the caller's, one per thread.
  void rows(int y0, int y1, std::vector<std::uint32_t>& scratch) const;

 private:
  // A side that is not horizontal, from its upper corner down; on scan line y its x is
  // topX + (y - topY) * slope, computed the same way for both quads that share it.
  struct Side {
    double topX, topY, bottomY, slope;
    bool right;  // the inside lies left of it
  };

  Picture picture_;
  Target target_;
  Color4B tint_;
  BlendMode blend_;
  Side sides_[4];
  int sideCount_ = 0;
  int firstRow_ = 0, endRow_ = 0;
  // Texel coordinates as an affine function of the pixel position: t = t0 + dx * x + dy * y.
  double u0_, uDx_, uDy_, v0_, vDx_, vDy_;
  int texelX0_, texelX1_, texelY0_, texelY1_;  // the source's texels, inclusive
};

}  // namespace engine
