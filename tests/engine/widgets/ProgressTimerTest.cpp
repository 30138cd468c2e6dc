// Progress timers: what a radial sweep and a bar show on screen at given percentages (pixels read
// back from the frame against the texels of the sprite's picture), the actions that drive them,
// and the timer's own transform and the sprite's flips.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/actions/ProgressActions.h"
#include "engine/base/Counters.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/ProgressTimer.h"

using namespace engine;

namespace {

constexpr int kSide = 100;  // texels of the test picture

// Each texel tells where it came from: red = 2x, green = 2y (from the top), blue 200.
Image patterned() {
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      image.setPixel(x, y, Color4B(static_cast<uint8_t>(2 * x), static_cast<uint8_t>(2 * y), 200, 255));
  return image;
}

class Engine_ProgressTimer : public test::EngineTest {
 protected:
  // A timer of the patterned picture centred in a 640x960 scene.
  ProgressTimer* makeTimer(ProgressTimerType type) {
    scene_ = Scene::create();
    driver().runScene(scene_);
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(patterned(), "patterned"));
    ProgressTimer* timer = ProgressTimer::create(sprite);
    timer->setType(type);
    timer->setPosition(320, 480);
    scene_->addChild(timer);
    return timer;
  }

  // Draws a frame and keeps its pixels.
  void show() {
    driver().step();
    frame_ = driver().frame();
  }
  // The last shown frame's pixel under a point of a node's space.
  Color4B pixelAt(const Node* node, Vec2 local) const {
    const Vec2 world = node->convertToWorldSpace(local);
    return frame_.pixel(static_cast<int>(std::floor(world.x)), static_cast<int>(std::floor(960 - world.y)));
  }

  // The texel a point of the sprite's content box shows (texels per point: the scale factor).
  static Color4B texelAt(Vec2 local, float factor, bool flippedX = false) {
    int x = static_cast<int>(std::floor(local.x * factor)),
        y = static_cast<int>(std::floor(kSide - local.y * factor));
    if (flippedX) x = kSide - 1 - x;
    static const Image picture = patterned();
    return picture.pixel(x, y);
  }

  Scene* scene_ = nullptr;
  Image frame_;
};

// An offset from the centre at a clockwise angle from 12 o'clock.
Vec2 atAngle(float degrees, float radius) {
  const float r = degrees * 3.14159265f / 180;
  return Vec2(radius * std::sin(r), radius * std::cos(r));
}

}  // namespace

TEST_F(Engine_ProgressTimer, RadialSweepsClockwiseFromTwelveAtAnyScaleFactor) {
  // Quadrant centres: top-right, bottom-right, bottom-left, top-left; shown from these percentages.
  const float quadrantAngles[4] = {45, 135, 225, 315};
  const float shownFrom[4] = {25, 50, 75, 100};
  for (float factor : {1.0f, 0.5f}) {
    Director::getInstance()->setContentScaleFactor(factor);
    ProgressTimer* timer = makeTimer(ProgressTimerType::Radial);
    const float half = kSide / factor / 2;
    ASSERT_EQ(timer->getContentSize(), Size(2 * half, 2 * half));
    for (float percent : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
      timer->setPercentage(percent);
      show();
      for (int q = 0; q < 4; ++q) {
        const Vec2 local = Vec2(half, half) + atAngle(quadrantAngles[q], half * 0.6f);
        const Color4B expected = percent >= shownFrom[q] ? texelAt(local, factor) : Color4B(0, 0, 0, 255);
        EXPECT_EQ(pixelAt(timer, local), expected)
            << "factor " << factor << ", " << percent << "%, angle " << quadrantAngles[q];
      }
    }
    scene_->removeChild(timer);
  }
}

