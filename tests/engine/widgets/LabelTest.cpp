// Labels: sizes of TrueType text at any content scale factor, font name mapping and fall-backs,
// wrapping and alignment inside dimensions, bitmap-font glyph layout, and what they draw.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "WidgetsFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/widgets/Label.h"

using namespace engine;
using widgets_test::Engine_Widgets;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The box of the pixels with any coverage: left, top, right, bottom (inclusive); -1s when empty.
struct Ink {
  int left = -1, top = -1, right = -1, bottom = -1;
};
Ink inkOf(const Image& image) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y).a == 0) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (ink.top < 0) ink.top = y;
      ink.right = std::max(ink.right, x);
      ink.bottom = y;
    }
  return ink;
}

// A font of 'A', 'B' and space on a 64x32 page; 'A' then 'B' kerns by -2.
const char* const kFnt =
    "info face=\"Test\" size=16 bold=0 italic=0\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=8 height=16 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=9 height=16 xoffset=0 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

}  // namespace

TEST_F(Engine_Widgets, SystemFontLabelMeasuresTheSameInPointsAtAnyScaleFactor) {
  Label* one = Label::createWithSystemFont("Hello spa", "Arial", 24);
  ASSERT_NE(one, nullptr);
  Size atOne = one->getContentSize();
  EXPECT_GT(atOne.width, 24);
  EXPECT_GE(atOne.height, 24);
  EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));
  ASSERT_NE(one->getTexture(), nullptr);
  EXPECT_EQ(one->getTexture()->getPixelsWide(), static_cast<int>(atOne.width));
  EXPECT_EQ(one->getTexture()->getPixelsHigh(), static_cast<int>(atOne.height));
  EXPECT_GT(inkOf(one->getTexture()->getImage()).right, 0);

  Director::getInstance()->setContentScaleFactor(0.5f);
  Label* half = Label::createWithSystemFont("Hello spa", "Arial", 24);
  EXPECT_NEAR(half->getContentSize().width, atOne.width, 2.5);
  EXPECT_NEAR(half->getContentSize().height, atOne.height, 2.5);
  EXPECT_NEAR(half->getTexture()->getPixelsWide(), atOne.width / 2, 1.5);
  EXPECT_FLOAT_EQ(half->getTexture()->getContentSize().width, half->getContentSize().width);
}

TEST_F(Engine_Widgets, UnknownFontNamesMapToTheInstalledFontBoldWhenNamed) {
  const struct {
    const char* name;
    bool bold;
  } cases[] = {
      {"Arial", false},           {"Marker Felt", false},   {"", false},
      {"Arial-BoldMT", true},     {"Helvetica Bold", true}, {"BOLD", true},
      {"missing-bold.ttf", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Label* l = Label::createWithSystemFont("Word", c.name, 20);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(endsWith(l->getFontFile(), c.bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"))
        << l->getFontFile();
  }
  // Bold glyphs are wider, so the mapping shows in the size.
  EXPECT_GT(Label::createWithSystemFont("Word", "Arial Bold", 20)->getContentSize().width,
            Label::createWithSystemFont("Word", "Arial", 20)->getContentSize().width);
}

TEST_F(Engine_Widgets, FontFilesAreFoundThroughTheSearchPathsAndFallBackWhenMissing) {
  std::filesystem::create_directories(root_ + "fonts");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             root_ + "fonts/title.ttf");
  Label* found = Label::createWithTTF("Title", "fonts/title.ttf", 20);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->getFontFile(), root_ + "fonts/title.ttf");
  EXPECT_EQ(logCount("title.ttf"), 0);

  Label* system = Label::createWithSystemFont("Title", "Arial", 20);
  for (int i = 0; i < 2; ++i) {
    Label* missing = Label::createWithTTF("Title", "fonts/gone.ttf", 20);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), system->getContentSize());
    EXPECT_EQ(missing->getFontFile(), system->getFontFile());
  }
  EXPECT_EQ(logCount("fonts/gone.ttf"), 1);

  // A file that is there but is no font falls back the same way.
  writeFile("fonts/broken.ttf", "not a font");
  Label* broken = Label::createWithTTF("Title", "fonts/broken.ttf", 20);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->getContentSize(), system->getContentSize());
  EXPECT_EQ(logCount("fonts/broken.ttf"), 1);
}

