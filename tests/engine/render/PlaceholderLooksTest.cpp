// The looks of the placeholder list: look lines and their order, each kind's drawing, digits that
// read, see-through fills and a tool's mark, seen in a drawn frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/Placeholders.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"

using namespace engine;

namespace {

using Kind = PlaceholderLook::Kind;
using Fill = PlaceholderLook::Fill;

PlaceholderLook lookOf(Kind kind, Fill fill = Fill::ByKind) {
  PlaceholderLook look;
  look.kind = kind;
  look.fill = fill;
  return look;
}

int logLinesWith(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos;
  return n;
}

// How many distinct colours a picture holds: one for an empty box.
std::size_t colours(const Image& image) {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const Color4B c = image.pixel(x, y);
      seen.insert(std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a);
    }
  return seen.size();
}

class Engine_PlaceholderLooks : public test::EngineTest {
 protected:
  test::DriverOptions driverOptions() const override {
    test::DriverOptions o;
    o.placeholders =
        "ground.png 100x100\n"
        "foot.png 60x60\n"
        "tank.png 40x40\n"
        "towel.png 40x60\n"
        "look ground.png kind=background color=204060\n"
        "look foot.png kind=body\n"
        "look tank.png kind=vessel\n"
        "look towel.png kind=tool mark=0.25,0.9\n";
    o.frameSize = Size(640, 960);
    return o;
  }
  // The frame's pixel under a world point (the frame is the design size, y down).
  Color4B frameAt(const Image& frame, Vec2 world) const {
    return frame.pixel(static_cast<int>(world.x), frame.height() - 1 - static_cast<int>(world.y));
  }
};

}  // namespace

TEST_F(Engine_PlaceholderLooks, LookLinesApplyInOrderFieldByField) {
  PlaceholderCatalogue catalogue;
  catalogue.parse(
      "a_tool_1.png 10x10\n"
      "look *_tool_*.png kind=tool mark=0.5,1\n"            // 2
      "look a_tool_%d.png fill=outline caption=Hold_me\n"   // 3
      "look digit_%d.png kind=digit zero=1 color=FF8000\n"  // 4
      "look \"odd %d.png\" kind=icon\n"                     // 5: quoted, with a blank
      "look x.png kind=cloud\n"                             // 6: no such kind
      "look x.png mark=0.5\n"                               // 7
      "look x.png shade=dark\n"                             // 8
      "look *a*b*c*d*e.png fill=translucent\n"              // 9: wildcards at will
      "look 12x12\n",                                       // 10: a picture named "look"
      "list");
  const PlaceholderLook tool = catalogue.look("a_tool_1.png");
  EXPECT_EQ(tool.kind, Kind::Tool);
  EXPECT_EQ(tool.fill, Fill::Outline);
  EXPECT_EQ(tool.caption, "Hold me");
  ASSERT_TRUE(tool.hasMark);
  EXPECT_EQ(tool.mark, Vec2(0.5f, 1));
  // The first line alone matches another tool; %d wants digits.
  EXPECT_EQ(catalogue.look("b_tool_x.png").fill, Fill::ByKind);
  EXPECT_EQ(catalogue.look("a_tool_x.png").caption, "");
  const PlaceholderLook digit = catalogue.look("digit_10.png");
  EXPECT_EQ(digit.kind, Kind::Digit);
  EXPECT_EQ(digit.zero, 1);
  EXPECT_TRUE(digit.hasColor);
  EXPECT_EQ(digit.color, Color4B(255, 128, 0, 255));
  EXPECT_EQ(catalogue.look("digit_.png").kind, Kind::Plain);
  EXPECT_EQ(catalogue.look("odd 3.png").kind, Kind::Icon);
  EXPECT_EQ(catalogue.look("xaxbxcxdxe.png").fill, Fill::Translucent);
  EXPECT_EQ(catalogue.look("xaxbxcxdx.png").fill, Fill::ByKind);
  // A name as long as a line may be, against many wildcards, answers at once.
  EXPECT_EQ(catalogue.look(std::string(4000, 'a') + ".png").fill, Fill::ByKind);
  EXPECT_EQ(catalogue.look("x.png").kind, Kind::Plain);
  EXPECT_FALSE(catalogue.look("x.png").hasMark);
  const std::vector<std::string> log = driver().logLines();
  for (int line : {6, 7, 8}) EXPECT_EQ(logLinesWith(log, "list:" + std::to_string(line) + ":"), 1) << line;
  for (int line : {1, 2, 3, 4, 5, 9, 10})
    EXPECT_EQ(logLinesWith(log, "list:" + std::to_string(line) + ":"), 0) << line;
  // A look line lists no name.
  EXPECT_EQ(catalogue.size(), 2u);
  Size s;
  EXPECT_TRUE(catalogue.find("look", s));
}

