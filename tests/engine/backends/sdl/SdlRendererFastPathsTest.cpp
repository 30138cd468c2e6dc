// The SDL renderer's fast paths (opaque pictures copied without blending, exact-2x copies written
// straight into the headless surface) against the same frames with them off: the pixels must not
// change.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "backends/headless/HeadlessRenderer.h"
#include "engine/render/Texture2D.h"
#include "support/HostTestSupport.h"
#include "support/RenderTestSupport.h"

using namespace engine;
using host_test::mismatches;
using host_test::str;
using render_test::hardImage;
using render_test::kClear;
using render_test::kSize;
using render_test::opaqueImage;
using render_test::softImage;

namespace {

AffineTransform place(float x, float y, float sx, float sy) {
  return AffineTransform::make(sx, 0, 0, sy, x, y);
}

// A background of many colours and alphas, the surface's size, for blending to show its rounding.
Image manyColours() {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      image.setPixel(
          x, y, Color4B(uint8_t(7 * x + 3 * y), uint8_t(255 - 5 * x), uint8_t(11 * y), uint8_t(255 - x)));
  return image;
}

// Every alpha once, each texel another colour.
Image alphaRamp() {
  Image ramp(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ramp.setPixel(
          x, y, Color4B(uint8_t(17 * x), uint8_t(255 - 13 * y), uint8_t(31 * (x + y)), uint8_t(16 * y + x)));
  return ramp;
}

class Engine_RenderFastPaths : public render_test::SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    opaque_ = keep(Texture2D::createWithImage(opaqueImage(12, 10), "opaque"));
    soft_ = keep(Texture2D::createWithImage(softImage(16, Color4B(240, 200, 60, 255)), "soft"));
    spark_ = keep(Texture2D::createWithImage(softImage(8, Color4B(90, 160, 255, 255)), "spark"));
  }

  Texture2D* opaque_ = nullptr;
  Texture2D* soft_ = nullptr;
  Texture2D* spark_ = nullptr;
};

TEST_F(Engine_RenderFastPaths, AMixedSceneHasTheSamePixelsAsWithBlendingForcedOn) {
  std::vector<Quad> scene = {
      quad(opaque_, place(0, 0, 8, 9.6f)),                              // background, stretched
      quad(opaque_, place(4, 50, 2, 2)),                                // opaque at exactly 2x
      quad(opaque_, place(30, 40, 1, 1)),                               // opaque unscaled
      quad(soft_, place(20, 30, 2, 2)),                                 // translucent at 2x
      quad(soft_, place(50, 10, 1, 1)),                                 // translucent unscaled
      quad(opaque_, place(40, 60, 2, 2), Color4B(255, 255, 255, 128)),  // opaque picture faded
      quad(opaque_, place(60, 30, 1, 1), Color4B(255, 255, 255, 1)),    // nearly gone
      quad(opaque_, place(20, 20, 2, 2), Color4B(255, 255, 255, 0)),    // faded out
      quad(soft_, place(5, 5, 3, 3), Color4B(255, 255, 255, 0), BlendMode::Additive),
      quad(opaque_, place(75, 5, 1, 1), Color4B(255, 255, 255, 0), BlendMode::None),  // still copies
      quad(opaque_, place(10, 70, 2, 2), Color4B(255, 120, 60, 255)),                 // tinted
      quad(opaque_, place(70, 70, 1.5f, 1.5f), Color4B(90, 255, 200, 200)),
      quad(opaque_, place(0, 0, 2, 2), Color4B(255, 255, 255, 255), BlendMode::Additive),
  };
  for (int i = 0; i < 12; ++i)  // water drops
    scene.push_back(quad(spark_, place(float(7 * i), float(5 * i + 20), i % 2 ? 2.f : 1.f, i % 2 ? 2.f : 1.f),
                         Color4B(255, 255, 255, uint8_t(120 + 10 * i)), BlendMode::Additive));

  const Image fast = draw(scene, true);
  const SdlRenderer::PathCounts paths = renderer_->pathCounts();
  const long fastDraws = renderer_->drawCalls();
  const Image blended = draw(scene, false);
  EXPECT_EQ(mismatches(fast, blended, 0), 0);
  EXPECT_EQ(fastDraws, renderer_->drawCalls() - 2);  // the two faded-out quads that blend or add
  // The plain and the tinted opaque 2x copies, the translucent one and the faded opaque one; the
  // added opaque one and the six added drops at 2x.
  EXPECT_EQ(paths.doubledCopies, 11);
  EXPECT_EQ(renderer_->pathCounts().doubledCopies, 0);
  // The faded opaque picture still lets the background through.
  const Image under = draw({scene[0]}, true);
  const Image alone = draw({quad(opaque_, place(40, 60, 2, 2))}, true);
  const int x = 45, y = kSize - 65;
  EXPECT_NE(str(fast.pixel(x, y)), str(under.pixel(x, y)));
  EXPECT_NE(str(fast.pixel(x, y)), str(alone.pixel(x, y)));
}

