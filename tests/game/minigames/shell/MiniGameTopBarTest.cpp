// The top bar: the clock's beeps, the target in challenge only, a bar without a clock, and digits
// laid out again only when their number changes.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/testing/EngineTest.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "state/ShellGlobals.h"

namespace {

// Feeds clock and score values to the bar made by MiniGameCommomBgLayer::creatUILayer and reads
// back its digits, pictures and beeps. A test calls show(), then getScoreAndTimer(), then steps a
// frame before it looks at anything. The bar depends on isMiniGamePractice and targetScore as they
// are when it is built, so a test sets them before show(), and TearDown puts them back to true and
// 0.
class MiniGame_TopBar : public engine::test::EngineTest {
 protected:
  void TearDown() override {
    isMiniGamePractice = true;
    targetScore = 0;
    EngineTest::TearDown();
  }
  MiniGameCommomBgLayer* show(bool clock, int seconds) {
    engine::Scene* scene = engine::Scene::create();
    MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(clock, seconds);
    scene->addChild(bar, 3);
    driver().runScene(scene);
    // Starts the count afresh for this bar; without it beeps() would add up over the cases of one
    // test.
    engine::AudioEngine::getInstance()->clearJournal();
    return bar;
  }
  int beeps() {
    int n = 0;
    for (const std::string& e : driver().effectsPlayed()) n += e == "counter.mp3";
    return n;
  }
};

TEST_F(MiniGame_TopBar, TheClockBeepsOnceOnEachNewLowValue) {
  struct Case {
    std::vector<int> fed;
    std::vector<int> beepsAfterEach;
  };
  // The second list is the running total of beeps. Ten is the first value that beeps, and a beep
  // needs a value below the lowest one so far: 12 and 11 are silent, 10 beeps, its repeat does
  // not, 9 makes two. After 8 the clock may go up to 11 and back to 9 without a beep, as 9 is not
  // below 8. A -1 is no value at all, so 2 after 3 still beeps.
  const Case cases[] = {
      {{12, 11, 10, 10, 9}, {0, 0, 1, 1, 2}},
      {{8, 11, 9}, {1, 1, 1}},
      {{3, -1, 2}, {1, 1, 2}},
  };
  for (const Case& c : cases) {
    MiniGameCommomBgLayer* bar = show(true, 45);
    for (std::size_t i = 0; i < c.fed.size(); ++i) {
      bar->getScoreAndTimer(c.fed[i], static_cast<int>(i));
      driver().step();
      EXPECT_EQ(beeps(), c.beepsAfterEach[i]) << "after " << c.fed[i];
    }
  }
  MiniGameCommomBgLayer* bar = show(true, 45);
  bar->getScoreAndTimer(7, 30);
  driver().step();
  bar->getScoreAndTimer(-1, -5);  // negative values leave the digits as they are
  driver().step();
  EXPECT_EQ(bar->getClockDigits()->getText(), "7");
  EXPECT_EQ(bar->getScoreDigits()->getText(), "30");
}

TEST_F(MiniGame_TopBar, TheTargetShowsInChallengeOnlyAndNoClockMeansNone) {
  isMiniGamePractice = true;
  MiniGameCommomBgLayer* practice = show(true, 45);
  EXPECT_EQ(practice->getTargetDigits(), nullptr);
  EXPECT_EQ(driver().findByPicture("MiniGames/UICommon/targetbar.png"), nullptr);
  EXPECT_EQ(practice->getClockDigits()->getText(), "45");

  isMiniGamePractice = false;
  targetScore = 2000;
  MiniGameCommomBgLayer* challenge = show(false, 60);
  targetScore = 10;  // the bar shows the target as it was when built
  challenge->getScoreAndTimer(30, 5);
  driver().step();
  ASSERT_NE(challenge->getTargetDigits(), nullptr);
  EXPECT_EQ(challenge->getTargetDigits()->getText(), "2000");
  EXPECT_EQ(challenge->getClockDigits(), nullptr);
  EXPECT_EQ(driver().findByPicture("MiniGames/UICommon/clock.png"), nullptr);
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(challenge->getScoreDigits()->getText(), "5");
}

TEST_F(MiniGame_TopBar, DigitsAreLaidOutAgainOnlyWhenTheirNumberChanges) {
  MiniGameCommomBgLayer* bar = show(true, 45);
  // Feeds the 45 the bar was built with and a score of 0, so the glyphs taken below belong to
  // numbers that are already laid out.
  bar->getScoreAndTimer(45, 0);
  driver().step();
  // Held, so that a new glyph cannot take an old one's address.
  const engine::RefPtr<engine::Sprite> clockGlyph = bar->getClockDigits()->getGlyphs().at(0);
  const engine::RefPtr<engine::Sprite> scoreGlyph = bar->getScoreDigits()->getGlyphs().at(0);
  driver().step(3);  // the same numbers, frame after frame
  EXPECT_EQ(bar->getClockDigits()->getGlyphs().at(0), clockGlyph.get());
  EXPECT_EQ(bar->getScoreDigits()->getGlyphs().at(0), scoreGlyph.get());

  bar->getScoreAndTimer(44, 12);
  driver().step();
  EXPECT_EQ(bar->getClockDigits()->getText(), "44");
  EXPECT_EQ(bar->getScoreDigits()->getText(), "12");
  EXPECT_EQ(bar->getScoreDigits()->getImageLabelCount(), 2u);
  // The old 0 was taken out of the bar when 12 replaced it; the RefPtr keeps the glyph alive so
  // that its parent can still be asked for.
  EXPECT_EQ(scoreGlyph->getParent(), nullptr);
}

}  // namespace