TEST_F(Engine_ProgressTimer, RadialSlantedEdgeFollowsTheSweepAndReverses) {
  ProgressTimer* timer = makeTimer(ProgressTimerType::Radial);
  const Vec2 centre(kSide / 2.0f, kSide / 2.0f);
  const struct {
    float percent;
    bool reverse;
    float angle;  // clockwise from 12 o'clock
    bool shown;
  } cases[] = {
      {12.5f, false, 30, true},  {12.5f, false, 60, false},  {12.5f, false, 330, false},
      {62.5f, false, 210, true}, {62.5f, false, 240, false}, {62.5f, false, 100, true},
      {12.5f, true, 330, true},  {12.5f, true, 300, false},  {12.5f, true, 30, false},
      {62.5f, true, 150, true},  {62.5f, true, 120, false},  {25.0f, true, 315, true},
      {25.0f, true, 45, false},  {99.0f, false, 358, false}, {99.0f, false, 350, true},
  };
  for (const auto& c : cases) {
    timer->setPercentage(c.percent);
    timer->setReverseDirection(c.reverse);
    show();
    const Vec2 local = centre + atAngle(c.angle, 41.3f);  // off the pixel grid
    const Color4B expected = c.shown ? texelAt(local, 1) : Color4B(0, 0, 0, 255);
    EXPECT_EQ(pixelAt(timer, local), expected)
        << c.percent << "% reverse " << c.reverse << " at " << c.angle << " degrees";
  }
}

TEST_F(Engine_ProgressTimer, RadialIsOneQuadWithoutSeamsUnderRotation) {
  ProgressTimer* timer = makeTimer(ProgressTimerType::Radial);
  Image solid(kSide, kSide, Color4B(40, 160, 90, 255));
  timer->setSprite(Sprite::createWithTexture(Texture2D::createWithImage(solid, "solid")));
  timer->setRotation(30);
  std::int64_t bytes = -1;
  for (float percent : {0.0f, 12.5f, 37.0f, 62.5f, 88.0f, 100.0f}) {
    timer->setPercentage(percent);
    show();
    EXPECT_EQ(counters().drawCalls, percent > 0 ? 1 : 0) << percent << "%";
    // Whatever the sweep, one masked copy is kept, not one per percentage.
    if (percent == 37.0f) {
      bytes = counters().textureBytes;
    } else if (percent == 88.0f) {
      EXPECT_EQ(counters().textureBytes, bytes);
    }
    // Well inside the shown part every pixel has the picture's colour: nothing shows through.
    for (float radius = 8; radius < 44; radius += 3) {
      const float margin = 2.5f / radius * 180 / 3.14159265f;  // keeps 2.5 points off the edges
      for (float angle = margin; angle < percent * 3.6f - margin; angle += 2) {
        const Vec2 local = Vec2(50, 50) + atAngle(angle, radius);
        ASSERT_EQ(pixelAt(timer, local), Color4B(40, 160, 90, 255))
            << percent << "% at " << angle << ", " << radius;
      }
    }
    for (float angle = percent * 3.6f + 4; angle < 356; angle += 5)
      ASSERT_EQ(pixelAt(timer, Vec2(50, 50) + atAngle(angle, 30)), Color4B(0, 0, 0, 255)) << percent << "%";
  }
}

TEST_F(Engine_ProgressTimer, BarGrowsOutOfTheMidpointAlongTheAxesThatChange) {
  ProgressTimer* timer = makeTimer(ProgressTimerType::Bar);
  const struct {
    Vec2 midpoint, rate;
    float percent;
    float x0, x1, y0, y1;  // the shown box, in points of the 100x100 content box
  } cases[] = {
      {{0, 0.5f}, {1, 0}, 25, 0, 25, 0, 100},      // from the left
      {{1, 0.5f}, {1, 0}, 25, 75, 100, 0, 100},    // from the right
      {{0.5f, 0.5f}, {1, 0}, 50, 25, 75, 0, 100},  // from the middle outwards
      {{0.5f, 0}, {0, 1}, 75, 0, 100, 0, 75},      // from the bottom
      {{0.5f, 1}, {0, 1}, 40, 0, 100, 60, 100},    // from the top
      {{0, 0}, {1, 1}, 50, 0, 50, 0, 50},          // both axes from the bottom-left
      {{0, 0}, {1, 0}, 0, 0, 0, 0, 0},             // nothing
      {{0, 0}, {1, 0}, 100, 0, 100, 0, 100},       // everything
  };
  const float samples[] = {5, 20, 30, 45, 55, 70, 80, 95};
  for (const auto& c : cases) {
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setPercentage(c.percent);
    show();
    for (float x : samples)
      for (float y : samples) {
        const bool shown = x > c.x0 && x < c.x1 && y > c.y0 && y < c.y1;
        const Color4B expected = shown ? texelAt(Vec2(x, y), 1) : Color4B(0, 0, 0, 255);
        ASSERT_EQ(pixelAt(timer, Vec2(x, y)), expected) << c.percent << "% midpoint (" << c.midpoint.x << ", "
                                                        << c.midpoint.y << ") at (" << x << ", " << y << ")";
      }
  }
}

