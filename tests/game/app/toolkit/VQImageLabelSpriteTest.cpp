// Digit labels: layout by alignment and spacing, glyph anchor and colour, characters without a
// picture, and the counting variant over frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/VQImageLabelSprite.h"
#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "app/toolkit/VQImageLabelSpriteFromTo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::test::TestDriver;

// "ui_gold_%d.png" pictures are 20 points wide; "d" maps to picture d.
void mapGoldDigits(VQImageLabelSprite* label) {
  // Zero is the exception to the naming: it takes ui_gold_10.png, so "100" is drawn with pictures
  // 1, 10, 10.
  for (int d = 0; d <= 9; ++d) {
    const std::string key(1, static_cast<char>('0' + d));
    label->mapTextWithImageName(key.c_str(), ("ui_gold_" + std::to_string(d == 0 ? 10 : d) + ".png").c_str());
  }
}

// Positions come in glyph order, and a character that was skipped has no entry here or in
// glyphPictures.
std::vector<float> glyphXs(const VQImageLabelSprite* label) {
  std::vector<float> xs;
  for (engine::Sprite* glyph : label->getGlyphs()) xs.push_back(glyph->getPositionX());
  return xs;
}

std::vector<std::string> glyphPictures(const VQImageLabelSprite* label) {
  std::vector<std::string> names;
  for (engine::Sprite* glyph : label->getGlyphs()) names.push_back(TestDriver::pictureOf(glyph));
  return names;
}

// What the counting label shows now, as opposed to its target (getText).
std::string shown(const VQImageLabelSpriteFormated* label) { return label->VQImageLabelSprite::getText(); }

