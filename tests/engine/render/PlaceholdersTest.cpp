#include "engine/base/Counters.h"
#include "engine/render/Placeholders.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/PicturesFixture.h"

using namespace engine;
using pictures_test::countPixels;
using pictures_test::Engine_Pictures;

namespace {

bool sameColor(Color4B a, Color4B b) { return a == b; }

}  // namespace

TEST_F(Engine_Pictures, PlaceholderTexturesMeasureTheirListedPoints) {
  writeCatalogue(
      "# name or pattern   first-last   size\n"
      "ui_bg_4_2.jpg                    640x960\n"
      "\n"
      "foot_tool_zzj_%d.png  1-5        30x46\n"
      "odd.png                          31x45\n");
  struct Case {
    const char* name;
    int pixelsW, pixelsH;
    float pointsW, pointsH;
  } cases[] = {
      {"ui_bg_4_2.jpg", 320, 480, 640, 960},
      {"foot_tool_zzj_3.png", 15, 23, 30, 46},
      {"odd.png", 16, 23, 32, 46},  // half pixels round away from zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* t = TextureCache::getInstance()->addImage(c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), c.pixelsW);
    EXPECT_EQ(t->getPixelsHigh(), c.pixelsH);
    EXPECT_EQ(t->getContentSize(), Size(c.pointsW, c.pointsH));
  }
}

TEST_F(Engine_Pictures, PlaceholderPixelsAreMadeAtFirstUseAtTheScaleOfTheirLoad) {
  writeCatalogue("later.png 20x12\nlook later.png kind=button\n");
  const std::int64_t before = counters().textureBytes;
  Texture2D* t = TextureCache::getInstance()->addImage("later.png");
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->hasPixels());
  EXPECT_EQ(t->getPixelsWide(), 10);
  EXPECT_EQ(t->getContentSize(), Size(20, 12));
  EXPECT_EQ(counters().textureBytes, before);

  // A later content scale changes what the size reads in points, not the pixels made.
  Director::getInstance()->setContentScaleFactor(1);
  const Image& made = t->getImage();
  EXPECT_TRUE(t->hasPixels());
  EXPECT_EQ(counters().textureBytes - before, 10 * 6 * 4);
  PlaceholderLook button;
  button.kind = PlaceholderLook::Kind::Button;
  EXPECT_EQ(made.pixels(), makePlaceholderImage("later.png", Size(20, 12), 0.5f, button).pixels());
  EXPECT_EQ(&t->getImage(), &made);
}

TEST_F(Engine_Pictures, DeferredPixelsOfAnotherSizeAreLoggedAndTransparent) {
  RefPtr<Texture2D> t = Texture2D::createDeferred(
      4, 3, [] { return Image(2, 2, Color4B(9, 9, 9, 255)); }, "odd");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getImage().width(), 4);
  EXPECT_EQ(t->getImage().pixel(1, 1), Color4B(0, 0, 0, 0));
  EXPECT_EQ(logLinesWith("odd made 2x2 pixels for 4x3"), 1);
  EXPECT_EQ(Texture2D::createDeferred(
                0, 3, [] { return Image(); }, "none"),
            nullptr);
}

TEST_F(Engine_Pictures, PatternRangesExpandToEveryNumberAndNoOther) {
  PlaceholderCatalogue catalogue;
  catalogue.parse(
      "tool_%d.png 1-3 30x46\n"
      "digit_%02d.png 8-10 12x20\n"
      "zero_%d.png 0-0 4x4\n",
      "test.txt");
  Size s;
  for (const char* listed :
       {"tool_1.png", "tool_2.png", "tool_3.png", "digit_08.png", "digit_10.png", "zero_0.png"}) {
    EXPECT_TRUE(catalogue.find(listed, s)) << listed;
  }
  for (const char* absent : {"tool_0.png", "tool_4.png", "tool_%d.png", "digit_8.png", "digit_11.png"}) {
    EXPECT_FALSE(catalogue.find(absent, s)) << absent;
  }
  ASSERT_TRUE(catalogue.find("digit_09.png", s));
  EXPECT_EQ(s, Size(12, 20));
  EXPECT_EQ(catalogue.size(), 7u);
  EXPECT_TRUE(driver().logLines().empty());
}

