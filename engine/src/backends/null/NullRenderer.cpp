/*
 * Counts the drawing a frame asks for without making any pixels. beginFrame clears the counters,
 * and both kinds of draw raise them and share one last texture, so a switch is seen between a quad
 * and a triangle list too. Targets carry only a size.
 */
#include "backends/null/NullRenderer.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

class NullTarget : public RenderTarget {
 public:
  NullTarget(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_, h_;
};

}  // namespace

void NullRenderer::beginFrame(Color4B) {
  drawCalls_ = 0;
  textureSwitches_ = 0;
  lastTexture_ = nullptr;
  clipDepth_ = 0;
  triangles_ = 0;
}

void NullRenderer::drawQuad(const Quad& quad) {
  ++drawCalls_;
  // A frame's first draw is no switch: textures A, A, B, A count as 2.
  if (drawCalls_ > 1 && quad.texture != lastTexture_) ++textureSwitches_;
  lastTexture_ = quad.texture;
}

void NullRenderer::drawTriangles(const Triangles& t) {
  // A list refused here changes neither the counters nor the last texture.
  if (!trianglesAreDrawable(t)) return;
  ++drawCalls_;
  if (drawCalls_ > 1 && t.texture != lastTexture_) ++textureSwitches_;
  lastTexture_ = t.texture;
  triangles_ += t.indexCount / 3;
}

void NullRenderer::popClip() {
  // The depth stays at zero on an extra pop, which is logged once per renderer, since beginFrame
  // leaves the flag set.
  if (clipDepth_ > 0) {
    --clipDepth_;
  } else if (!loggedPop_) {
    loggedPop_ = true;
    logError("NullRenderer: popClip without a clip; ignored");
  }
}

std::unique_ptr<RenderTarget> NullRenderer::createTarget(int width, int height) {
  if (width <= 0 || height <= 0) {
    logError("NullRenderer: render target %dx%d refused", width, height);
    return nullptr;
  }
  return std::make_unique<NullTarget>(width, height);
}

bool NullRenderer::readTarget(RenderTarget*, Image&) {
  if (!loggedTarget_) {
    loggedTarget_ = true;
    logError("NullRenderer: readTarget has no pixels to give");
  }
  return false;
}

bool NullRenderer::readFrame(Image&) {
  if (!loggedFrame_) {
    loggedFrame_ = true;
    logError("NullRenderer: readFrame has no pixels to give");
  }
  return false;
}

}  // namespace engine