TEST_F(Engine_RenderFastPaths, ADoubledCopyEqualsTheStretchedOneUnderACutClip) {
  // Odd clip edges through the 2x quads of an opaque and a translucent picture, one of them placed
  // partly off the surface.
  const std::vector<Quad> quads = {quad(opaque_, place(13, 17, 2, 2)), quad(soft_, place(31, 9, 2, 2)),
                                   quad(opaque_, place(-5, 80, 2, 2))};
  // Clip edges an odd number of pixels into a quad make SDL shift its texels there.
  for (const Rect& clip :
       {Rect(17, 21, 23, 31), Rect(16, 20, 23, 31), Rect(0, 83, 9, 7), Rect(12, 16, 26, 22)}) {
    SCOPED_TRACE(testing::Message() << clip.origin.x << "," << clip.origin.y);
    const Image doubled = draw(quads, true, &clip);
    EXPECT_GE(renderer_->pathCounts().doubledCopies, 1);
    const Image stretched = draw(quads, false, &clip);
    EXPECT_EQ(renderer_->pathCounts().doubledCopies, 0);
    EXPECT_EQ(mismatches(doubled, stretched, 0), 0);
  }
  // One pixel column of the quad inside the clip: SDL's clipped scaled copy rounds it away, and the
  // direct copy with it.
  const std::vector<Quad> one = {quads[0]};
  const Rect sliver(36, 0, 5, 96);
  const Image cut = draw(one, true, &sliver);
  EXPECT_EQ(renderer_->pathCounts().direct, 1);
  EXPECT_EQ(mismatches(cut, draw(one, false, &sliver), 0), 0);
  EXPECT_EQ(str(cut.pixel(36, kSize - 20)), str(kClear));
}

// Every alpha over a background of many colours, plain, tinted and faded: the 2x copies written into
// the surface blend as SDL's scaled blits do, to the bit, also where the clip cuts them; the ones
// the surface edge cuts are left to SDL.
TEST_F(Engine_RenderFastPaths, DoubledCopiesBlendEveryAlphaAsSdlDoes) {
  Texture2D* alphas = keep(Texture2D::createWithImage(alphaRamp(), "alphas"));
  Texture2D* back = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  for (Color4B tint : {Color4B(255, 255, 255, 255), Color4B(200, 90, 255, 255), Color4B(255, 255, 255, 77),
                       Color4B(120, 250, 30, 201)}) {
    SCOPED_TRACE(str(tint));
    const std::vector<Quad> quads = {
        quad(back, place(0, 0, 1, 1), Color4B(), BlendMode::None), quad(alphas, place(2, 3, 2, 2), tint),
        quad(alphas, place(30, 41, 2, 2), tint), quad(alphas, place(-7, 60, 2, 2), tint),
        quad(alphas, place(80, 84, 2, 2), tint)};
    // The two inside the surface and the two its edge cuts (SDL scales those whole, then blends them
    // unscaled); untinted, those only where SDL was found to blend unscaled as the direct path does.
    const bool edges = tint != Color4B(255, 255, 255, 255) || renderer_->blendsUnscaledAsSdl();
    const Image fast = draw(quads, true);
    EXPECT_EQ(renderer_->pathCounts().doubledCopies, edges ? 4 : 2);
    EXPECT_TRUE(fast.pixels() == draw(quads, false).pixels());
    const Rect clip(0, 0, 50, 80);  // cuts the second quad, not the first; the last is outside
    const Image clipped = draw(quads, true, &clip);
    EXPECT_EQ(renderer_->pathCounts().doubledCopies, edges ? 3 : 2);
    EXPECT_TRUE(clipped.pixels() == draw(quads, false, &clip).pixels());
  }
}

