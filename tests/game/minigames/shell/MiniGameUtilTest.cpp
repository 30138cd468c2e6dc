// The mini-games' shared helpers: random integers, scales and anchoring, path builders.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/services/Random.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

// Tests createRandomInt and the MiniGameUtil helpers for scale, position, paths and text. The
// random tests check the bounds on every draw, but judge coverage and evenness only after
// thousands of draws. The scale tests take their sizes from the Director's window size, so they
// hold at whatever size the session has.
class MiniGame_Util : public engine::test::EngineTest {};

TEST_F(MiniGame_Util, CreateRandomIntStaysInItsRangeAndReachesEveryEnd) {
  struct Case {
    int min, max;
    bool everyValue;  // small ranges: every value comes up
  };
  // The last three ranges touch the limits of int, where max - min or max + 1 worked out in int
  // would overflow.
  const Case cases[] = {
      {0, 0, true},
      {3, 5, true},
      {-5, -1, true},
      {-3, 3, true},
      {INT_MIN, INT_MAX, false},
      {INT_MIN, INT_MIN + 2, true},
      {INT_MAX - 2, INT_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    std::set<int> seen;
    bool negative = false;
    bool positive = false;
    // The widest range that must show every value has seven, -3 to 3, so 2000 draws leave
    // practically no chance of missing one.
    for (int i = 0; i < 2000; ++i) {
      const int v = createRandomInt(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
      seen.insert(v);
      negative = negative || v < 0;
      positive = positive || v > 0;
    }
    if (c.everyValue) {
      // Widened before the subtraction so that the size cannot overflow: -3 to 3 gives 3 + 3 + 1 =
      // 7.
      EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min + 1);
    } else {
      EXPECT_TRUE(negative && positive);  // both halves of the full range
      // Among some four billion values 2000 draws hardly ever repeat, so more than a few repeats
      // mean that only a small part of the range is reached.
      EXPECT_GT(seen.size(), 1990u);
    }
  }
}

TEST_F(MiniGame_Util, CreateRandomIntIsEvenOverANegativeRange) {
  std::map<int, int> counts;
  // Six values share 12000 draws, 2000 each; the 250 allowed is about six standard deviations.
  // Rounding toward zero across the sign change would give 0 about twice its share and fail.
  for (int i = 0; i < 12000; ++i) ++counts[createRandomInt(-3, 2)];
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [value, n] : counts) EXPECT_NEAR(n, 2000, 250) << value;
}

TEST_F(MiniGame_Util, CreateRandomIntWithMaxBelowMinGivesMinAndSaysSo) {
  EXPECT_EQ(createRandomInt(7, 2), 7);
  EXPECT_EQ(createRandomInt(0, -1), 0);
  EXPECT_TRUE(driver().logContains("createRandomInt: max 2 below min 7"));
}

TEST_F(MiniGame_Util, ScalesAnchorsAndPaths) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  EXPECT_FLOAT_EQ(MiniGameUtil::calculateFitScaleTimes(win), 1.0f);
  // At double width the ratios are 0.5 across and 1 down: fit takes the smaller, fill the larger.
  EXPECT_FLOAT_EQ(MiniGameUtil::calculateFitScaleTimes(engine::Size(win.width * 2, win.height)), 0.5f);
  EXPECT_FLOAT_EQ(MiniGameUtil::calculateFillScaleTimes(engine::Size(win.width * 2, win.height)), 1.0f);
  EXPECT_FLOAT_EQ(dynamicValue(0.5f), 1.0f);

  engine::Layer* layer = engine::Layer::create();
  const engine::Size wide(win.width * 2, win.height);  // fit 0.5: half the window's height spare
  MiniGameUtil::scaleLayerToMiddleTop(layer, wide);
  EXPECT_FLOAT_EQ(layer->getScale(), 0.5f);
  EXPECT_FLOAT_EQ(layer->getPositionY(), win.height / 2);
  // The same layer is used again, so this call must replace both the 0.5 scale and the raised
  // position.
  MiniGameUtil::scaleLayerToLeftbottom(layer, win);
  EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
  EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));

  EXPECT_EQ(MiniGameUtil::getFishingPath("a.png"), "MiniGames/Fishing/a.png");
  EXPECT_EQ(MiniGameUtil::getFindDiffPath("a.png"), "MiniGames/FindDifferences/a.png");
  EXPECT_EQ(MiniGameUtil::convertIntToString(-12), "-12");
  EXPECT_FALSE(MiniGameUtil::isIpad());
}

}  // namespace
