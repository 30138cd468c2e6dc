// A renderer that draws nothing, for the fastest logic tests and benchmarks. Quads and triangle
// lists are still counted as draw calls (and texture changes as switches), so a benchmark sees
// the load; triangles() counts the triangles of the lists since the last beginFrame.
// Limits:
// - no pixels: readFrame and readTarget answer false and log once each;
// - targets exist (with their size) and bind, but hold nothing.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
 public:
  NullRenderer(int width, int height) : width_(width), height_(height) {}

  // --- Frame ---
  int outputWidth() const override { return width_; }
  int outputHeight() const override { return height_; }
  void setOutputSize(int width, int height) { width_ = width, height_ = height; }
  void beginFrame(Color4B clear) override;
  void endFrame() override {}
  bool drawsPixels() const override { return false; }

  // --- Drawing ---
  void setViewTransform(const AffineTransform& designToPixels) override { view_ = designToPixels; }
  AffineTransform viewTransform() const override { return view_; }
  void drawQuad(const Quad& quad) override;
  void drawTriangles(const Triangles& triangles) override;
  void pushClip(const Rect& designRect) override { ++clipDepth_; }
  void popClip() override;

  // --- Targets ---
  std::unique_ptr<RenderTarget> createTarget(int width, int height) override;
  bool bindTarget(RenderTarget* target, Color4B clear) override { return true; }
  bool readTarget(RenderTarget* target, Image& out) override;
  bool readFrame(Image& out) override;

  // --- Counters ---
  long drawCalls() const override { return drawCalls_; }
  long textureSwitches() const override { return textureSwitches_; }
  int clipDepth() const { return clipDepth_; }
  long triangles() const { return triangles_; }

 private:
  int width_, height_;
  AffineTransform view_;
  const Texture2D* lastTexture_ = nullptr;  // of the last quad (null: a fill)
  long drawCalls_ = 0;
  long textureSwitches_ = 0;
  int clipDepth_ = 0;
  long triangles_ = 0;
  bool loggedFrame_ = false;
  bool loggedTarget_ = false;
  bool loggedPop_ = false;
};

}  // namespace engine