TEST_F(Engine_Widgets, DimensionsWrapAndAlignTheText) {
  Label* wrapped = Label::createWithSystemFont("one two three four five six", "Arial", 20, Size(100, 0));
  EXPECT_GT(wrapped->getStringNumLines(), 2u);
  EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 100);
  EXPECT_NEAR(wrapped->getContentSize().height, wrapped->getStringNumLines() * wrapped->getLineHeight(),
              0.01);
  EXPECT_LE(inkOf(wrapped->getTexture()->getImage()).right, 99);

  // A word longer than the width is broken inside.
  Label* longWord = Label::createWithSystemFont("abcdefghijklmnopqrstuvwxyz", "Arial", 20, Size(60, 0));
  EXPECT_GT(longWord->getStringNumLines(), 1u);

  Label* lines = Label::createWithSystemFont("a\n\nb", "Arial", 20);
  EXPECT_EQ(lines->getStringNumLines(), 3u);

  struct Case {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
    int minLeft, maxLeft, minTop, maxTop;  // where the ink starts, in pixels of a 300x100 box
  };
  const Case cases[] = {
      {"top left", TextHAlignment::Left, TextVAlignment::Top, 0, 5, 0, 12},
      {"centre", TextHAlignment::Center, TextVAlignment::Center, 130, 150, 35, 50},
      {"bottom right", TextHAlignment::Right, TextVAlignment::Bottom, 270, 299, 70, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label* l = Label::createWithSystemFont("Hi", "Arial", 20, Size(300, 100), c.h, c.v);
    EXPECT_EQ(l->getContentSize(), Size(300, 100));
    Ink ink = inkOf(l->getTexture()->getImage());
    EXPECT_GE(ink.left, c.minLeft);
    EXPECT_LE(ink.left, c.maxLeft);
    EXPECT_GE(ink.top, c.minTop);
    EXPECT_LE(ink.top, c.maxTop);
  }
}

TEST_F(Engine_Widgets, EmptyAndChangedText) {
  Label* empty = Label::createWithSystemFont("", "Arial", 20);
  EXPECT_FLOAT_EQ(empty->getContentSize().width, 0);
  EXPECT_GT(empty->getContentSize().height, 20);
  EXPECT_FLOAT_EQ(empty->getContentSize().height, empty->getLineHeight());
  EXPECT_EQ(empty->getTexture(), nullptr);
  EXPECT_EQ(Label::createWithSystemFont("", "Arial", 20, Size(50, 30))->getContentSize(), Size(50, 30));

  empty->setString("Score 10");
  float width = empty->getContentSize().width;
  EXPECT_GT(width, 0);
  ASSERT_NE(empty->getTexture(), nullptr);
  empty->setString("Score 1000");
  EXPECT_GT(empty->getContentSize().width, width);
  EXPECT_EQ(empty->getTexture()->getPixelsWide(), static_cast<int>(empty->getContentSize().width));
  empty->setSystemFontSize(40);
  EXPECT_GT(empty->getContentSize().height, 40);
}

TEST_F(Engine_Widgets, TrueTypeLabelDrawsOneTintedQuad) {
  Scene* scene = runScene();
  Label* l = Label::createWithSystemFont("Go", "Arial", 30);
  l->setColor(Color3B(200, 100, 0));
  l->setOpacity(128);
  l->setPosition(100, 100);
  scene->addChild(l);
  frame();
  ASSERT_EQ(renderer_.quads.size(), 1u);
  const Quad& q = renderer_.quads[0];
  EXPECT_EQ(q.texture, l->getTexture());
  EXPECT_EQ(q.size, l->getContentSize());
  EXPECT_EQ(q.color, Color4B(200, 100, 0, 128));
  Vec2 corner = q.transform.apply(Vec2(0, 0));
  EXPECT_TRUE(corner.fuzzyEquals(Vec2(100 - q.size.width / 2, 100 - q.size.height / 2), 1e-3f));
}

