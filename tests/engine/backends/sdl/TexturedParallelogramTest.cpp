// Turned quads written straight into the headless surface (TexturedParallelogram through the SDL
// renderer's fast path), blended, unblended and added: within the renderer's tolerance of SDL's
// rotated copy (skewed ones, of its geometry), exact where they can be (a quarter turn, abutting
// quads, the clip), and left to SDL where they cannot.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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

constexpr bool kFast = true, kReference = false;  // fast paths on or off

AffineTransform move(float x, float y) { return AffineTransform::make(1, 0, 0, 1, x, y); }
AffineTransform scale(float sx, float sy) { return AffineTransform::make(sx, 0, 0, sy, 0, 0); }
// Clockwise in design space (y up).
AffineTransform turn(float degrees) {
  const float r = degrees * 3.14159265f / 180;
  return AffineTransform::make(std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0);
}

// A thin picture striped along its length (a fishing line, a wall).
Image lineImage() {
  Image image(4, 60);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, Color4B(uint8_t(4 * y), uint8_t(255 - 4 * y), uint8_t(60 * x), 255));
  return image;
}

// Colours and alphas across the surface, for blending to show its rounding, changing slowly enough
// that a texel drawn a pixel off still finds its colour a pixel away.
Image backdrop() {
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      image.setPixel(x, y,
                     Color4B(uint8_t(40 + x), uint8_t(220 - y), uint8_t(60 + (x + y) / 2), uint8_t(255 - x)));
  return image;
}

enum class Picture { Opaque, Soft, Hard, Line };

struct TurnedCase {
  const char* name;
  Picture picture;
  AffineTransform shape;  // about the quad's centre
  Vec2 centre;            // design space
  Color4B tint;
  BlendMode blend;
  bool clipped;
};

void PrintTo(const TurnedCase& c, std::ostream* os) { *os << c.name; }

class Engine_RenderTurned : public render_test::SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    opaque_ = keep(Texture2D::createWithImage(opaqueImage(12, 10), "opaque"));
    soft_ = keep(Texture2D::createWithImage(softImage(16, Color4B(240, 200, 60, 255)), "soft"));
    hard_ = keep(Texture2D::createWithImage(hardImage(), "hard"));
    line_ = keep(Texture2D::createWithImage(lineImage(), "line"));
    back_ = keep(Texture2D::createWithImage(backdrop(), "back"));
  }
  Texture2D* texture(Picture p) const {
    switch (p) {
      case Picture::Opaque:
        return opaque_;
      case Picture::Soft:
        return soft_;
      case Picture::Hard:
        return hard_;
      case Picture::Line:
        return line_;
    }
    return opaque_;
  }

  // The picture centred on `centre` under `shape`.
  Quad centred(Picture p, const AffineTransform& shape, Vec2 centre, Color4B tint = Color4B(),
               BlendMode blend = BlendMode::Alpha) const {
    const Texture2D* t = texture(p);
    return quad(t,
                move(centre.x, centre.y) * shape * move(-t->getPixelsWide() / 2.f, -t->getPixelsHigh() / 2.f),
                tint, blend);
  }
  Quad background() const { return quad(back_, move(0, 0), Color4B(), BlendMode::None); }

  static int differing(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }

  Texture2D *opaque_ = nullptr, *soft_ = nullptr, *hard_ = nullptr, *line_ = nullptr, *back_ = nullptr;
};

class Engine_RenderTurnedCases : public Engine_RenderTurned,
                                 public ::testing::WithParamInterface<TurnedCase> {};

