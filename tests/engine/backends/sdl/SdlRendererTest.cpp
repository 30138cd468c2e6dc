// The SDL renderer on the headless surface: which SDL call each kind of quad takes, that every
// cheaper call draws what the geometry path draws, repeat tiling (per axis), filters, triangle
// lists, nested clips, targets, uploads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "backends/headless/HeadlessRenderer.h"
#include "backends/null/NullRenderer.h"
#include "engine/render/Texture2D.h"
#include "support/HostTestSupport.h"

using namespace engine;
using host_test::mismatches;
using host_test::near;
using host_test::str;

namespace {

constexpr int kSize = 64;
const Color4B kClear(10, 20, 30, 255);
const Color4B kRed(220, 40, 40, 255), kGreen(40, 200, 60, 255), kBlue(40, 60, 220, 255),
    kYellow(230, 210, 40, 255);

AffineTransform scale(float sx, float sy) { return AffineTransform::make(sx, 0, 0, sy, 0, 0); }
AffineTransform move(float x, float y) { return AffineTransform::make(1, 0, 0, 1, x, y); }
// Clockwise in design space (y up).
AffineTransform turn(float degrees) {
  const float r = degrees * 3.14159265f / 180;
  return AffineTransform::make(std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0);
}
// An 8x8 quad centred on the surface under `m`.
AffineTransform centred(const AffineTransform& m) { return move(32, 32) * m * move(-4, -4); }

class Engine_Render : public host_test::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    renderer_ = createHeadlessSdlRenderer(kSize, kSize);
    ASSERT_TRUE(renderer_);
    // Quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
    Image image(8, 8);
    image.fillRect(0, 0, 4, 4, kRed);
    image.fillRect(4, 0, 4, 4, kGreen);
    image.fillRect(0, 4, 4, 4, kBlue);
    image.fillRect(4, 4, 4, 4, kYellow);
    texture_ = Texture2D::createWithImage(image, "quadrants");
    ASSERT_NE(texture_, nullptr);
    texture_->retain();
  }
  void TearDown() override {
    texture_->release();
    renderer_.reset();
    HostFixture::TearDown();
  }

  Quad quad(const AffineTransform& t, Color4B color = Color4B()) const {
    Quad q;
    q.texture = texture_;
    q.source = Rect(0, 0, 8, 8);
    q.size = Size(8, 8);
    q.transform = t;
    q.color = color;
    return q;
  }
  void begin() {
    renderer_->beginFrame(kClear);
    renderer_->setViewTransform(AffineTransform::make(1, 0, 0, -1, 0, kSize));
  }
  Image end() {
    renderer_->endFrame();
    Image out;
    EXPECT_TRUE(renderer_->readFrame(out));
    return out;
  }
  Image drawOne(const Quad& q, bool geometry) {
    renderer_->setForceGeometry(geometry);
    begin();
    renderer_->drawQuad(q);
    return end();
  }

  std::unique_ptr<SdlRenderer> renderer_;
  Texture2D* texture_ = nullptr;
};

TEST_F(Engine_Render, CopyPutsTheTextureTopLeftAtTheQuadTopLeft) {
  // 24 px quad from design (20, 20): pixel rows 20..43 from the top.
  const Image out = drawOne(quad(move(20, 20) * scale(3, 3)), false);
  EXPECT_EQ(renderer_->pathCounts().copies, 1);
  EXPECT_EQ(str(out.pixel(21, 21)), str(kRed));
  EXPECT_EQ(str(out.pixel(42, 21)), str(kGreen));
  EXPECT_EQ(str(out.pixel(21, 42)), str(kBlue));
  EXPECT_EQ(str(out.pixel(42, 42)), str(kYellow));
  EXPECT_EQ(str(out.pixel(19, 30)), str(kClear));
  EXPECT_EQ(str(out.pixel(44, 30)), str(kClear));
  EXPECT_EQ(renderer_->drawCalls(), 1);
}