// The dims behind dialogs: translucent fills over many colours, whole, cut by a clip and by the
// surface edge, blend as SDL's own blended fills do.
TEST_F(Engine_RenderFastPaths, TranslucentFillsBlendAsSdlDoes) {
  Texture2D* back = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  std::vector<Quad> quads = {quad(back, place(0, 0, 1, 1), Color4B(), BlendMode::None)};
  int alpha = 1;
  for (Color4B c :
       {Color4B(0, 0, 0, 0), Color4B(255, 255, 255, 0), Color4B(30, 200, 90, 0), Color4B(0, 0, 0, 0)}) {
    for (int i = 0; i < 4; ++i, alpha += 16) {
      Quad fill;
      fill.size = Size(40, 30);
      fill.transform = place(float(25 * i - 10), float(24 * (quads.size() % 4)), 1, 1);
      fill.color = Color4B(c.r, c.g, c.b, uint8_t(alpha));
      quads.push_back(fill);
    }
  }
  Quad dim;
  dim.size = Size(kSize, kSize);
  dim.color = Color4B(0, 0, 0, 153);
  quads.push_back(dim);
  const Rect clip(7, 9, 61, 70);
  for (const Rect* c : {static_cast<const Rect*>(nullptr), &clip}) {
    const Image fast = draw(quads, true, c);
    EXPECT_EQ(mismatches(fast, draw(quads, false, c), 0), 0);
  }
}

// Hard-edged sprites (alpha 0 or 255) unscaled over many colours, whole, cut by a clip and by the
// surface edge: their opaque pixels written straight in are SDL's blend to the bit.
TEST_F(Engine_RenderFastPaths, HardEdgedSpritesAreCopiedAsSdlBlendsThem) {
  Texture2D* hard = keep(Texture2D::createWithImage(hardImage(), "hard"));
  Texture2D* back = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  std::vector<Quad> quads = {quad(back, place(0, 0, 1, 1), Color4B(), BlendMode::None)};
  for (int i = 0; i < 9; ++i) quads.push_back(quad(hard, place(float(12 * i - 6), float(11 * i - 4), 1, 1)));
  quads.push_back(quad(hard, place(50, 50, 1, 1), Color4B(255, 255, 255, 200)));  // faded: SDL's
  const Rect clip(9, 5, 60, 70);
  for (const Rect* c : {static_cast<const Rect*>(nullptr), &clip}) {
    const Image fast = draw(quads, true, c);
    EXPECT_EQ(mismatches(fast, draw(quads, false, c), 0), 0);
  }
}

// Pictures of every kind at odd sizes and unscaled (pop-ups growing, buttons pulsing, pieces
// shrinking away) over many colours, whole, cut by a clip and by the surface edge: the copies
// written straight into the surface are SDL's blits to the bit.
TEST_F(Engine_RenderFastPaths, CopiesAtAnySizeMatchSdlsScaledBlits) {
  Texture2D* hard = keep(Texture2D::createWithImage(hardImage(), "hard"));
  Texture2D* back = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  struct Size2 {
    float sx, sy;
  };
  const Size2 sizes[] = {{1.5f, 1.5f}, {0.75f, 0.8f}, {3, 3}, {2.7f, 1.3f}, {0.3f, 0.4f}, {1, 2.5f}, {1, 1}};
  const Color4B tints[] = {Color4B(255, 255, 255, 255), Color4B(200, 90, 255, 255),
                           Color4B(255, 255, 255, 77)};
  const Rect clip(9, 5, 60, 70);
  for (const Size2& size : sizes) {
    for (const Color4B& tint : tints) {
      SCOPED_TRACE(testing::Message() << size.sx << "x" << size.sy << " " << str(tint));
      std::vector<Quad> quads = {quad(back, place(0, 0, 1, 1), Color4B(), BlendMode::None)};
      for (Texture2D* t : {hard, opaque_, soft_}) {
        for (const Vec2& at : {Vec2(30, 40), Vec2(-4, 60), Vec2(50, 3), Vec2(62, 75)})
          quads.push_back(quad(t, place(at.x, at.y, size.sx, size.sy), tint));
      }
      for (const Rect* c : {static_cast<const Rect*>(nullptr), &clip}) {
        const Image fast = draw(quads, true, c);
        // Untinted, the background and the hard-edged and opaque pictures go straight in wherever
        // they are.
        // All of them, where SDL was found to blend unscaled as the direct path does.
        if (renderer_->blendsUnscaledAsSdl()) {
          EXPECT_EQ(renderer_->pathCounts().direct, renderer_->drawCalls());
        } else if (tint == tints[0] && c == nullptr) {
          EXPECT_GE(renderer_->pathCounts().direct, 9);
        }
        EXPECT_TRUE(fast.pixels() == draw(quads, false, c).pixels());
      }
    }
  }
}

