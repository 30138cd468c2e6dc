// The digit label: glyph placement by alignment, re-layout, and a character without a picture.
#include <gtest/gtest.h>

#include "engine/testing/EngineTest.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"

namespace {

class MiniGame_DigitLabel : public engine::test::EngineTest {};

std::vector<float> glyphXs(const MiniGameImageLabelSprite* label) {
  std::vector<float> xs;
  for (engine::Sprite* glyph : label->getGlyphs()) xs.push_back(glyph->getPositionX());
  return xs;
}

TEST_F(MiniGame_DigitLabel, PlacesGlyphsByAlignment) {
  // whiteNumber_ digits are 30 points wide.
  MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::digits("whiteNumber_");
  ASSERT_NE(label, nullptr);
  struct Case {
    const char* text;
    float space;
    MiniGameImageLabelSpriteTextAlignment alignment;
    std::vector<float> xs;
  };
  const Case cases[] = {
      {"120", 0, kVQImageLabelSpriteTextAlignmentCenter, {-45, -15, 15}},
      {"120", 0, kVQImageLabelSpriteTextAlignmentLeft, {0, 30, 60}},
      {"12", 4, kVQImageLabelSpriteTextAlignmentRight, {-68, -34}},  // ends `space` left of 0
      {"7", 0, kVQImageLabelSpriteTextAlignmentLeft, {0}},           // a shorter text leaves nothing behind
      {"", 0, kVQImageLabelSpriteTextAlignmentCenter, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    label->setTextWithSpace(c.text, c.space, kVQImageLabelSpriteFileTypeFile, c.alignment);
    EXPECT_EQ(glyphXs(label), c.xs);
    EXPECT_EQ(label->getChildrenCount(), c.xs.size());
  }
}

// A bomb can take a score below zero: the "-" has no picture and is left out, never a null glyph.
TEST_F(MiniGame_DigitLabel, SkipsACharacterWithoutAPicture) {
  MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::digits("time_");
  label->showNumber(-40, kVQImageLabelSpriteTextAlignmentLeft);
  EXPECT_EQ(label->getChildrenCount(), 2u);
  EXPECT_EQ(label->getText(), "-40");
  EXPECT_EQ(driver().pictureOf(label->getGlyphs().at(0)), "MiniGames/UICommon/time_4.png");
  EXPECT_TRUE(driver().logContains("no picture for character 0x2d ('-')"));
}

}  // namespace