// Counts matching lines, not matches: a line holding the text twice adds one.
std::size_t logCount(TestDriver& driver, const std::string& text) {
  std::size_t n = 0;
  for (const std::string& line : driver.logLines())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

// Works with labels whose digits are mapped by mapGoldDigits; tests that need no counting can
// leave the scene unmade.
class Game_DigitLabels : public engine::test::EngineTest {
 protected:
  // A running scene, so that counting actions step.
  engine::Scene* scene() {
    // Made at the first call and then kept, so a test and countingLabel get the same scene.
    if (scene_ == nullptr) {
      scene_ = engine::Scene::create();
      driver().runScene(scene_);
      driver().step();
    }
    return scene_;
  }

  VQImageLabelSpriteFormated* countingLabel() {
    engine::Scene* running = scene();  // first: making it steps a frame, which drains the pool
    VQImageLabelSpriteFormated* label = VQImageLabelSpriteFormated::create(
        kVQImageLabelSpriteFileTypeFile, kVQImageLabelSpriteTextAlignmentLeft, 0, 0);
    mapGoldDigits(label);
    // The label must hang in the running scene before a count starts, or driver steps would not
    // advance it.
    running->addChild(label);
    return label;
  }

 private:
  engine::Scene* scene_ = nullptr;
};

// The row's width counts the spacing after the last glyph too: 3 x (20 - 6) = 42, not the 48
// points the pictures cover. Centred, it starts at -21; right-aligned, at -42, so the last glyph
// spans -14 to 6 and passes the origin by the 6 points of overlap.
TEST_F(Game_DigitLabels, AlignmentPlacesTheRowFromAroundOrUpToTheOrigin) {
  struct Case {
    int alignment;
    std::vector<float> xs;
  };
  // Three 20-point glyphs with spacing -6: the row is 42 wide.
  const std::vector<Case> cases = {
      {0, {0, 14, 28}},
      {1, {-21, -7, 7}},
      {2, {-42, -28, -14}},
      {7, {-42, -28, -14}},  // any other value is right-aligned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    // A fresh label for each case, so that no stored spacing or text carries over.
    VQImageLabelSprite* label = VQImageLabelSprite::node();
    mapGoldDigits(label);
    label->setTextWithSpace("123", -6, kVQImageLabelSpriteFileTypeFile,
                            static_cast<VQImageLabelSpriteTextAlignment>(c.alignment));
    EXPECT_EQ(glyphXs(label), c.xs);
    EXPECT_EQ(glyphPictures(label),
              (std::vector<std::string>{"ui_gold_1.png", "ui_gold_2.png", "ui_gold_3.png"}));
    EXPECT_EQ(label->getImageLabelCount(), 3u);
    EXPECT_EQ(label->getChildrenCount(), 3u);
    for (engine::Sprite* glyph : label->getGlyphs()) {
      EXPECT_EQ(glyph->getPositionY(), 0);
      // With the anchor at the bottom left corner, the x values above are the glyphs' left edges.
      EXPECT_EQ(glyph->getAnchorPoint(), engine::Vec2(0, 0));
    }
    // Layout values are not stored by setTextWithSpace; the spacing is.
    EXPECT_EQ(label->getAlignment(), kVQImageLabelSpriteTextAlignmentLeft);
    EXPECT_EQ(label->getSpace(), -6);
    EXPECT_EQ(label->getText(), "123");
  }
}

TEST_F(Game_DigitLabels, SetTextUsesTheStoredSpacingWhichASingleCharacterResetsToZero) {
  VQImageLabelSprite* label = VQImageLabelSprite::node();
  mapGoldDigits(label);

  label->setTextWithSpace("12", 5, kVQImageLabelSpriteFileTypeFile, kVQImageLabelSpriteTextAlignmentLeft);
  // Lays out with the stored 5: each glyph starts 20 + 5 = 25 points after the one before.
  label->setText("345");
  EXPECT_EQ(glyphXs(label), (std::vector<float>{0, 25, 50}));

  label->setTextWithSpace("7", 5, kVQImageLabelSpriteFileTypeFile, kVQImageLabelSpriteTextAlignmentLeft);
  // The 5 passed with a one-character text is dropped and 0 stored, which is why "12" below is
  // spaced 20 apart.
  EXPECT_EQ(label->getSpace(), 0);
  label->setText("12");
  EXPECT_EQ(glyphXs(label), (std::vector<float>{0, 20}));

  // Stored alignment and spacing apply from the next layout on.
  label->setAlignment(kVQImageLabelSpriteTextAlignmentCenter);
  label->setSpace(10);
  // The setters only store; the glyphs already placed stay where they are until a text is set.
  EXPECT_EQ(glyphXs(label), (std::vector<float>{0, 20}));
  label->setText("12");
  // Two glyphs of 20 + 10 make a row of 60, so the centred row starts at -30.
  EXPECT_EQ(glyphXs(label), (std::vector<float>{-30, 0}));

  // An empty text leaves no glyph and no child behind.
  label->setText("");
  EXPECT_EQ(label->getImageLabelCount(), 0u);
  EXPECT_EQ(label->getChildrenCount(), 0u);
}

TEST_F(Game_DigitLabels, AnchorAndColourGoToTheGlyphsNotToTheLabel) {
  VQImageLabelSprite* label = VQImageLabelSprite::node();
  mapGoldDigits(label);
  label->setText("12");

  // The call is passed on to glyphs made later, while the label's own anchor stays at the origin.
  label->setAnchorPoint(engine::Vec2(0, 0.5f));
  EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0));
  EXPECT_EQ(label->getGlyphs().at(0)->getAnchorPoint(), engine::Vec2(0, 0));  // until the next layout
  label->setText("34");
  for (engine::Sprite* glyph : label->getGlyphs()) EXPECT_EQ(glyph->getAnchorPoint(), engine::Vec2(0, 0.5f));

  const engine::Color3B red(255, 0, 0);
  // Unlike the anchor, the colour reaches the present glyphs at once but is not remembered: the
  // glyphs of the next text are white again.
  label->setColor(red);
  for (engine::Sprite* glyph : label->getGlyphs()) EXPECT_EQ(glyph->getColor(), red);
  EXPECT_EQ(label->getColor(), engine::Color3B::white());
  label->setText("56");
  for (engine::Sprite* glyph : label->getGlyphs()) EXPECT_EQ(glyph->getColor(), engine::Color3B::white());
}