// Soft pictures unscaled, untinted, at full opacity: SDL's unscaled blend rounds its own way, which
// the renderer checks when it is made (SDL chooses its blitter by the CPU). Every alpha with 32
// colours each, over backgrounds of many colours and alphas shifted frame by frame, whole and cut by
// the surface edge and a clip: written straight in, they are SDL's pixels to the bit.
TEST_F(Engine_RenderFastPaths, UnscaledSoftPicturesBlendEveryAlphaAsSdlDoes) {
  std::unique_ptr<SdlRenderer> wide = createHeadlessSdlRenderer(300, 80);
  ASSERT_TRUE(wide);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_TRUE(wide->blendsUnscaledAsSdl());  // as SDL was seen to blend on x86
#endif
  Image alphas(256, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 256; ++x)
      alphas.setPixel(
          x, y, Color4B(uint8_t(7 * x + 37 * y), uint8_t(255 - x + 11 * y), uint8_t(x * x + y), uint8_t(x)));
  Image under(400, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 400; ++x)
      under.setPixel(
          x, y,
          Color4B(uint8_t(3 * x + 5 * y), uint8_t(13 * y + x), uint8_t(x ^ (7 * y)), uint8_t(5 * x + 3 * y)));
  Texture2D* picture = keep(Texture2D::createWithImage(alphas, "alphas"));
  Texture2D* back = keep(Texture2D::createWithImage(under, "back"));
  const Rect clip(21, 7, 250, 61);
  for (int shift = 0; shift < 6; ++shift) {
    SCOPED_TRACE(shift);
    const std::vector<Quad> quads = {
        quad(back, place(-17.f * shift, -9.f * shift, 1, 1), Color4B(), BlendMode::None),
        quad(picture, place(20, 40, 1, 1)), quad(picture, place(-31, 3, 1, 1)),
        quad(picture, place(90, 61, 1, 1)), quad(soft_, place(float(7 + shift), 30, 1, 1))};
    for (const Rect* c : {static_cast<const Rect*>(nullptr), &clip}) {
      const Image fast = draw(quads, true, c, wide.get());
      if (wide->blendsUnscaledAsSdl()) {
        EXPECT_EQ(wide->pathCounts().direct, 5);
      }
      const Image sdl = draw(quads, false, c, wide.get());
      EXPECT_EQ(wide->pathCounts().direct, 0);
      EXPECT_TRUE(fast.pixels() == sdl.pixels());
    }
  }
}