TEST_F(Engine_Widgets, BitmapFontLaysGlyphsAtTheirAdvance) {
  std::filesystem::create_directories(root_ + "fonts");
  writeFile("fonts/test.fnt", kFnt);
  ASSERT_TRUE(Image(64, 32, Color4B(255, 255, 255, 255)).savePNG(root_ + "fonts/page.png"));

  struct Case {
    const char* name;
    const char* text;
    float factor;
    TextHAlignment align;
    std::vector<Vec2> origins;  // of each glyph, points
    Size size;
  };
  const Case cases[] = {
      // A at pen 0 (+1 offset); B at 10 - 2 kerning; '?' is not in the font; A at 8 + 12.
      {"one line", "AB?A", 1, TextHAlignment::Left, {{1, 2}, {8, 2}, {21, 2}}, {30, 20}},
      {"font pixels at factor 0.5", "AB", 0.5f, TextHAlignment::Left, {{2, 4}, {16, 4}}, {40, 40}},
      {"two lines, centred", "A\nB", 1, TextHAlignment::Center, {{2, 22}, {0, 2}}, {12, 40}},
      {"space advances", "A A", 1, TextHAlignment::Left, {{1, 2}, {16, 2}}, {25, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Director::getInstance()->setContentScaleFactor(c.factor);
    Label* l = Label::createWithBMFont("fonts/test.fnt", c.text, c.align);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isBMFont());
    EXPECT_EQ(l->getContentSize(), c.size);
    ASSERT_EQ(l->getGlyphs().size(), c.origins.size());
    for (std::size_t i = 0; i < c.origins.size(); ++i)
      EXPECT_TRUE(l->getGlyphs()[i].dest.origin.fuzzyEquals(c.origins[i], 1e-4f))
          << i << ": " << l->getGlyphs()[i].dest.origin.x << "," << l->getGlyphs()[i].dest.origin.y;
    Director::reset();
    Director::getInstance()->setRenderer(&renderer_);
  }
  EXPECT_EQ(logCount("test.fnt"), 0);
}

TEST_F(Engine_Widgets, BitmapFontDrawsAQuadPerGlyphFromItsPage) {
  writeFile("test.fnt", kFnt);
  ASSERT_TRUE(Image(64, 32, Color4B(255, 255, 255, 255)).savePNG(root_ + "page.png"));
  Scene* scene = runScene();
  Label* l = Label::createWithBMFont("test.fnt", "AB");
  l->setColor(Color3B(0, 255, 0));
  scene->addChild(l);
  frame();
  ASSERT_EQ(renderer_.quads.size(), 2u);
  const Quad& b = renderer_.quads[1];
  ASSERT_NE(b.texture, nullptr);
  EXPECT_EQ(b.texture->getKey(), "page.png");
  EXPECT_EQ(b.source, Rect(10, 0, 9, 16));
  EXPECT_EQ(b.size, Size(9, 16));
  EXPECT_EQ(b.color, Color4B(0, 255, 0, 255));
  EXPECT_EQ(renderer_.quads[0].texture, b.texture);

  l->setString("BBB");
  EXPECT_EQ(l->getGlyphs().size(), 3u);
  EXPECT_EQ(l->getContentSize(), Size(36, 20));
}

TEST_F(Engine_Widgets, MissingBitmapFontFallsBackToTheSystemFont) {
  for (int i = 0; i < 2; ++i) {
    Label* l = Label::createWithBMFont("fonts/none.fnt", "Score");
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->isBMFont());
    EXPECT_GT(l->getContentSize().width, 0);
  }
  EXPECT_EQ(logCount("fonts/none.fnt"), 1);
}

