// The SDL renderer's tests on the headless surface: a fixture that draws frames of quads and reads
// them back, and small pictures each made so that a fault shows: every texel another colour (a
// texel drawn a place off), alpha falling from the centre (blending at every pixel), alpha only 0
// or 255 (hard edges).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "backends/headless/HeadlessRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "support/HostTestSupport.h"

namespace render_test {

constexpr int kSize = 96;  // the surface's side
constexpr engine::Color4B kClear(10, 20, 30, 255);

inline engine::Image opaqueImage(int w, int h) {
  engine::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, engine::Color4B(uint8_t(20 * x + 7), uint8_t(25 * y + 3), 90, 255));
  return image;
}

inline engine::Image softImage(int size, engine::Color4B c) {
  engine::Image image(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x - (size - 1) / 2.f, y - (size - 1) / 2.f) / (size / 2.f);
      image.setPixel(x, y, engine::Color4B(c.r, c.g, c.b, uint8_t(d >= 1 ? 0 : 255 * (1 - d))));
    }
  return image;
}

inline engine::Image hardImage() {
  engine::Image image(13, 11);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y,
                     engine::Color4B(uint8_t(19 * x), uint8_t(23 * y), 77, (x * x + y * y) % 3 ? 255 : 0));
  return image;
}

// A kSize square headless SDL renderer; textures made with keep() live until the test ends.
class SurfaceFixture : public host_test::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    renderer_ = engine::createHeadlessSdlRenderer(kSize, kSize);
    ASSERT_TRUE(renderer_);
  }
  void TearDown() override {
    for (engine::Texture2D* t : kept_) t->release();
    renderer_.reset();
    HostFixture::TearDown();
  }
  engine::Texture2D* keep(engine::Texture2D* t) {
    EXPECT_NE(t, nullptr);
    t->retain();
    kept_.push_back(t);
    return t;
  }

  // The whole texture at one point a pixel under `t`.
  static engine::Quad quad(const engine::Texture2D* texture, const engine::AffineTransform& t,
                           engine::Color4B color = engine::Color4B(),
                           engine::BlendMode blend = engine::BlendMode::Alpha) {
    engine::Quad q;
    q.texture = texture;
    q.source = engine::Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    q.size = engine::Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    q.transform = t;
    q.color = color;
    q.blend = blend;
    return q;
  }
  // One frame of the quads over kClear (design y up), fast paths on or off, under the clip if any,
  // on the fixture's renderer unless another is given.
  engine::Image draw(const std::vector<engine::Quad>& quads, bool fast, const engine::Rect* clip = nullptr,
                     engine::SdlRenderer* on = nullptr) {
    engine::SdlRenderer& r = on != nullptr ? *on : *renderer_;
    r.setFastPaths(fast);
    return drawOn(r, quads, clip);
  }
  // The same on another renderer (of any size).
  static engine::Image drawOn(engine::SdlRenderer& renderer, const std::vector<engine::Quad>& quads,
                              const engine::Rect* clip = nullptr) {
    renderer.beginFrame(kClear);
    renderer.setViewTransform(engine::AffineTransform::make(1, 0, 0, -1, 0, float(renderer.outputHeight())));
    if (clip != nullptr) renderer.pushClip(*clip);
    for (const engine::Quad& q : quads) renderer.drawQuad(q);
    if (clip != nullptr) renderer.popClip();
    renderer.endFrame();
    engine::Image out;
    EXPECT_TRUE(renderer.readFrame(out));
    return out;
  }

  std::unique_ptr<engine::SdlRenderer> renderer_;
  std::vector<engine::Texture2D*> kept_;
};

}  // namespace render_test