TEST_P(Engine_RenderTurnedCases, AreWithinTheToleranceOfSdlsTurnedCopies) {
  const TurnedCase& c = GetParam();
  const std::vector<Quad> quads = {background(), centred(c.picture, c.shape, c.centre, c.tint, c.blend)};
  const Rect clip(17, 23, 45, 38);
  const Rect* cut = c.clipped ? &clip : nullptr;
  const Image fast = draw(quads, kFast, cut);
  EXPECT_EQ(renderer_->pathCounts().turned, 1);
  EXPECT_EQ(renderer_->pathCounts().geometry + renderer_->pathCounts().rotatedCopies, 0);
  const Image reference = draw(quads, kReference, cut);
  EXPECT_EQ(renderer_->pathCounts().turned, 0);
  const int covered = differing(reference, draw({background()}, kReference, cut));
  ASSERT_GT(covered, 100);
  // Colours per channel within 3 and edges within a pixel, except where a neighbouring texel is
  // taken (up to 15% of the quad, counted both ways).
  EXPECT_LE(mismatches(fast, reference, 3), 2 * covered * 15 / 100) << covered << " pixels covered";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Engine_RenderTurnedCases,
    ::testing::Values(TurnedCase{"Turned30", Picture::Opaque, turn(30) * scale(3, 3), Vec2(48, 48), Color4B(),
                                 BlendMode::Alpha, false},
                      TurnedCase{"Turned90", Picture::Opaque, turn(90) * scale(3, 2), Vec2(47.3f, 50.6f),
                                 Color4B(), BlendMode::Alpha, false},
                      TurnedCase{"Turned120Mirrored", Picture::Opaque, turn(120) * scale(-3, 2), Vec2(48, 48),
                                 Color4B(), BlendMode::Alpha, false},
                      TurnedCase{"Turned45NonUniform", Picture::Hard, turn(45) * scale(4, 2), Vec2(50, 44),
                                 Color4B(), BlendMode::Alpha, false},
                      TurnedCase{"LongThinMostlyOffTheSurface", Picture::Line, turn(80) * scale(2, 40),
                                 Vec2(40, 60), Color4B(), BlendMode::Alpha, false},
                      TurnedCase{"UnderAClip", Picture::Opaque, turn(-25) * scale(4, 4), Vec2(40, 45),
                                 Color4B(), BlendMode::Alpha, true},
                      TurnedCase{"SoftUnderAClip", Picture::Soft, turn(200) * scale(4, 4), Vec2(30, 50),
                                 Color4B(), BlendMode::Alpha, true},
                      TurnedCase{"TintedTranslucent", Picture::Soft, turn(30) * scale(3, 3), Vec2(48, 48),
                                 Color4B(200, 160, 120, 200), BlendMode::Alpha, false},
                      TurnedCase{"OpaqueFaded", Picture::Opaque, turn(65) * scale(3, 3), Vec2(48, 48),
                                 Color4B(255, 255, 255, 90), BlendMode::Alpha, false},
                      TurnedCase{"OpaqueUnblended", Picture::Opaque, turn(150) * scale(3, 4), Vec2(48, 48),
                                 Color4B(255, 180, 90, 255), BlendMode::None, false},
                      TurnedCase{"UnblendedFaded", Picture::Soft, turn(-150) * scale(3, 4), Vec2(48, 48),
                                 Color4B(255, 180, 90, 120), BlendMode::None, false},
                      TurnedCase{"HardEdged", Picture::Hard, turn(60) * scale(3, 3), Vec2(45, 52), Color4B(),
                                 BlendMode::Alpha, false},
                      TurnedCase{"HardEdgedTinted", Picture::Hard, turn(-40) * scale(3, 2.5f), Vec2(45, 52),
                                 Color4B(90, 255, 200, 220), BlendMode::Alpha, false},
                      TurnedCase{"SoftScaledDown", Picture::Soft, turn(10) * scale(0.8f, 0.7f) * scale(4, 4),
                                 Vec2(48, 48), Color4B(), BlendMode::Alpha, false},
                      TurnedCase{"MirroredStraight", Picture::Opaque, scale(-3, 3), Vec2(48, 48), Color4B(),
                                 BlendMode::Alpha, false},
                      TurnedCase{"FlippedStraightTinted", Picture::Soft, scale(3, -2.5f), Vec2(47.3f, 50.6f),
                                 Color4B(200, 160, 120, 200), BlendMode::Alpha, false},
                      TurnedCase{"BothWaysUnderAClip", Picture::Hard, scale(-4, -4), Vec2(40, 45), Color4B(),
                                 BlendMode::Alpha, true},
                      TurnedCase{"MirroredScaledDownFaded", Picture::Soft, scale(-0.8f, 0.7f) * scale(4, 4),
                                 Vec2(48, 48), Color4B(255, 255, 255, 120), BlendMode::Alpha, false},
                      TurnedCase{"MirroredUnscaled", Picture::Soft,
                                 scale(-1, 1) * scale(4, 4) * scale(0.25f, 0.25f), Vec2(40, 40), Color4B(),
                                 BlendMode::Alpha, false},
                      TurnedCase{"Added", Picture::Soft, turn(37) * scale(3, 3), Vec2(48, 48), Color4B(),
                                 BlendMode::Additive, false},
                      TurnedCase{"AddedTintedFaded", Picture::Soft, turn(-50) * scale(3, 3), Vec2(48, 48),
                                 Color4B(255, 230, 140, 150), BlendMode::Additive, false},
                      TurnedCase{"AddedOpaqueSaturating", Picture::Opaque, turn(30) * scale(3, 3),
                                 Vec2(48, 48), Color4B(), BlendMode::Additive, false},
                      TurnedCase{"AddedHardUnderAClip", Picture::Hard, turn(60) * scale(3, 3), Vec2(40, 45),
                                 Color4B(90, 255, 200, 220), BlendMode::Additive, true},
                      TurnedCase{"AddedCutByTheEdge", Picture::Soft, turn(20) * scale(4, 4), Vec2(6, 88),
                                 Color4B(255, 255, 255, 200), BlendMode::Additive, false},
                      TurnedCase{"AddedSkewed", Picture::Opaque, AffineTransform::make(3, 0, 1.5f, 3, 0, 0),
                                 Vec2(48, 48), Color4B(200, 160, 255, 255), BlendMode::Additive, false}),
    [](const ::testing::TestParamInfo<TurnedCase>& info) { return std::string(info.param.name); });