TEST_F(Engine_Pictures, MalformedLinesAreLoggedWithTheirLineAndSkipped) {
  writeCatalogue(
      "good_a.png 10x10\n"                 // 1
      "no_size.png\n"                      // 2
      "bad_size.png 10*10\n"               // 3
      "zero.png 0x10\n"                    // 4
      "pattern_%d.png 10x10\n"             // 5: a pattern needs its range
      "plain.png 1-3 10x10\n"              // 6: a range needs a pattern
      "back_%d.png 5-2 10x10\n"            // 7
      "two_%d_%d.png 1-2 10x10\n"          // 8
      "extra.png 10x10 more\n"             // 9 (three tokens, no pattern)
      "a b c d\n"                          // 10
      "   # indented comment\r\n"          // 11
      "good_b.png 12x14 # trailing\r\n"    // 12
      "good_a.png 20x20\n"                 // 13: a second size for a listed name
      "\"arrow 2.png\" 8x9\n"              // 14: quoted, with a blank
      "\"tip %d.png\" 1-2 5x6 # quoted\n"  // 15: a quoted pattern
      "\"open.png 8x9\n"                   // 16: no closing quote
      "\"\" 8x9\n");                       // 17: an empty name
  const PlaceholderCatalogue& catalogue = TextureCache::getInstance()->getCatalogue();
  Size s;
  EXPECT_TRUE(catalogue.find("good_a.png", s));
  EXPECT_EQ(s, Size(10, 10));
  EXPECT_TRUE(catalogue.find("good_b.png", s));
  EXPECT_EQ(s, Size(12, 14));
  EXPECT_TRUE(catalogue.find("arrow 2.png", s));
  EXPECT_EQ(s, Size(8, 9));
  EXPECT_TRUE(catalogue.find("tip 2.png", s));
  EXPECT_EQ(catalogue.size(), 5u);
  for (int line : {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 16, 17})
    EXPECT_EQ(logLinesWith("placeholders.txt:" + std::to_string(line) + ":"), 1) << "line " << line;
  EXPECT_EQ(logLinesWith("placeholders.txt:1:"), 0);
  EXPECT_EQ(logLinesWith("placeholders.txt:11:"), 0);
  EXPECT_EQ(logLinesWith("placeholders.txt:12:"), 0);
}

TEST_F(Engine_Pictures, AbsentCatalogueMeansNoPlaceholders) {
  EXPECT_EQ(TextureCache::getInstance()->addImage("anything.png"), nullptr);
  EXPECT_EQ(TextureCache::getInstance()->getCatalogue().size(), 0u);
  // Written later, the list counts once reloaded.
  writeCatalogue("anything.png 8x8\n");
  TextureCache::getInstance()->reloadCatalogue();
  EXPECT_NE(TextureCache::getInstance()->addImage("anything.png"), nullptr);
}

TEST_F(Engine_Pictures, PlaceholderImageIsOpaqueFillWithDarkerBorderAndName) {
  const std::string name = "ui_button_ok.png";
  Image big = makePlaceholderImage(name, Size(200, 80), 0.5f);  // 100x40 pixels
  ASSERT_EQ(big.width(), 100);
  ASSERT_EQ(big.height(), 40);
  const Color4B fill = placeholderColor(name), border = placeholderBorderColor(name);
  EXPECT_EQ(fill.a, 255);
  EXPECT_LT(border.r + border.g + border.b, fill.r + fill.g + fill.b);
  // 2 px border from 24 px up, then a pixel of fill before the text area.
  for (int i : {0, 1}) {
    EXPECT_PRED2(sameColor, big.pixel(i, 20), border);
    EXPECT_PRED2(sameColor, big.pixel(99 - i, 20), border);
    EXPECT_PRED2(sameColor, big.pixel(50, i), border);
    EXPECT_PRED2(sameColor, big.pixel(50, 39 - i), border);
  }
  EXPECT_PRED2(sameColor, big.pixel(2, 2), fill);
  EXPECT_PRED2(sameColor, big.pixel(97, 37), fill);
  for (std::size_t i = 3; i < big.pixels().size(); i += 4) ASSERT_EQ(big.pixels()[i], 255);
  EXPECT_GT(countPixels(big, placeholderTextColor(name)), 20);

  // The same name gives the same picture; another name another colour.
  EXPECT_EQ(makePlaceholderImage(name, Size(200, 80), 0.5f).pixels(), big.pixels());
  EXPECT_NE(placeholderColor("ui_button_cancel.png"), fill);

  // Too small for text: fill and a 1 px border only.
  Image small = makePlaceholderImage(name, Size(16, 12), 0.5f);
  ASSERT_EQ(small.width(), 8);
  EXPECT_EQ(countPixels(small, placeholderTextColor(name)), 0);
  EXPECT_PRED2(sameColor, small.pixel(0, 0), border);
  EXPECT_PRED2(sameColor, small.pixel(1, 1), fill);
}