TEST_F(Game_DigitLabels, ACharacterWithoutAPictureIsSkippedAndLoggedOncePerLabel) {
  VQImageLabelSprite* label = VQImageLabelSprite::node();
  mapGoldDigits(label);
  label->mapTextWithImageName("%", "no_such_picture.png");
  // Cleared so that the counts below cover only what setText reports.
  driver().clearLog();

  label->setText("1x2x%3");
  EXPECT_EQ(glyphPictures(label),
            (std::vector<std::string>{"ui_gold_1.png", "ui_gold_2.png", "ui_gold_3.png"}));
  // A skipped character takes no room, so the three digits stand side by side as if the text were
  // "123".
  EXPECT_EQ(glyphXs(label), (std::vector<float>{0, 20, 40}));
  EXPECT_EQ(label->getChildrenCount(), 3u);
  EXPECT_EQ(label->getText(), "1x2x%3");
  label->setText("x%");
  EXPECT_EQ(label->getImageLabelCount(), 0u);
  // Three uses of 'x' over two texts still give a single line. A character mapped to a missing
  // picture, like '%', is treated the same as one never mapped.
  EXPECT_EQ(logCount(driver(), "no picture for character 0x78 ('x')"), 1u);
  EXPECT_EQ(logCount(driver(), "no picture for character 0x25 ('%')"), 1u);

  // Another label reports on its own.
  VQImageLabelSprite* other = VQImageLabelSprite::node();
  other->setText("x");
  // The log was not cleared in between, so the second label's line brings the total to 2.
  EXPECT_EQ(logCount(driver(), "no picture for character 0x78 ('x')"), 2u);
}

TEST_F(Game_DigitLabels, FrameFileTypeTakesGlyphsFromTheFrameCache) {
  engine::SpriteFrame* frame = engine::SpriteFrame::create("ui_gold_4.png", engine::Rect(0, 0, 20, 28));
  ASSERT_NE(frame, nullptr);
  engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "digit_four");
  VQImageLabelSprite* label = VQImageLabelSprite::node();
  label->mapTextWithImageName("4", "digit_four");
  label->mapTextWithImageName("5", "ui_gold_5.png");  // a file name is no frame name

  // setText uses the stored file type, so this must come first; the mapped names are then looked
  // up as frame names instead of files.
  label->setFileType(kVQImageLabelSpriteFileTypeFrame);
  label->setText("45");
  ASSERT_EQ(label->getImageLabelCount(), 1u);
  EXPECT_TRUE(label->getGlyphs().at(0)->isFrameDisplayed(frame));
  EXPECT_TRUE(driver().logContains("no picture for character 0x35 ('5')"));
}

TEST_F(Game_DigitLabels, CountingFromNothingRunsFromZeroToTheTargetOverItsFrames) {
  VQImageLabelSpriteFormated* label = countingLabel();
  label->setText("100", 1.0f);
  EXPECT_EQ(label->getText(), "100");  // the target at once
  // Starting a count draws nothing; the first value appears with the next step.
  EXPECT_EQ(shown(label), "");

  // 60 frames of 1/60 s: the value is 100 x t truncated at each frame.
  std::vector<std::string> seen;
  for (int frame = 1; frame <= 60; ++frame) {
    driver().step();
    seen.push_back(shown(label));
    EXPECT_EQ(label->getText(), "100");
  }
  // Frame 1 gives 100 / 60 = 1.67, shown as 1; frame 59 gives 98.33, shown as 98.
  EXPECT_EQ(seen[0], "1");
  EXPECT_EQ(seen[14], "25");
  EXPECT_EQ(seen[29], "50");
  EXPECT_EQ(seen[44], "75");
  EXPECT_EQ(seen[58], "98");
  EXPECT_EQ(seen[59], "100");
  // Compared as numbers, because as strings "100" would sort before "98".
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(std::stoll(seen[i - 1]), std::stoll(seen[i]));
  EXPECT_EQ(glyphPictures(label),
            (std::vector<std::string>{"ui_gold_1.png", "ui_gold_10.png", "ui_gold_10.png"}));
  EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
  driver().step(10);
  EXPECT_EQ(shown(label), "100");
}

