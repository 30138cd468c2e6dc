// A renderer that draws nothing and keeps the quads and triangle lists of the last frame, for
// tests that check what a node submits (source rect, size, transform, colour, vertices) without
// decoding pixels. A triangle list is kept with copies of its vertices and indices.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {
namespace test {

class RecordingRenderer : public Renderer {
 public:
  struct RecordedTriangles {
    const Texture2D* texture = nullptr;
    std::vector<TexturedVertex> vertices;
    std::vector<int> indices;
    AffineTransform transform;
    BlendMode blend = BlendMode::Alpha;
    // A vertex's position in design space.
    Vec2 designPosition(std::size_t i) const { return transform.apply(vertices[i].position); }
  };

  explicit RecordingRenderer(int width = 640, int height = 960) : width_(width), height_(height) {}

  int outputWidth() const override { return width_; }
  int outputHeight() const override { return height_; }
  void beginFrame(Color4B) override {
    quads.clear();
    triangles.clear();
  }
  void endFrame() override {}
  void setViewTransform(const AffineTransform& t) override { view_ = t; }
  AffineTransform viewTransform() const override { return view_; }
  void drawQuad(const Quad& quad) override { quads.push_back(quad); }
  void drawTriangles(const Triangles& t) override {
    if (!trianglesAreDrawable(t)) return;
    RecordedTriangles r;
    r.texture = t.texture;
    r.vertices.assign(t.vertices, t.vertices + t.vertexCount);
    r.indices.assign(t.indices, t.indices + t.indexCount);
    r.transform = t.transform;
    r.blend = t.blend;
    triangles.push_back(std::move(r));
  }
  void pushClip(const Rect&) override {}
  void popClip() override {}
  std::unique_ptr<RenderTarget> createTarget(int, int) override { return nullptr; }
  bool bindTarget(RenderTarget*, Color4B) override { return false; }
  bool readTarget(RenderTarget*, Image&) override { return false; }
  bool readFrame(Image&) override { return false; }
  long drawCalls() const override { return static_cast<long>(quads.size() + triangles.size()); }
  long textureSwitches() const override { return 0; }

  std::vector<Quad> quads;                   // of the last frame
  std::vector<RecordedTriangles> triangles;  // of the last frame

 private:
  int width_, height_;
  AffineTransform view_;
};

}  // namespace test
}  // namespace engine