// DejaVu has no CJK glyphs: text that needs them draws in the CJK font, each glyph its own shape
// where DejaVu would draw the same empty box for all.
TEST_F(Engine_Widgets, SystemFontTextWithCjkDrawsItsGlyphs) {
  Label* wash = Label::createWithSystemFont("\xe6\xb4\x97", "Arial", 32);  // 洗
  Label* foot = Label::createWithSystemFont("\xe8\x84\x9a", "Arial", 32);  // 脚
  ASSERT_TRUE(wash != nullptr && foot != nullptr);
  ASSERT_TRUE(wash->getTexture() != nullptr && foot->getTexture() != nullptr);
  const Image a = wash->getTexture()->getImage(), b = foot->getTexture()->getImage();
  EXPECT_GT(inkOf(a).right, 0);
  EXPECT_NE(a.pixels(), b.pixels());
  // The name stays the system font's; Latin text keeps DejaVu's shapes.
  EXPECT_TRUE(endsWith(wash->getFontFile(), "DejaVuSans.ttf"));
  Label* latin = Label::createWithSystemFont("Ab", "Arial", 32);
  Label* mixed = Label::createWithSystemFont("Ab\xe6\xb4\x97", "Arial", 32);
  EXPECT_LT(latin->getContentSize().width, mixed->getContentSize().width);
}

// A .fnt's numbers near INT_MAX are clamped as they are read, so the layout's sums of advances,
// offsets and kerning stay in range: glyphs keep their order along the line and the label its
// width (the clamped numbers' sum), where unclamped they overflowed and wrapped around.
TEST_F(Engine_Widgets, BitmapFontNumbersNearIntMaxAreClampedAtParsing) {
  writeFile(
      "big.fnt",
      "info face=\"big\" size=-2147483648\n"
      "common lineHeight=2147483647 base=26\n"
      "page id=0 file=\"page.png\"\n"
      "char id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=99999999999 xadvance=2147483647 page=0\n"
      "char id=66 x=10 y=0 width=9 height=16 xoffset=2147483647 yoffset=-2147483648 xadvance=10 page=0\n"
      "kerning first=65 second=66 amount=2147483000\n");
  ASSERT_TRUE(Image(64, 32, Color4B(255, 255, 255, 255)).savePNG(root_ + "page.png"));
  Label* l = Label::createWithBMFont("big.fnt", "AAB");
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(l->isBMFont());
  const float unit = Label::kMaxBMFontUnit;
  EXPECT_EQ(l->getFontSize(), unit);
  EXPECT_EQ(l->getLineHeight(), unit);
  const std::vector<Label::Glyph>& glyphs = l->getGlyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  // A at 0, A at one unit, B after the second A's unit, a unit of kerning and a unit of offset.
  EXPECT_EQ(glyphs[0].dest.origin.x, 0);
  EXPECT_EQ(glyphs[1].dest.origin.x, unit);
  EXPECT_EQ(glyphs[2].dest.origin.x, 4 * unit);
  EXPECT_EQ(l->getContentSize().width, 3 * unit + 10);
  // Offsets down are clamped as well: the glyphs sit within a few units of the line.
  for (const Label::Glyph& g : glyphs) {
    EXPECT_LE(std::abs(g.dest.origin.y), 3 * unit) << g.code;
  }

  // The same numbers given as text parse the same way, without a file.
  Label* fromText = Label::createWithBMFontData(
      "common lineHeight=32\npage id=0 file=\"page.png\"\n"
      "char id=65 width=8 height=16 xadvance=4294967301\n",
      "given.fnt", "AA");
  ASSERT_NE(fromText, nullptr);
  ASSERT_TRUE(fromText->isBMFont());
  ASSERT_EQ(fromText->getGlyphs().size(), 2u);
  EXPECT_EQ(fromText->getGlyphs()[1].dest.origin.x, unit);
}