struct PathCase {
  const char* name;
  AffineTransform transform;
  const char* path;  // the call expected
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name << " (" << c.path << ")"; }

class Engine_RenderPaths : public Engine_Render, public ::testing::WithParamInterface<PathCase> {};

const char* takenPath(const SdlRenderer::PathCounts& p) {
  const long total = p.copies + p.copiesEx + p.rotatedCopies + p.geometry + p.fills + p.turned;
  if (total != 1) return "not exactly one call";
  return p.turned          ? "turned direct"
         : p.copies        ? "copy"
         : p.copiesEx      ? "copy ex"
         : p.rotatedCopies ? "rotated copy"
         : p.geometry      ? "geometry"
                           : "fill";
}

TEST_P(Engine_RenderPaths, TakesTheCheapestExactCallAndDrawsWhatGeometryDraws) {
  const PathCase& c = GetParam();
  // Tinted and translucent, so that colour and alpha modulation are compared too.
  const Quad q = quad(centred(c.transform), Color4B(200, 160, 120, 200));
  // With the fast paths on, a turned or mirrored quad is written straight into the surface.
  const Image direct = drawOne(q, false);
  const bool turned = std::string(c.path) != "copy";
  EXPECT_STREQ(takenPath(renderer_->pathCounts()), turned ? "turned direct" : c.path);
  renderer_->setFastPaths(false);
  const Image fast = drawOne(q, false);
  renderer_->setFastPaths(true);
  EXPECT_STREQ(takenPath(renderer_->pathCounts()), c.path);
  const Image reference = drawOne(q, true);
  ASSERT_EQ(renderer_->pathCounts().geometry, 1);
  int covered = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) covered += !near(reference.pixel(x, y), kClear, 0);
  ASSERT_GT(covered, 150);
  // Colours per channel within 3 and edges within a pixel, except where SDL's software triangles
  // take a neighbouring texel (up to 15% of the quad, counted both ways). A wrong flip or turn
  // moves whole quadrants, far beyond that.
  EXPECT_LE(mismatches(fast, reference, 3), 2 * covered * 15 / 100) << covered << " pixels covered";
  EXPECT_LE(mismatches(direct, fast, 3), 2 * covered * 15 / 100) << covered << " pixels covered";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Engine_RenderPaths,
    ::testing::Values(PathCase{"Scaled", scale(3, 2), "copy"}, PathCase{"MirroredX", scale(-3, 3), "copy ex"},
                      PathCase{"MirroredY", scale(3, -2), "copy ex"},
                      PathCase{"MirroredBoth", scale(-2, -3), "copy ex"},
                      PathCase{"Rotated30", turn(30) * scale(3, 3), "rotated copy"},
                      PathCase{"Rotated90", turn(90) * scale(3, 2), "rotated copy"},
                      PathCase{"RotatedMirrored", turn(120) * scale(-3, 2), "rotated copy"},
                      PathCase{"RotatedNonUniform", turn(45) * scale(4, 2), "rotated copy"},
                      PathCase{"Skewed", AffineTransform::make(3, 0, 1.5f, 3, 0, 0), "geometry"},
                      PathCase{"ScaledAfterRotation", scale(4, 2) * turn(30) * scale(1.5f, 1.5f),
                               "geometry"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// A quad that shows nothing (off the surface, turned away past a corner, outside the clip) leaves
// its picture alone: a deferred one is neither made nor uploaded until a draw shows it.
TEST_F(Engine_Render, AQuadThatShowsNothingNeedsNoPicture) {
  int made = 0;
  RefPtr<Texture2D> later = Texture2D::createDeferred(
      8, 8,
      [&made] {
        ++made;
        return Image(8, 8, kGreen);
      },
      "later", false);
  ASSERT_TRUE(later);
  Quad q = quad(move(0, 0));
  q.texture = later.get();
  begin();
  for (const AffineTransform& t :
       {move(-20, 30), move(kSize + 2, 30), move(30, kSize + 5), move(-40, -40) * turn(45) * scale(2, 2)}) {
    q.transform = t;
    renderer_->drawQuad(q);
  }
  renderer_->pushClip(Rect(40, 40, 10, 10));
  q.transform = move(8, 8);
  renderer_->drawQuad(q);
  renderer_->popClip();
  end();
  EXPECT_EQ(made, 0);
  EXPECT_EQ(later->getHandle(), nullptr);
  begin();
  renderer_->drawQuad(q);
  EXPECT_EQ(str(end().pixel(10, kSize - 10)), str(kGreen));
  EXPECT_EQ(made, 1);
}

TEST_F(Engine_Render, FractionalSourceRectGoesThroughGeometry) {
  Quad q = quad(move(8, 8) * scale(4, 4));
  q.source = Rect(0.5f, 0, 7, 8);
  drawOne(q, false);
  EXPECT_EQ(renderer_->pathCounts().geometry, 1);
}

// A huge quad (a particle effect's size, a runaway scale) must not reach SDL's software rotation
// whole: its surface of the quad's size overflowed and crashed from about 23000 px a side.
TEST_F(Engine_Render, HugeQuadsAreCutToWhatShowsOrNotDrawn) {
  struct Case {
    float side, degrees;
    bool drawn;
  };
  for (const Case& c :
       {Case{30000, 30, true}, Case{1e6f, 45, true}, Case{1e6f, 0, true}, Case{1e30f, 30, false},
        Case{1e30f, 0, false}, Case{INFINITY, 30, false}, Case{NAN, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << c.side << " px at " << c.degrees << " degrees");
    Quad q = quad(move(32, 32) * turn(c.degrees) * move(-c.side / 2, -c.side / 2));
    q.size = Size(c.side, c.side);
    const Image out = drawOne(q, false);
    EXPECT_EQ(renderer_->pathCounts().rotatedCopies, 0);
    EXPECT_EQ(renderer_->drawCalls(), c.drawn ? 1 : 0);
    // The centre of the quad is where its four quadrants meet.
    EXPECT_EQ(!near(out.pixel(32, 32), kClear, 0), c.drawn);
  }
  EXPECT_EQ(logCount("beyond the drawable range"), 1);
}

// A straight huge quad (a sky strip repeating up a hundred screens, a ground along a whole level) is
// cut on whole texels into the copies the same picture would take if it were small: the pixels of
// its small equivalent (the same tiles at the same place) exactly, also with the fast paths off, and
// those of the geometry path within its tolerance.
TEST_F(Engine_Render, HugeStraightQuadsAreCopiesWithTheirSmallEquivalentsPixels) {
  struct Case {
    const char* name;
    Size size, smallSize;  // the source is the size in texels: 8x8 tiles
    AffineTransform huge, small;
    TextureWrap s, t;
    TextureFilter filter;
    Texture2D* texture;
  };
  // 13 texels across, each column another colour: tile edges that float sums far out would miss.
  Image columns(13, 8);
  for (int x = 0; x < 13; ++x)
    columns.fillRect(x, 0, 1, 8, Color4B(uint8_t(19 * x), uint8_t(250 - 17 * x), 90, 255));
  RefPtr<Texture2D> odd(Texture2D::createWithImage(columns, "columns"));
  const TextureWrap R = TextureWrap::Repeat, C = TextureWrap::Clamp;
  const TextureFilter nearest = TextureFilter::Default;
  // Each small one starts whole tiles after its huge one, and covers the surface.
  const Case cases[] = {
      {"repeating", Size(80000, 24), Size(96, 24), move(-39997, 20), move(-13, 20), R, R, nearest, nullptr},
      {"a level long", Size(12800000, 24), Size(96, 24), move(-6399997, 20), move(-13, 20), R, C, nearest,
       nullptr},
      {"a level long, odd tiles", Size(12800000, 8), Size(104, 8), move(-10270013, 20), move(-13, 20), R, C,
       nearest, odd.get()},
      {"repeating 2x", Size(40000, 12), Size(48, 12), move(-39997, 20) * scale(2, 2),
       move(-13, 20) * scale(2, 2), R, R, nearest, nullptr},
      {"mirrored", Size(80000, 24), Size(96, 24), move(40003, 20) * scale(-1, 1), move(83, 20) * scale(-1, 1),
       R, R, nearest, nullptr},
      {"mirrored 2x", Size(40000, 12), Size(48, 12), move(40003, 20) * scale(-2, 2),
       move(83, 20) * scale(-2, 2), R, R, nearest, nullptr},
      {"up a hundred screens, clamped across", Size(12, 80000), Size(12, 96), move(20, -39997), move(20, -13),
       C, R, TextureFilter::Linear, nullptr},
      {"up a hundred screens at 2x, filtered", Size(8, 40000), Size(8, 48), move(20, -39997) * scale(2, 2),
       move(20, -13) * scale(2, 2), C, R, TextureFilter::Linear, nullptr},
      {"one picture stretched", Size(8, 8), Size(), move(-2383, -2390) * scale(600, 600), AffineTransform(),
       C, C, nearest, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* texture = c.texture != nullptr ? c.texture : texture_;
    texture->setWrap(c.s, c.t);
    texture->setFilter(c.filter);
    Quad q = quad(c.huge);
    q.texture = texture;
    q.size = c.size;
    q.source = Rect(0, 0, c.size.width, c.size.height);
    const Image fast = drawOne(q, false);
    EXPECT_EQ(renderer_->pathCounts().geometry, 0);
    EXPECT_GE(renderer_->drawCalls(), 1);
    renderer_->setFastPaths(false);
    const Image reference = drawOne(q, false);
    renderer_->setFastPaths(true);
    EXPECT_EQ(renderer_->pathCounts().geometry, 0);
    EXPECT_TRUE(fast.pixels() == reference.pixels());
    if (c.smallSize.width > 0) {
      Quad small = quad(c.small);
      small.texture = texture;
      small.size = c.smallSize;
      small.source = Rect(0, 0, c.smallSize.width, c.smallSize.height);
      const Image expected = drawOne(small, false);
      EXPECT_TRUE(fast.pixels() == expected.pixels());
    }
    const Image geometry = drawOne(q, true);
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) covered += !near(fast.pixel(x, y), kClear, 0);
    ASSERT_GT(covered, 500);
    EXPECT_LE(mismatches(fast, geometry, 3), 2 * covered * 15 / 100) << covered << " pixels covered";
  }
  // A texel beyond what SDL copies stays a fractional cut through geometry.
  texture_->setWrap(C, C);
  texture_->setFilter(nearest);
  const Image out = drawOne(quad(move(-39997, -39997) * scale(10000, 10000)), false);
  EXPECT_EQ(renderer_->pathCounts().geometry, 1);
  EXPECT_NE(str(out.pixel(32, 32)), str(kClear));
}

TEST_F(Engine_Render, RepeatTilesTheTextureAndDrawsOnlyVisibleTiles) {
  Quad q = quad(move(0, kSize - 16));
  q.size = Size(32, 16);
  q.source = Rect(0, 0, 32, 16);  // four by two tiles of the 8x8 texture
  q.repeat = true;
  const Image out = drawOne(q, false);
  EXPECT_EQ(renderer_->drawCalls(), 8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(str(out.pixel(x, y)), str(texture_->getImage().pixel(x % 8, y % 8))) << x << "," << y;
  EXPECT_EQ(str(out.pixel(33, 5)), str(kClear));

  // A source offset by half a tile starts mid-texture; without repeat the rest stays empty.
  q.source = Rect(4, 4, 32, 16);
  const Image shifted = drawOne(q, false);
  EXPECT_EQ(str(shifted.pixel(0, 0)), str(kYellow));
  EXPECT_EQ(str(shifted.pixel(4, 4)), str(kRed));
  q.repeat = false;
  const Image clamped = drawOne(q, false);
  EXPECT_EQ(str(clamped.pixel(0, 0)), str(kYellow));
  EXPECT_EQ(str(clamped.pixel(6, 6)), str(kClear));

  // A huge repeat clipped to a small window draws just the tiles it touches.
  q.repeat = true;
  q.source = Rect(0, 0, 8000, 8000);
  q.size = Size(8000, 8000);
  q.transform = move(-4000, -4000);
  renderer_->setForceGeometry(false);
  begin();
  renderer_->pushClip(Rect(0, 0, 16, 16));
  renderer_->drawQuad(q);
  renderer_->popClip();
  end();
  EXPECT_GE(renderer_->drawCalls(), 4);
  EXPECT_LE(renderer_->drawCalls(), 9);
}

TEST_F(Engine_Render, WrapIsPerAxisAndAClampedAxisDoesNotRepeat) {
  Quad q = quad(move(0, kSize - 16));
  q.size = Size(32, 16);
  q.source = Rect(0, 0, 32, 16);  // four by two times the 8x8 texture
  struct Case {
    TextureWrap s, t;
  };
  for (const Case c :
       {Case{TextureWrap::Clamp, TextureWrap::Repeat}, Case{TextureWrap::Repeat, TextureWrap::Clamp}}) {
    SCOPED_TRACE(c.s == TextureWrap::Clamp ? "clamp across, repeat down" : "repeat across, clamp down");
    texture_->setWrap(c.s, c.t);
    EXPECT_FALSE(texture_->isRepeat());
    const Image out = drawOne(q, false);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool drawn = (x < 8 || c.s == TextureWrap::Repeat) && (y < 8 || c.t == TextureWrap::Repeat);
        const Color4B expected = drawn ? texture_->getImage().pixel(x % 8, y % 8) : kClear;
        ASSERT_EQ(str(out.pixel(x, y)), str(expected)) << x << "," << y;
      }
    }
    EXPECT_EQ(renderer_->drawCalls(), c.s == TextureWrap::Repeat ? 4 : 2);
  }
  // setRepeat sets both axes; the quad's own flag tiles both whatever the texture says.
  texture_->setRepeat(true);
  EXPECT_TRUE(texture_->isRepeat());
  EXPECT_EQ(texture_->getWrapS(), TextureWrap::Repeat);
  EXPECT_EQ(texture_->getWrapT(), TextureWrap::Repeat);
  texture_->setRepeat(false);
  q.repeat = true;
  drawOne(q, false);
  EXPECT_EQ(renderer_->drawCalls(), 8);
}

TEST_F(Engine_Render, APerTextureFilterSamplesLinearlyOrByNearestTexel) {
  // Two texels, black and white, stretched to 64 pixels across.
  Image image(2, 1);
  image.setPixel(0, 0, Color4B(0, 0, 0, 255));
  image.setPixel(1, 0, Color4B(255, 255, 255, 255));
  RefPtr<Texture2D> stripe(Texture2D::createWithImage(image, "stripe"));
  Quad q;
  q.texture = stripe.get();
  q.source = Rect(0, 0, 2, 1);
  q.size = Size(kSize, 8);
  q.blend = BlendMode::None;
  auto middle = [&](TextureFilter filter) {
    stripe->setFilter(filter);
    const Image out = drawOne(q, false);
    return out.pixel(kSize / 2 - 8, kSize - 4);  // a quarter in: nearest is black, linear is grey
  };
  EXPECT_EQ(str(middle(TextureFilter::Default)), str(Color4B(0, 0, 0, 255)));  // headless: nearest
  EXPECT_EQ(str(middle(TextureFilter::Nearest)), str(Color4B(0, 0, 0, 255)));
  const Color4B linear = middle(TextureFilter::Linear);
  EXPECT_GT(linear.r, 20);
  EXPECT_LT(linear.r, 235);
  EXPECT_EQ(str(middle(TextureFilter::Nearest)), str(Color4B(0, 0, 0, 255)));  // and back
}

TEST_F(Engine_Render, TriangleListsDrawTheirInsideWithVertexColoursInOneCall) {
  // A solid right triangle (design (8, 8), (56, 8), (8, 56)) in red, then a textured one over the
  // top-right half of the quadrant texture's square at (32, 32)..(56, 56).
  const TexturedVertex solid[3] = {
      {Vec2(8, 8), Vec2(), kRed}, {Vec2(56, 8), Vec2(), kRed}, {Vec2(8, 56), Vec2(), kRed}};
  const int indices[3] = {0, 1, 2};
  Triangles t;
  t.vertices = solid;
  t.vertexCount = 3;
  t.indices = indices;
  t.indexCount = 3;
  begin();
  renderer_->drawTriangles(t);
  Image out = end();
  EXPECT_EQ(renderer_->drawCalls(), 1);
  EXPECT_EQ(renderer_->pathCounts().triangleLists, 1);
  auto at = [&](int x, int y) { return str(out.pixel(x, kSize - 1 - y)); };  // design y up
  EXPECT_EQ(at(12, 12), str(kRed));
  EXPECT_EQ(at(40, 12), str(kRed));
  EXPECT_EQ(at(12, 40), str(kRed));
  EXPECT_EQ(at(40, 40), str(kClear));  // beyond the long edge
  EXPECT_EQ(at(4, 4), str(kClear));

  const Color4B white(255, 255, 255, 255);
  const TexturedVertex textured[4] = {{Vec2(8, 8), Vec2(0, 1), white},
                                      {Vec2(56, 8), Vec2(1, 1), white},
                                      {Vec2(56, 56), Vec2(1, 0), white},
                                      {Vec2(8, 56), Vec2(0, 0), white}};
  const int quadIndices[6] = {0, 1, 2, 0, 2, 3};
  t.texture = texture_;
  t.vertices = textured;
  t.vertexCount = 4;
  t.indices = quadIndices;
  t.indexCount = 6;
  begin();
  renderer_->drawTriangles(t);
  out = end();
  EXPECT_EQ(renderer_->drawCalls(), 1);
  EXPECT_EQ(renderer_->pathCounts().trianglesAsQuads, 1);  // a textured square: the copy path
  EXPECT_EQ(renderer_->pathCounts().copies, 1);
  EXPECT_EQ(renderer_->pathCounts().triangleLists, 0);
  EXPECT_EQ(at(14, 50), str(kRed));  // the texture's top-left at the list's top-left
  EXPECT_EQ(at(50, 50), str(kGreen));
  EXPECT_EQ(at(14, 14), str(kBlue));
  EXPECT_EQ(at(50, 14), str(kYellow));

  // The same corners pulled out of shape are no parallelogram: triangles, with the same corners.
  TexturedVertex skewed[4] = {textured[0], textured[1], textured[2], textured[3]};
  skewed[2].position = Vec2(60, 60);
  t.vertices = skewed;
  begin();
  renderer_->drawTriangles(t);
  out = end();
  EXPECT_EQ(renderer_->pathCounts().trianglesAsQuads, 0);
  EXPECT_EQ(renderer_->pathCounts().triangleLists, 1);
  EXPECT_EQ(at(14, 50), str(kRed));
  EXPECT_EQ(at(14, 14), str(kBlue));
  t.vertices = textured;

  // Bad lists draw nothing and count nothing.
  const int outOfRange[3] = {0, 1, 7};
  t.indices = outOfRange;
  t.indexCount = 3;
  begin();
  renderer_->drawTriangles(t);
  out = end();
  EXPECT_EQ(renderer_->drawCalls(), 0);
  EXPECT_EQ(at(14, 50), str(kClear));
}

TEST_F(Engine_Render, TheNullRendererCountsTriangleLists) {
  NullRenderer null(64, 64);
  const TexturedVertex v[3] = {
      {Vec2(0, 0), Vec2(), kRed}, {Vec2(1, 0), Vec2(), kRed}, {Vec2(0, 1), Vec2(), kRed}};
  const int indices[6] = {0, 1, 2, 2, 1, 0};
  Triangles t;
  t.vertices = v;
  t.vertexCount = 3;
  t.indices = indices;
  t.indexCount = 6;
  null.beginFrame(kClear);
  null.drawTriangles(t);
  null.drawTriangles(t);
  EXPECT_EQ(null.drawCalls(), 2);
  EXPECT_EQ(null.triangles(), 4);
  t.indexCount = 5;  // not whole triangles
  null.drawTriangles(t);
  EXPECT_EQ(null.drawCalls(), 2);
}

TEST_F(Engine_Render, RotatedRepeatTilesGoThroughGeometryWithoutSeams) {
  Quad q = quad(centred(turn(25) * scale(1.5f, 1.5f) * move(-8, -8)));
  q.size = Size(24, 24);
  q.source = Rect(0, 0, 24, 24);
  q.repeat = true;
  const Image out = drawOne(q, false);
  EXPECT_EQ(renderer_->pathCounts().geometry, 9);
  // No seam between tiles: the middle of the quad is texture everywhere.
  for (int y = 22; y < 42; ++y)
    for (int x = 22; x < 42; ++x) ASSERT_NE(str(out.pixel(x, y)), str(kClear)) << x << "," << y;
}

TEST_F(Engine_Render, NestedClipsIntersect) {
  Quad fill;
  fill.size = Size(kSize, kSize);
  const Color4B a(250, 0, 0, 255), b(0, 250, 0, 255), c(0, 0, 250, 255);
  begin();
  renderer_->pushClip(Rect(8, 8, 32, 32));   // design, y up: pixel rows 24..55
  renderer_->pushClip(Rect(24, 0, 32, 24));  // pixel rows 40..63; together x 24..39, rows 40..55
  fill.color = a;
  renderer_->drawQuad(fill);
  renderer_->pushClip(Rect(50, 50, 10, 10));  // outside both: nothing
  fill.color = c;
  renderer_->drawQuad(fill);
  renderer_->popClip();
  renderer_->popClip();
  fill.color = b;
  fill.size = Size(12, kSize);  // the outer clip again, over its left side
  renderer_->drawQuad(fill);
  renderer_->popClip();
  const Image out = end();

  struct Probe {
    int x, y;
    Color4B expected;
  };
  const Probe probes[] = {{30, 45, a},      {39, 55, a},      {23, 45, kClear}, {40, 45, kClear},
                          {30, 39, kClear}, {30, 56, kClear}, {8, 24, b},       {11, 55, b},
                          {7, 30, kClear},  {12, 30, kClear}, {55, 10, kClear}};
  for (const Probe& p : probes) EXPECT_EQ(str(out.pixel(p.x, p.y)), str(p.expected)) << p.x << "," << p.y;

  // Popping past the bottom is refused, and said once in the log.
  begin();
  renderer_->popClip();
  renderer_->popClip();
  EXPECT_EQ(logCount("popClip without a clip"), 1);
}

TEST_F(Engine_Render, ScaledCopiesCutByAClipMatchGeometry) {
  // Clips at odd pixels through a 5x sprite, drawn by SDL's copy, straight into the surface and as
  // geometry: the three agree where the clip cuts.
  const Quad q = quad(move(10, 10) * scale(5, 5));
  Image first;
  for (int way = 0; way < 3; ++way) {
    renderer_->setFastPaths(way == 1);
    renderer_->setForceGeometry(way == 2);
    begin();
    renderer_->pushClip(Rect(17, 13, 23, 29));
    renderer_->drawQuad(q);
    renderer_->popClip();
    const Image out = end();
    if (way == 0) {
      EXPECT_EQ(renderer_->pathCounts().copiesEx, 1);
      first = out;
    } else {
      EXPECT_EQ(renderer_->pathCounts().direct, way == 1 ? 1 : 0);
      EXPECT_EQ(mismatches(first, out, 0), 0);
    }
    EXPECT_EQ(str(out.pixel(17, 64 - 14)), str(kBlue));
    EXPECT_EQ(str(out.pixel(16, 64 - 14)), str(kClear));
    EXPECT_EQ(str(out.pixel(39, 64 - 41)), str(kGreen));
    EXPECT_EQ(str(out.pixel(40, 64 - 41)), str(kClear));
  }
  renderer_->setFastPaths(true);
}

TEST_F(Engine_Render, TargetsHoldTheirOwnPixelsAndClips) {
  std::unique_ptr<RenderTarget> target = renderer_->createTarget(16, 8);
  ASSERT_TRUE(target);
  Quad fill;
  fill.size = Size(4, 4);
  fill.color = Color4B(0, 200, 0, 255);
  begin();
  renderer_->pushClip(Rect(0, 0, 2, 2));  // the frame's clip does not reach into the target
  ASSERT_TRUE(renderer_->bindTarget(target.get(), Color4B(255, 0, 0, 255)));
  const AffineTransform frameView = renderer_->viewTransform();
  renderer_->setViewTransform(AffineTransform::make(1, 0, 0, -1, 0, 8));
  renderer_->drawQuad(fill);
  ASSERT_TRUE(renderer_->bindTarget(nullptr, Color4B()));
  renderer_->setViewTransform(frameView);
  renderer_->drawQuad(fill);  // clipped to the frame's 2x2 again
  renderer_->popClip();
  const Image frame = end();

  Image pixels;
  ASSERT_TRUE(renderer_->readTarget(target.get(), pixels));
  ASSERT_EQ(pixels.width(), 16);
  ASSERT_EQ(pixels.height(), 8);
  EXPECT_EQ(str(pixels.pixel(1, 5)), str(fill.color));  // 4x4 at the target's bottom-left
  EXPECT_EQ(str(pixels.pixel(5, 5)), str(Color4B(255, 0, 0, 255)));
  EXPECT_EQ(str(pixels.pixel(1, 2)), str(Color4B(255, 0, 0, 255)));
  EXPECT_EQ(str(frame.pixel(1, 63)), str(fill.color));
  EXPECT_EQ(str(frame.pixel(3, 61)), str(kClear));
}

TEST_F(Engine_Render, ChangedPixelsAreUploadedAgainAndSwitchesCounted) {
  const Quad q = quad(move(0, kSize - 8));
  EXPECT_EQ(str(drawOne(q, false).pixel(1, 1)), str(kRed));
  Image blank(8, 8, Color4B(1, 2, 3, 255));
  ASSERT_TRUE(texture_->updateImage(std::move(blank)));
  EXPECT_EQ(str(drawOne(q, false).pixel(1, 1)), str(Color4B(1, 2, 3, 255)));

  Image other(4, 4, kBlue);
  Texture2D* second = Texture2D::createWithImage(other, "second");
  Quad q2 = q;
  q2.texture = second;
  Quad fill;
  fill.size = Size(2, 2);
  begin();
  for (const Quad* each : std::initializer_list<const Quad*>{&q, &q, &q2, &q, &fill})
    renderer_->drawQuad(*each);
  end();
  EXPECT_EQ(renderer_->drawCalls(), 5);
  EXPECT_EQ(renderer_->textureSwitches(), 3);
}

TEST_F(Engine_Render, NullRendererCountsQuadsAndKeepsNoPixels) {
  NullRenderer null(320, 480);
  null.beginFrame(kClear);
  Quad fill;
  fill.size = Size(4, 4);
  for (const Quad& each : {quad(move(0, 0)), quad(move(1, 0)), fill, quad(move(2, 0))}) null.drawQuad(each);
  null.endFrame();
  EXPECT_EQ(null.drawCalls(), 4);
  EXPECT_EQ(null.textureSwitches(), 2);
  Image out;
  EXPECT_FALSE(null.readFrame(out));
  EXPECT_FALSE(null.readFrame(out));
  EXPECT_EQ(logCount("readFrame has no pixels"), 1);
  std::unique_ptr<RenderTarget> target = null.createTarget(8, 8);
  ASSERT_TRUE(target);
  EXPECT_FALSE(null.readTarget(target.get(), out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