TEST_F(Engine_Pictures, PlaceholderImageStaysBetweenOnePixelAndTheLimit) {
  struct Case {
    Size points;
    float factor;
    int w, h;
  } cases[] = {
      {Size(0.4f, 0.4f), 0.5f, 1, 1},
      {Size(1, 600), 0.5f, 1, 300},
      {Size(10, 10), 0, 10, 10},  // a nonsense factor counts as 1
      // Was 16384 px a side, a 1 GiB picture.
      {Size(1e9f, 3e4f), 1, int(kMaxPlaceholderPixels), int(kMaxPlaceholderPixels)},
      {Size(3000, 10), 2, int(kMaxPlaceholderPixels), 20},
  };
  for (const Case& c : cases) {
    Image image = makePlaceholderImage("tiny.png", c.points, c.factor);
    EXPECT_EQ(image.width(), c.w);
    EXPECT_EQ(image.height(), c.h);
  }
}

// A catalogue asks for no more than a phone can show: sides are cut with a log line naming the
// line, and a list of endless ranges stops at a bounded number of names.
TEST_F(Engine_Pictures, CatalogueSizesAndNameCountAreBounded) {
  PlaceholderCatalogue catalogue;
  catalogue.parse("ok.png 640x960\nwide.png 99999x10\ntall_%d.png 1-3 20x1e30\n", "list");
  Size s;
  ASSERT_TRUE(catalogue.find("ok.png", s));
  EXPECT_EQ(s, Size(640, 960));
  ASSERT_TRUE(catalogue.find("wide.png", s));
  EXPECT_EQ(s, Size(PlaceholderCatalogue::kMaxSide, 10));
  ASSERT_TRUE(catalogue.find("tall_3.png", s));
  EXPECT_EQ(s, Size(20, PlaceholderCatalogue::kMaxSide));
  EXPECT_EQ(logLinesWith("list:1:"), 0);
  EXPECT_EQ(logLinesWith("list:2: placeholder size cut"), 1);
  EXPECT_EQ(logLinesWith("list:3: placeholder size cut"), 1);

  std::string many;
  const long lines = PlaceholderCatalogue::kMaxNames / PlaceholderCatalogue::kMaxRange + 2;
  for (long i = 0; i < lines; ++i) many += "n" + std::to_string(i) + "_%d.png 1-10000 8x8\n";
  catalogue.clear();
  catalogue.parse(many, "many");
  EXPECT_EQ(catalogue.size(), PlaceholderCatalogue::kMaxNames);
  EXPECT_EQ(logLinesWith("placeholder names; the rest are left out"), 1);
}

// A pattern's zero-pad width is bounded while it is read: a width of many digits is a malformed
// line, never a number that overflowed on its way (2^32 + 3 would wrap to a width of 3).
TEST_F(Engine_Pictures, PatternWidthsOfManyDigitsAreMalformedNotWrapped) {
  PlaceholderCatalogue catalogue;
  catalogue.parse(
      "wide_%0777777777777d.png 1-2 8x8\n"
      "wrap_%04294967299d.png 1-1 8x8\n"
      "ten_%010d.png 1-1 8x8\n"
      "nine_%09d.png 1-1 8x8\n",
      "widths");
  Size s;
  EXPECT_FALSE(catalogue.find("wrap_001.png", s));
  EXPECT_FALSE(catalogue.find("ten_0000000001.png", s));
  EXPECT_TRUE(catalogue.find("nine_000000001.png", s));
  EXPECT_EQ(catalogue.size(), 1u);
  for (int line : {1, 2, 3}) EXPECT_EQ(logLinesWith("widths:" + std::to_string(line) + ":"), 1) << line;
  EXPECT_EQ(logLinesWith("widths:4:"), 0);
}