// A quarter turn of an integer-aligned quad at twice the size: every texel is a 2x2 block of
// pixels, exactly where it lands, and SDL's rotated copy agrees to the bit.
TEST_F(Engine_RenderTurned, AQuarterTurnLandsEveryTexelExactly) {
  // Node (x, y) lands at design (30 + 2y, 70 - 2x): the picture's top row runs down the right.
  const Quad q = quad(opaque_, AffineTransform::make(0, -2, 2, 0, 30, 70));
  const Image fast = draw({q}, kFast);
  EXPECT_EQ(renderer_->pathCounts().turned, 1);
  const Image& picture = opaque_->getImage();
  for (int ty = 0; ty < 10; ++ty)
    for (int tx = 0; tx < 12; ++tx)
      for (int k = 0; k < 4; ++k) {
        const int x = 30 + 2 * (9 - ty) + k % 2, y = kSize - 70 + 2 * tx + k / 2;
        ASSERT_EQ(str(fast.pixel(x, y)), str(picture.pixel(tx, ty))) << tx << "," << ty;
      }
  int drawn = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) drawn += fast.pixel(x, y) != kClear;
  EXPECT_EQ(drawn, 20 * 24);
  // Mirrored too, and either way what SDL's rotated copy draws.
  for (const Quad& each : {q, quad(opaque_, AffineTransform::make(0, 2, 2, 0, 31, 17))}) {
    const Image direct = draw({each}, kFast);
    EXPECT_EQ(differing(direct, draw({each}, kReference)), 0);
    EXPECT_EQ(renderer_->pathCounts().rotatedCopies, 1);
  }
}

// Quads that share their sides, translucent so that a pixel drawn twice shows, cover exactly what
// one quad over the whole of them covers: no gap, no overlap, also where pixel centres lie on the
// shared sides (every number here is exact in binary).
TEST_F(Engine_RenderTurned, AbuttingTurnedQuadsNeitherOverlapNorLeaveAGap) {
  Texture2D* glass = keep(Texture2D::createWithImage(Image(8, 8, Color4B(200, 80, 40, 128)), "glass"));
  struct Axes {
    const char* name;
    float a, b, c, d;  // node x runs along (a, b), node y along (c, d)
  };
  for (const Axes& m :
       {Axes{"turned", 0.75f, 0.5f, -0.5f, 0.75f}, Axes{"mirrored", -0.75f, 0.5f, 0.5f, 0.75f},
        Axes{"skewed", 1.25f, -0.5f, -0.25f, 1.0f}, Axes{"steep", 0.25f, 1.5f, -1.0f, 0.125f}}) {
    SCOPED_TRACE(m.name);
    const float x0 = 44.5f, y0 = 28.5f;
    std::vector<Quad> pieces;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        pieces.push_back(quad(glass, AffineTransform::make(m.a, m.b, m.c, m.d, x0 + 8 * (i * m.a + j * m.c),
                                                           y0 + 8 * (i * m.b + j * m.d))));
    Quad whole = quad(glass, AffineTransform::make(m.a, m.b, m.c, m.d, x0, y0));
    whole.size = Size(24, 24);
    whole.source = Rect(0, 0, 8, 8);
    const Image together = draw(pieces, kFast);
    EXPECT_EQ(renderer_->pathCounts().turned, 9);
    const Image one = draw({whole}, kFast);
    EXPECT_EQ(differing(together, one), 0);
    EXPECT_GT(differing(one, draw({}, kFast)), 300);
  }
}