TEST_F(Engine_ProgressTimer, ProgressActionsDriveWhatIsShown) {
  ProgressTimer* timer = makeTimer(ProgressTimerType::Radial);
  const Vec2 topRight(75, 75), bottomRight(75, 25), bottomLeft(25, 25);
  timer->runAction(ProgressFromTo::create(1, 0, 100));
  driver().step(29);
  show();
  EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
  EXPECT_EQ(pixelAt(timer, topRight), texelAt(topRight, 1));
  EXPECT_EQ(pixelAt(timer, bottomRight), texelAt(bottomRight, 1));
  EXPECT_EQ(pixelAt(timer, bottomLeft), Color4B(0, 0, 0, 255));
  driver().step(30);
  EXPECT_EQ(timer->getPercentage(), 100);

  timer->runAction(ProgressTo::create(0.5f, 25));
  driver().step(29);
  show();
  EXPECT_EQ(timer->getPercentage(), 25);
  EXPECT_EQ(pixelAt(timer, topRight), texelAt(topRight, 1));
  EXPECT_EQ(pixelAt(timer, bottomRight), Color4B(0, 0, 0, 255));
}

TEST_F(Engine_ProgressTimer, DrawsUnderItsOwnTransformWithTheSpritesFlipsAndTint) {
  ProgressTimer* timer = makeTimer(ProgressTimerType::Radial);
  timer->setPercentage(25);
  timer->setScale(2);
  timer->getSprite()->setFlippedX(true);
  timer->getSprite()->setColor(Color3B(255, 0, 255));
  show();
  // Scaled about its centre: the top-right quarter now reaches 100 points out.
  const Vec2 local(90.3f, 90.3f);
  const Vec2 world = timer->convertToWorldSpace(local);
  EXPECT_NEAR(world.x, 320 + 80.6, 1e-3);
  Color4B expected = texelAt(local, 1, true);
  expected.g = 0;
  EXPECT_EQ(pixelAt(timer, local), expected);
  EXPECT_EQ(pixelAt(timer, Vec2(10, 90)), Color4B(0, 0, 0, 255));
}

TEST_F(Engine_ProgressTimer, PercentageAndShapeAreClampedAndNullSpritesRefused) {
  ProgressTimer* timer = makeTimer(ProgressTimerType::Bar);
  EXPECT_EQ(timer->getAnchorPoint(), Vec2(0.5f, 0.5f));
  timer->setPercentage(150);
  EXPECT_EQ(timer->getPercentage(), 100);
  timer->setPercentage(-5);
  EXPECT_EQ(timer->getPercentage(), 0);
  timer->setMidpoint(Vec2(-1, 2));
  EXPECT_EQ(timer->getMidpoint(), Vec2(0, 1));
  timer->setBarChangeRate(Vec2(3, -1));
  EXPECT_EQ(timer->getBarChangeRate(), Vec2(1, 0));

  EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
  EXPECT_TRUE(driver().logContains("ProgressTimer: null sprite refused"));
  Sprite* kept = timer->getSprite();
  timer->setSprite(nullptr);
  EXPECT_EQ(timer->getSprite(), kept);
}