// Added pictures (the particles' stars, water drops) at every size, tinted, faded, with translucent
// texels of every alpha, over many colours and over a bright background they saturate, whole, cut
// by the surface edge and by a clip: written straight into the surface, they are SDL's additive
// blits to the bit, the surface's alpha kept.
TEST_F(Engine_RenderFastPaths, AddedPicturesAreSdlsAdditiveBlits) {
  Image light(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      light.setPixel(x, y,
                     Color4B(uint8_t(250 - x / 2), uint8_t(200 + y / 2), uint8_t(160 + x), uint8_t(3 * y)));
  Texture2D* alphas = keep(Texture2D::createWithImage(alphaRamp(), "alphas"));
  Texture2D* hard = keep(Texture2D::createWithImage(hardImage(), "hard"));
  Texture2D* many = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  Texture2D* bright = keep(Texture2D::createWithImage(light, "bright"));
  struct Case {
    const char* name;
    Color4B tint;
    float sx, sy;
    Texture2D* under;
  };
  const Case cases[] = {
      {"plain unscaled", Color4B(255, 255, 255, 255), 1, 1, many},
      {"tinted at 2x", Color4B(200, 90, 255, 255), 2, 2, many},
      {"faded, odd scale", Color4B(255, 255, 255, 77), 1.5f, 1.5f, many},
      {"tinted and faded, shrunk", Color4B(120, 250, 30, 201), 0.7f, 0.8f, many},
      {"plain over a bright background", Color4B(255, 255, 255, 255), 1, 1, bright},
      {"tinted over a bright background, stretched", Color4B(255, 230, 140, 180), 2.7f, 1.3f, bright},
  };
  const Rect clip(9, 5, 60, 70);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Quad> quads = {quad(c.under, place(0, 0, 1, 1), Color4B(), BlendMode::None)};
    for (Texture2D* t : {alphas, soft_, opaque_, hard}) {
      for (const Vec2& at : {Vec2(30, 40), Vec2(-6, 60), Vec2(50, -3), Vec2(82, 84)})
        quads.push_back(quad(t, place(at.x, at.y, c.sx, c.sy), c.tint, BlendMode::Additive));
    }
    for (const Rect* cut : {static_cast<const Rect*>(nullptr), &clip}) {
      const Image fast = draw(quads, true, cut);
      if (renderer_->addsAsSdl()) {
        EXPECT_EQ(renderer_->pathCounts().direct, renderer_->drawCalls());
      }
      const Image sdl = draw(quads, false, cut);
      EXPECT_EQ(renderer_->pathCounts().direct, 0);
      EXPECT_TRUE(fast.pixels() == sdl.pixels());
    }
    if (c.under == bright) {  // where the quads overlap the bright background, channels held at 255
      const Image fast = draw(quads, true);
      const Image under = draw({quads[0]}, true);
      int held = 0;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const Color4B a = fast.pixel(x, y), b = under.pixel(x, y);
          held += (a.r == 255 && b.r < 255) || (a.g == 255 && b.g < 255) || (a.b == 255 && b.b < 255);
          ASSERT_EQ(a.a, b.a) << x << "," << y;
        }
      EXPECT_GT(held, 200);
    }
  }
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_TRUE(renderer_->addsAsSdl());  // as SDL was seen to add on x86
#endif
}

TEST_F(Engine_RenderFastPaths, AChangedImageDropsTheOpaqueFlagAndTheDoubledCopy) {
  const std::vector<Quad> quads = {quad(opaque_, place(0, 0, 2, 2)), quad(opaque_, place(40, 40, 1, 1))};
  draw(quads, true);  // uploads, marks opaque and makes the doubled copy
  // The same size, so a stale upload would still fit; now half transparent and another colour.
  ASSERT_TRUE(opaque_->updateImage(Image(12, 10, Color4B(200, 0, 0, 128))));
  const Image fast = draw(quads, true);
  EXPECT_EQ(mismatches(fast, draw(quads, false), 0), 0);
  const Color4B mixed = fast.pixel(3, kSize - 3);
  EXPECT_NE(str(mixed), str(Color4B(200, 0, 0, 255)));  // blended over the clear colour
  EXPECT_GT(mixed.r, kClear.r);
  const Color4B unscaled = fast.pixel(42, kSize - 42);  // the same new pixels (SDL rounds alpha apart)
  EXPECT_EQ(str(Color4B(unscaled.r, unscaled.g, unscaled.b, 0)), str(Color4B(mixed.r, mixed.g, mixed.b, 0)));
}

