// The one seam between the scene graph and a drawing backend: textured, tinted quads under an
// affine transform, clip rectangles and off-screen targets. Nodes submit in design space; the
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
  bool repeat = false;  // source larger than the texture tiles it
};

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

  // Clips nest: each push intersects with the one below. Rectangles are in design space.
  virtual void pushClip(const Rect& designRect) = 0;
  virtual void popClip() = 0;

  // Off-screen targets. While a target is bound, quads land in it; unbinding returns to the frame.
  virtual std::unique_ptr<RenderTarget> createTarget(int width, int height) = 0;
  virtual bool bindTarget(RenderTarget* target, Color4B clear) = 0;  // null unbinds
  virtual bool readTarget(RenderTarget* target, Image& out) = 0;

  // The pixels of the last frame drawn; false where the backend keeps none.
  virtual bool readFrame(Image& out) = 0;

  // Counted since the last beginFrame.
  virtual long drawCalls() const = 0;
  virtual long textureSwitches() const = 0;
};

}  // namespace engine