// A label showing "120" takes three pictures of a digit family: each must read as its digit,
// apart from the others and from an empty box.
TEST_F(Engine_PlaceholderLooks, DigitPicturesDrawTheirDigitsApart) {
  PlaceholderCatalogue catalogue;
  catalogue.parse(
      "look n_%d.png kind=digit\n"
      "look m_%d.png kind=digit zero=1\n"
      "look plus.png kind=digit caption=+\n",
      "list");
  std::vector<Image> digits;
  for (int d = 0; d <= 9; ++d) {
    const std::string name = "n_" + std::to_string(d) + ".png";
    digits.push_back(makePlaceholderImage(name, Size(24, 32), 1, catalogue.look(name)));
  }
  const Image empty(24, 32);
  for (int d : {1, 2, 0}) {
    SCOPED_TRACE(d);
    EXPECT_NE(digits[d].pixels(), empty.pixels());
    EXPECT_GE(colours(digits[d]), 3u);  // ground, ink and its rim
    // The ground is see-through: the label's bar shows between the strokes.
    EXPECT_EQ(digits[d].pixel(0, 0).a, 0);
  }
  for (int a = 0; a <= 9; ++a)
    for (int b = a + 1; b <= 9; ++b) EXPECT_NE(digits[a].pixels(), digits[b].pixels()) << a << " and " << b;
  // Counted from 1, picture 1 shows 0 and picture 10 shows 9 (the same glyph in another colour).
  auto inkMask = [](const Image& image) {
    std::vector<bool> mask;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) mask.push_back(image.pixel(x, y).a != 0);
    return mask;
  };
  EXPECT_EQ(inkMask(makePlaceholderImage("m_1.png", Size(24, 32), 1, catalogue.look("m_1.png"))),
            inkMask(digits[0]));
  EXPECT_EQ(inkMask(makePlaceholderImage("m_10.png", Size(24, 32), 1, catalogue.look("m_10.png"))),
            inkMask(digits[9]));
  const Image plus = makePlaceholderImage("plus.png", Size(24, 32), 1, catalogue.look("plus.png"));
  for (const Image& d : digits) EXPECT_NE(inkMask(plus), inkMask(d));
}

TEST_F(Engine_PlaceholderLooks, EachKindKeepsItsNameAndSeeThroughFillsShowTheGround) {
  struct Case {
    Kind kind;
    Fill fill;
    std::uint8_t centreAlpha;  // at the picture's centre
  } cases[] = {
      {Kind::Background, Fill::ByKind, 255}, {Kind::Panel, Fill::ByKind, 255},
      {Kind::Button, Fill::ByKind, 255},     {Kind::Body, Fill::ByKind, 255},
      {Kind::Problem, Fill::ByKind, 255},    {Kind::Tool, Fill::ByKind, 85},
      {Kind::Vessel, Fill::ByKind, 0},       {Kind::Icon, Fill::ByKind, 255},
      {Kind::Panel, Fill::Outline, 0},       {Kind::Button, Fill::Translucent, 85},
      {Kind::Tool, Fill::Opaque, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const Image image = makePlaceholderImage("kind.png", Size(160, 120), 1, lookOf(c.kind, c.fill));
    ASSERT_EQ(image.width(), 160);
    // The centre away from any text: a fifth down from the middle for the kinds named at the top.
    EXPECT_EQ(image.pixel(80, 60 + 24).a, c.centreAlpha);
    // Ground and ink at least: the name (or caption) is drawn.
    EXPECT_GE(colours(image), 2u);
  }
  // A particle is a soft dot: full in the middle, fading out, nothing in the corners.
  const Image dot = makePlaceholderImage("dot.png", Size(32, 32), 1, lookOf(Kind::Particle));
  EXPECT_GT(dot.pixel(16, 16).a, 240);
  EXPECT_LT(dot.pixel(16, 28).a, dot.pixel(16, 20).a);
  EXPECT_EQ(dot.pixel(0, 0).a, 0);
  // The same name and look give the same picture.
  EXPECT_EQ(makePlaceholderImage("kind.png", Size(50, 40), 1, lookOf(Kind::Tool)).pixels(),
            makePlaceholderImage("kind.png", Size(50, 40), 1, lookOf(Kind::Tool)).pixels());
}

// A vessel over a body: the body's own pixels stay on screen inside the vessel's outline. A tool's
// mark lies on the point the tool hits with, its anchor.
TEST_F(Engine_PlaceholderLooks, VesselShowsTheBodyAndTheMarkLiesAtTheAnchor) {
  Scene* scene = Scene::create();
  Sprite* ground = Sprite::create("ground.png");
  Sprite* foot = Sprite::create("foot.png");
  Sprite* tank = Sprite::create("tank.png");
  Sprite* towel = Sprite::create("towel.png");
  ASSERT_TRUE(ground && foot && tank && towel);
  ground->setPosition(Vec2(300, 400));
  ground->setScale(4);
  foot->setPosition(Vec2(200, 300));
  tank->setPosition(Vec2(200, 300));
  tank->setScale(2);
  towel->setAnchorPoint(Vec2(0.25f, 0.9f));
  towel->setPosition(Vec2(420, 500));
  scene->addChild(ground, 0);
  scene->addChild(foot, 1);
  scene->addChild(tank, 2);
  scene->addChild(towel, 3);
  driver().runScene(scene);
  const Image withTank = driver().frame();
  ASSERT_FALSE(withTank.empty());

  tank->setVisible(false);
  driver().step();
  const Image bare = driver().frame();
  for (Vec2 p : {Vec2(200, 300), Vec2(190, 310), Vec2(215, 285)}) {
    SCOPED_TRACE(p.x);
    EXPECT_EQ(frameAt(withTank, p), frameAt(bare, p));
    EXPECT_NE(frameAt(bare, p), frameAt(bare, Vec2(300, 150)));  // the body, not the ground
  }
  EXPECT_EQ(frameAt(withTank, Vec2(300, 150)), frameAt(bare, Vec2(300, 150)));

  const Color4B red = placeholderMarkColor();
  const Vec2 anchor = towel->getPosition();
  EXPECT_EQ(frameAt(bare, anchor), red);
  EXPECT_NE(frameAt(bare, towel->getPosition() + Vec2(15, -30)), red);  // the towel's middle is not marked
}
