// The one seam between the scene graph and a drawing backend: textured, tinted quads under an
// affine transform, textured triangles with a colour per vertex, clip rectangles and off-screen
// targets. Nodes submit in design space; the
// director sets the design-to-pixel transform (show-all letterbox, y down) once per frame.
#pragma once

#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"

namespace engine {

class Image;
class Texture2D;

// Per-renderer data a texture carries (an uploaded copy of its pixels). Made by the renderer on
// first use; dropped when the texture dies or its pixels change.
class TextureHandle {
 public:
  virtual ~TextureHandle() = default;
};

// An off-screen surface of a given pixel size that quads can be drawn into.
class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

struct Quad {
  const Texture2D* texture = nullptr;  // null: a solid fill in `color`
  Rect source;                         // in texture pixels, y down from the top-left
  Size size;                           // in points; the quad is (0, 0)-(size) in node space
  AffineTransform transform;           // node space to design space
  Color4B color;                       // RGB multiplies the texture; A is the opacity
  BlendMode blend = BlendMode::Alpha;
  // Source larger than the texture tiles it on both axes; each axis also tiles when the
  // texture's own wrap for it is repeat (Texture2D::setWrap).
  bool repeat = false;
};

// One corner of a triangle: where it is in node space, where it samples the texture (fractions of
// the texture, 0..1, y down from the top-left; ignored for a solid fill) and its colour (RGB
// multiplies the texture, A is the opacity), interpolated across the triangle.
struct TexturedVertex {
  Vec2 position;
  Vec2 uv;
  Color4B color;
};

// Textured triangles: `indexCount` indices (three per triangle) into `vertexCount` vertices, which
// the caller keeps alive for the call. An index outside the vertices, or a count that is not a
// multiple of three, draws nothing. The texture is sampled as it is, without tiling: texture
// coordinates beyond 0..1 take the texture's edge.
struct Triangles {
  const Texture2D* texture = nullptr;  // null: solid fills in the vertices' colours
  const TexturedVertex* vertices = nullptr;
  int vertexCount = 0;
  const int* indices = nullptr;
  int indexCount = 0;
  AffineTransform transform;  // node space to design space
  BlendMode blend = BlendMode::Alpha;
};

// Whether a triangle list is one a backend may draw: counts, indices and every number in range.
bool trianglesAreDrawable(const Triangles& triangles);

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Output size in pixels (the window's drawable or the off-screen surface).
  virtual int outputWidth() const = 0;
  virtual int outputHeight() const = 0;

  virtual void beginFrame(Color4B clear) = 0;
  virtual void endFrame() = 0;  // presents in a window; keeps the pixels headless

  // Design space to output pixels; applies to every later quad and clip.
  virtual void setViewTransform(const AffineTransform& designToPixels) = 0;
  virtual AffineTransform viewTransform() const = 0;

  virtual void drawQuad(const Quad& quad) = 0;
  // Drawn in the list's order. A backend may send it in parts (the SDL renderer draws pairs that
  // make a textured parallelogram as quads), so draw calls count what it sent.
  virtual void drawTriangles(const Triangles& triangles) = 0;

  // Clips nest: each push intersects with the one below. Rectangles are in design space.
  virtual void pushClip(const Rect& designRect) = 0;
  virtual void popClip() = 0;

  // Off-screen targets. While a target is bound, quads land in it; unbinding returns to the frame.
  virtual std::unique_ptr<RenderTarget> createTarget(int width, int height) = 0;
  virtual bool bindTarget(RenderTarget* target, Color4B clear) = 0;  // null unbinds
  virtual bool readTarget(RenderTarget* target, Image& out) = 0;

  // The pixels of the last frame drawn; false where the backend keeps none.
  virtual bool readFrame(Image& out) = 0;

  // False for a renderer that only counts what it is given: nothing reads textures' pixels, so
  // deferred ones are not made ahead for it.
  virtual bool drawsPixels() const { return true; }

  // Counted since the last beginFrame.
  virtual long drawCalls() const = 0;
  virtual long textureSwitches() const = 0;
};

}  // namespace engine