TEST_F(Engine_RenderTurned, NothingOutsideTheClipChanges) {
  const std::vector<Quad> quads = {
      background(),
      centred(Picture::Opaque, turn(33) * scale(6, 6), Vec2(40, 40)),
      centred(Picture::Soft, turn(-70) * scale(5, 3), Vec2(60, 30), Color4B(255, 200, 255, 180)),
      centred(Picture::Line, turn(95) * scale(3, 30), Vec2(48, 48)),
      centred(Picture::Hard, turn(12) * scale(-4, 4), Vec2(20, 70), Color4B(), BlendMode::None),
  };
  const Rect clip(21, 14, 39, 51);  // pixels x 21..59, y 31..81
  const Image clipped = draw(quads, kFast, &clip);
  EXPECT_EQ(renderer_->pathCounts().turned, 4);
  const Image under = draw({background()}, kFast, &clip);
  int inside = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool in = x >= 21 && x < 60 && y >= 31 && y < 82;
      if (in)
        inside += clipped.pixel(x, y) != under.pixel(x, y);
      else
        ASSERT_EQ(str(clipped.pixel(x, y)), str(under.pixel(x, y))) << x << "," << y;
    }
  EXPECT_GT(inside, 1000);
}

// What the direct draw does not take goes to SDL as before: cut to what shows, as geometry.
TEST_F(Engine_RenderTurned, WhatItCannotDrawGoesToSdl) {
  Quad beyond = centred(Picture::Opaque, turn(30) * scale(3, 3), Vec2(48, 48));
  beyond.source = Rect(-2, 0, 14, 10);
  Quad tiled = beyond;
  tiled.repeat = true;
  for (const Quad& q : {beyond, tiled}) {
    draw({q}, kFast);
    EXPECT_EQ(renderer_->pathCounts().turned, 0);
    EXPECT_GE(renderer_->pathCounts().geometry, 1);
  }
  // Filtered linearly.
  soft_->setFilter(TextureFilter::Linear);
  draw({centred(Picture::Soft, turn(30) * scale(3, 3), Vec2(48, 48))}, kFast);
  EXPECT_EQ(renderer_->pathCounts().turned, 0);
  EXPECT_EQ(renderer_->pathCounts().geometry, 1);
  soft_->setFilter(TextureFilter::Default);
  // Into a bound target.
  std::unique_ptr<RenderTarget> target = renderer_->createTarget(32, 32);
  ASSERT_TRUE(target);
  renderer_->beginFrame(kClear);
  ASSERT_TRUE(renderer_->bindTarget(target.get(), Color4B(0, 0, 0, 0)));
  renderer_->setViewTransform(AffineTransform::make(1, 0, 0, -1, 0, 32));
  renderer_->drawQuad(centred(Picture::Opaque, turn(30) * scale(2, 2), Vec2(16, 16)));
  EXPECT_EQ(renderer_->pathCounts().turned, 0);
  EXPECT_EQ(renderer_->pathCounts().geometry, 1);
  ASSERT_TRUE(renderer_->bindTarget(nullptr, Color4B()));
  renderer_->endFrame();
  Image pixels;
  ASSERT_TRUE(renderer_->readTarget(target.get(), pixels));
  EXPECT_EQ(pixels.pixel(16, 16).a, 255);
}

}  // namespace
