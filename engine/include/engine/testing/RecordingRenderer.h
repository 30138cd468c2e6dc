// A renderer that draws nothing and keeps the quads of the last frame, for tests that check what
// a node submits (source rect, size, transform, colour) without decoding pixels.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {
namespace test {

class RecordingRenderer : public Renderer {
 public:
  explicit RecordingRenderer(int width = 640, int height = 960) : width_(width), height_(height) {}

  int outputWidth() const override { return width_; }
  int outputHeight() const override { return height_; }
  void beginFrame(Color4B) override { quads.clear(); }
  void endFrame() override {}
  void setViewTransform(const AffineTransform& t) override { view_ = t; }
  AffineTransform viewTransform() const override { return view_; }
  void drawQuad(const Quad& quad) override { quads.push_back(quad); }
  void pushClip(const Rect&) override {}
  void popClip() override {}
  std::unique_ptr<RenderTarget> createTarget(int, int) override { return nullptr; }
  bool bindTarget(RenderTarget*, Color4B) override { return false; }
  bool readTarget(RenderTarget*, Image&) override { return false; }
  bool readFrame(Image&) override { return false; }
  long drawCalls() const override { return static_cast<long>(quads.size()); }
  long textureSwitches() const override { return 0; }

  std::vector<Quad> quads;  // of the last frame

 private:
  int width_, height_;
  AffineTransform view_;
};

}  // namespace test
}  // namespace engine