// The direct copies and fills are written by bands of rows on several threads: a frame of every
// kind of them (unscaled, scaled, doubled, tinted, blended, masked, added, unblended, at and beyond
// the surface edge, under a clip, fills), with SDL's own draws between them (filtered linearly), is the same
// to the byte on one thread and on four, and SDL's frame with the fast paths off; with turned quads
// too, blended and added, the same on one thread and on four.
TEST_F(Engine_RenderFastPaths, DirectDrawsOnSeveralThreadsAreOneThreadsPixels) {
  constexpr int w = 320, h = 480;
  std::unique_ptr<SdlRenderer> one = createHeadlessSdlRenderer(w, h, 1);
  std::unique_ptr<SdlRenderer> four = createHeadlessSdlRenderer(w, h, 4);
  ASSERT_TRUE(one && four);
  Texture2D* hard = keep(Texture2D::createWithImage(hardImage(), "hard"));
  Texture2D* back = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  Texture2D* smooth = keep(Texture2D::createWithImage(softImage(16, Color4B(240, 200, 60, 255)), "smooth"));
  smooth->setFilter(TextureFilter::Linear);
  std::vector<Quad> quads = {
      quad(back, place(0, 0, w / float(kSize), h / float(kSize)), Color4B(), BlendMode::None)};
  const float scales[][2] = {{1, 1}, {2, 2}, {1.5f, 1.5f}, {0.75f, 0.8f}, {3, 3}, {2.7f, 1.3f}, {1, 2.5f}};
  const Color4B tints[] = {Color4B(255, 255, 255, 255), Color4B(200, 90, 255, 255),
                           Color4B(255, 255, 255, 77)};
  const BlendMode blends[] = {BlendMode::Alpha, BlendMode::Alpha, BlendMode::None, BlendMode::Additive};
  Texture2D* const pictures[] = {hard, opaque_, soft_, spark_};
  for (int i = 0; i < 84; ++i) {
    const float* sc = scales[i % 7];
    // Spread over the surface and past its edges on every side.
    const float x = float((i * 53) % (w + 40) - 20), y = float((i * 71) % (h + 40) - 20);
    Quad q = quad(pictures[i % 4], place(x, y, sc[0], sc[1]), tints[i % 3], blends[(i / 4) % 4]);
    if (q.blend == BlendMode::None) q.color.a = 255;
    quads.push_back(q);
    if (i % 6 == 0) {  // a dim, or a small translucent fill
      Quad fill;
      fill.size = i % 12 == 0 ? Size(w, h) : Size(70, 50);
      fill.transform = place(i % 12 == 0 ? 0 : x, i % 12 == 0 ? 0 : y, 1, 1);
      fill.color = Color4B(uint8_t(3 * i), 40, 90, uint8_t(40 + i));
      quads.push_back(fill);
    }
    if (i % 20 == 10) quads.push_back(quad(smooth, place(x, y, 1.5f, 1.5f)));  // filtered: SDL's
  }
  const Rect clip(17, 23, 241, 391);
  for (const Rect* c : {static_cast<const Rect*>(nullptr), &clip}) {
    SCOPED_TRACE(c ? "clipped" : "whole");
    const Image byOne = drawOn(*one, quads, c);
    EXPECT_EQ(one->pathCounts().threadedRuns, 0);
    const Image byFour = drawOn(*four, quads, c);
    EXPECT_GE(four->pathCounts().direct, 40);
    EXPECT_GE(four->pathCounts().threadedRuns, 3);  // SDL's draws split the frame's work
    EXPECT_EQ(mismatches(byOne, byFour, 0), 0);
    four->setFastPaths(false);
    EXPECT_EQ(mismatches(byFour, drawOn(*four, quads, c), 0), 0);
    four->setFastPaths(true);
    // Turned quads between them (within a texel of SDL's, not its pixels: compared by thread count).
    std::vector<Quad> turnedToo;
    for (std::size_t i = 0; i < quads.size(); ++i) {
      turnedToo.push_back(quads[i]);
      const float a = 0.3f + 0.4f * float(i), x = float((i * 37) % w), y = float((i * 59) % h);
      if (i % 3 == 0)
        turnedToo.push_back(quad(pictures[i % 4],
                                 AffineTransform::make(2 * std::cos(a), -2 * std::sin(a), 1.5f * std::sin(a),
                                                       1.5f * std::cos(a), x, y),
                                 tints[i % 3], i % 2 ? BlendMode::Additive : BlendMode::Alpha));
    }
    const Image turnedByOne = drawOn(*one, turnedToo, c);
    const Image turnedByFour = drawOn(*four, turnedToo, c);
    EXPECT_GE(four->pathCounts().turned, 20);
    EXPECT_EQ(mismatches(turnedByOne, turnedByFour, 0), 0);
  }
  // A small surface writes the same frame on the calling thread alone.
  std::unique_ptr<SdlRenderer> small = createHeadlessSdlRenderer(kSize, kSize, 4);
  drawOn(*small, quads);
  EXPECT_GE(small->pathCounts().direct, 10);
  EXPECT_EQ(small->pathCounts().threadedRuns, 0);
}