TEST_F(Game_DigitLabels, ANewCountReplacesTheRunningOneAndStartsFromItsTarget) {
  VQImageLabelSpriteFormated* label = countingLabel();
  label->setText("80", 1.0f);
  driver().step(30);
  // Half of the 60 frames have run, so half of 80 shows.
  EXPECT_EQ(shown(label), "40");

  label->setText("50", 2.0f);
  EXPECT_EQ(label->getNumberOfRunningActions(), 1u);
  driver().step();
  // After one of 120 frames the change is -30 / 120 = -0.25. It is the change that is cut to 0,
  // leaving 80; cutting the value 79.75 would show 79.
  EXPECT_EQ(shown(label), "80");  // from the old target, not from the 40 on screen
  driver().step(59);
  // 60 of 120 frames: 80 - 15 = 65.
  EXPECT_EQ(shown(label), "65");
  driver().step(60);
  EXPECT_EQ(shown(label), "50");
  EXPECT_EQ(label->getText(), "50");

  // The same target again changes nothing.
  label->setText("50", 3.0f);
  // The target is already 50, so no new action starts, whatever the duration.
  EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

TEST_F(Game_DigitLabels, ShowingANumberAtOnceStopsTheRunningCount) {
  // Both forms must act alike: the text alone, and a duration of zero.
  for (bool twoArguments : {false, true}) {
    SCOPED_TRACE(twoArguments);
    VQImageLabelSpriteFormated* label = countingLabel();
    label->setText("100", 1.0f);
    driver().step(10);
    if (twoArguments)
      label->setText("7", 0.0f);
    else
      label->setText("7");
    EXPECT_EQ(shown(label), "7");
    // With the 10 frames before, this runs past the 60 of the old count, which would have ended on
    // 100 had it survived.
    driver().step(70);
    EXPECT_EQ(shown(label), "7");
    EXPECT_EQ(label->getText(), "7");
    EXPECT_EQ(glyphPictures(label), (std::vector<std::string>{"ui_gold_7.png"}));
  }
}

TEST_F(Game_DigitLabels, CreateStoresItsValuesAndCountsDownThroughNegativeNumbers) {
  engine::Scene* running = scene();
  VQImageLabelSpriteFormated* label = VQImageLabelSpriteFormated::create(
      kVQImageLabelSpriteFileTypeFile, kVQImageLabelSpriteTextAlignmentRight, 6, 3);
  mapGoldDigits(label);
  // Any existing picture will do for the minus sign; unmapped, it would be skipped and "-5" would
  // have one glyph.
  label->mapTextWithImageName("-", "ui_gold_1.png");
  EXPECT_EQ(label->getFileType(), kVQImageLabelSpriteFileTypeFile);
  EXPECT_EQ(label->getAlignment(), kVQImageLabelSpriteTextAlignmentRight);
  EXPECT_EQ(label->getMaxLength(), 6u);
  EXPECT_EQ(label->getRemainder(), 3u);
  running->addChild(label);

  label->setText("12345678");  // longer than the maximum length: shown whole
  EXPECT_EQ(label->getImageLabelCount(), 8u);
  // Eight glyphs of 20 points without spacing are 160 wide, and the right-aligned row starts that
  // far left.
  EXPECT_EQ(glyphXs(label).front(), -160);

  label->setText("5");
  label->setText("-5", 0.5f);
  driver().step(30);
  EXPECT_EQ(shown(label), "-5");
  EXPECT_EQ(glyphXs(label), (std::vector<float>{-40, -20}));
}

TEST_F(Game_DigitLabels, CountActionReversesAndLeavesOtherNodesAlone) {
  engine::Scene* running = scene();
  VQImageLabelSpriteFromTo* count = VQImageLabelSpriteFromTo::create(2.0f, 10, 30);
  ASSERT_NE(count, nullptr);
  VQImageLabelSpriteFromTo* back = count->reverse();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getDuration(), 2.0f);
  EXPECT_EQ(back->getFrom(), 30);
  EXPECT_EQ(back->getTo(), 10);
  // Cloned after reverse(), so its values also show that reversing left the first action
  // unchanged.
  VQImageLabelSpriteFromTo* copy = count->clone();
  EXPECT_EQ(copy->getFrom(), 10);
  EXPECT_EQ(copy->getTo(), 30);

  // On a plain label there is nothing to count on.
  VQImageLabelSprite* plain = VQImageLabelSprite::node();
  mapGoldDigits(plain);
  plain->setText("1");
  running->addChild(plain);
  plain->runAction(back);
  // The action lasts 120 frames, so these steps carry it past its end with the text untouched.
  driver().step(130);
  EXPECT_EQ(plain->getText(), "1");

  // The extremes of the 64-bit range stay defined.
  VQImageLabelSpriteFormated* label = countingLabel();
  // The minimum is written as a subtraction because 9223372036854775808 does not fit a signed
  // 64-bit literal. The distance between the two ends does not fit one either, so a plain signed
  // to - from would overflow.
  label->runAction(VQImageLabelSpriteFromTo::create(0.5f, -9223372036854775807LL - 1, 9223372036854775807LL));
  // Half a second is 30 frames; the extra one makes sure the count has reached its end.
  driver().step(31);
  EXPECT_EQ(shown(label), "9223372036854775807");
}

}  // namespace