// Until the queued work is written, a texture it reads stays alive, and a changed picture first has
// the work written from its old pixels.
TEST_F(Engine_RenderFastPaths, QueuedDrawsKeepTheirPicturesWhenTexturesGoOrChange) {
  constexpr int w = 200, h = 360;
  std::unique_ptr<SdlRenderer> r = createHeadlessSdlRenderer(w, h, 4);
  ASSERT_TRUE(r);
  const Image picture = softImage(60, Color4B(240, 120, 30, 255));
  Texture2D* kept = keep(Texture2D::createWithImage(picture, "kept"));
  Texture2D* back = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  const Quad background =
      quad(back, place(0, 0, w / float(kSize), h / float(kSize)), Color4B(), BlendMode::None);
  const AffineTransform at = place(13, 30, 2.5f, 5);
  const Image expected = drawOn(*r, {background, quad(kept, at)});

  // Released by its only owner between the draw and the frame's end.
  Texture2D* going = Texture2D::createWithImage(picture, "going");
  going->retain();
  AutoreleasePool::instance().drain();
  r->beginFrame(kClear);
  r->setViewTransform(AffineTransform::make(1, 0, 0, -1, 0, h));
  r->drawQuad(background);
  r->drawQuad(quad(going, at));
  going->release();
  r->endFrame();
  Image frame;
  ASSERT_TRUE(r->readFrame(frame));
  EXPECT_GE(r->pathCounts().threadedRuns, 1);
  EXPECT_EQ(mismatches(frame, expected, 0), 0);

  // Changed between the draw and the frame's end: drawn from the pixels it had at the draw.
  Texture2D* changing = keep(Texture2D::createWithImage(picture, "changing"));
  r->beginFrame(kClear);
  r->setViewTransform(AffineTransform::make(1, 0, 0, -1, 0, h));
  r->drawQuad(background);
  r->drawQuad(quad(changing, at));
  ASSERT_TRUE(changing->updateImage(Image(60, 60, Color4B(0, 0, 255, 255))));
  r->endFrame();
  ASSERT_TRUE(r->readFrame(frame));
  EXPECT_EQ(mismatches(frame, expected, 0), 0);
  // And from its new pixels from then on.
  EXPECT_NE(mismatches(drawOn(*r, {background, quad(changing, at)}), expected, 0), 0);
}

// Reading the frame, or binding a target, in mid-frame first writes the work queued so far.
TEST_F(Engine_RenderFastPaths, ReadsAndTargetsInMidFrameSeeTheQueuedDraws) {
  constexpr int w = 200, h = 360;
  std::unique_ptr<SdlRenderer> r = createHeadlessSdlRenderer(w, h, 4);
  ASSERT_TRUE(r);
  Texture2D* back = keep(Texture2D::createWithImage(manyColours(), "stripes"));
  std::vector<Quad> first = {
      quad(back, place(0, 0, w / float(kSize), h / float(kSize)), Color4B(), BlendMode::None)};
  for (int i = 0; i < 6; ++i) first.push_back(quad(soft_, place(float(30 * i), float(50 * i), 3, 3)));
  Quad dim;
  dim.size = Size(w, h);
  dim.color = Color4B(0, 0, 0, 120);
  const std::vector<Quad> second = {dim, quad(opaque_, place(40, 40, 2, 2))};
  std::vector<Quad> both = first;
  both.insert(both.end(), second.begin(), second.end());
  const Image firstOnly = drawOn(*r, first);
  const Image whole = drawOn(*r, both);

  std::unique_ptr<RenderTarget> target = r->createTarget(32, 32);
  ASSERT_TRUE(target);
  Quad fill;
  fill.size = Size(8, 8);
  fill.color = Color4B(0, 200, 0, 255);
  r->beginFrame(kClear);
  const AffineTransform view = AffineTransform::make(1, 0, 0, -1, 0, h);
  r->setViewTransform(view);
  for (const Quad& q : first) r->drawQuad(q);
  Image mid;
  ASSERT_TRUE(r->readFrame(mid));
  EXPECT_EQ(mismatches(mid, firstOnly, 0), 0);
  // A target bound with work queued: the work lands in the frame, not in the target.
  for (const Quad& q : second) r->drawQuad(q);
  ASSERT_TRUE(r->bindTarget(target.get(), Color4B(255, 0, 0, 255)));
  r->setViewTransform(AffineTransform::make(1, 0, 0, -1, 0, 32));
  r->drawQuad(fill);
  ASSERT_TRUE(r->readFrame(mid));
  EXPECT_EQ(mismatches(mid, whole, 0), 0);
  ASSERT_TRUE(r->bindTarget(nullptr, Color4B()));
  r->setViewTransform(view);
  r->endFrame();
  Image frame, pixels;
  ASSERT_TRUE(r->readFrame(frame));
  EXPECT_EQ(mismatches(frame, whole, 0), 0);
  ASSERT_TRUE(r->readTarget(target.get(), pixels));
  EXPECT_EQ(str(pixels.pixel(4, 28)), str(Color4B(0, 200, 0, 255)));
  EXPECT_EQ(str(pixels.pixel(20, 10)), str(Color4B(255, 0, 0, 255)));
}

}  // namespace

// An opaque linearly filtered picture stretched by whole factors is copied from SDL's own linear
// stretch of the whole picture, made once: SDL's pixels where the quad lies inside the surface, and
// within a colour step of them where the surface edge cuts it (SDL clips the stretch there).
TEST_F(Engine_RenderFastPaths, LinearStretchesAreSdlsOwnMadeOnce) {
  Texture2D* smooth = keep(Texture2D::createWithImage(opaqueImage(12, 10), "smooth"));
  smooth->setFilter(TextureFilter::Linear);
  struct Case {
    const char* name;
    AffineTransform where;
    int within;  // per channel
  };
  for (const Case& c :
       {Case{"2x inside", place(10, 20, 2, 2), 0}, Case{"3x by 2x inside", place(5, 7, 3, 2), 0},
        Case{"2x cut by the edge", place(-7, 80, 2, 2), 3}}) {
    SCOPED_TRACE(c.name);
    const Image reference = draw({quad(smooth, c.where)}, false);
    const Image fast = draw({quad(smooth, c.where)}, true);
    EXPECT_EQ(renderer_->pathCounts().direct, 1);
    EXPECT_EQ(mismatches(fast, reference, c.within), 0);
  }
  // Tinted, the stretch is tinted as SDL tints it; blended soft pictures stay SDL's.
  const Quad tinted = quad(smooth, place(10, 20, 2, 2), Color4B(200, 120, 255, 255), BlendMode::None);
  EXPECT_EQ(mismatches(draw({tinted}, true), draw({tinted}, false), 0), 0);
  Texture2D* soft =
      keep(Texture2D::createWithImage(softImage(16, Color4B(240, 200, 60, 255)), "soft linear"));
  soft->setFilter(TextureFilter::Linear);
  draw({quad(soft, place(10, 20, 2, 2))}, true);
  EXPECT_EQ(renderer_->pathCounts().direct, 0);
}

// A large stretch is made by bands of rows on the threads where that gives the whole stretch's
// pixels (vertical factors 1, 2 and 4), whole elsewhere: the same to the byte as on one thread.
TEST_F(Engine_RenderFastPaths, LargeLinearStretchesMadeByBandsAreTheWholeStretch) {
  constexpr int w = 320, h = 480;
  std::unique_ptr<SdlRenderer> one = createHeadlessSdlRenderer(w, h, 1);
  std::unique_ptr<SdlRenderer> four = createHeadlessSdlRenderer(w, h, 4);
  ASSERT_TRUE(one && four);
  struct Case {
    const char* name;
    float kx, ky;
    bool inside, banded;
  };
  // 2x by 1x is 300x190 pixels, under the 64 Ki that go to the threads.
  for (const Case& c : {Case{"2x", 2, 2, true, true}, Case{"2x by 1x", 2, 1, true, false},
                        Case{"3x by 1x, cut", 3, 1, false, true}, Case{"3x by 4x, cut", 3, 4, false, true},
                        Case{"2x by 3x, cut", 2, 3, false, false}}) {
    SCOPED_TRACE(c.name);
    // A texture of its own each time: its stretch is made on its first draw.
    Texture2D* sky = keep(Texture2D::createWithImage(opaqueImage(150, 190), c.name));
    sky->setFilter(TextureFilter::Linear);
    const std::vector<Quad> quads = {quad(sky, place(10, 20, c.kx, c.ky), Color4B(), BlendMode::None)};
    const Image byFour = drawOn(*four, quads);
    EXPECT_EQ(four->pathCounts().direct, 1);
    EXPECT_EQ(four->pathCounts().threadedStretches, c.banded ? 1 : 0);
    EXPECT_EQ(mismatches(byFour, drawOn(*one, quads), 0), 0);
    if (c.inside) {
      four->setFastPaths(false);
      EXPECT_EQ(mismatches(byFour, drawOn(*four, quads), 0), 0);
      four->setFastPaths(true);
    }
  }
}
