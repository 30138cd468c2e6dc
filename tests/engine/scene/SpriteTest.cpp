/*
 * Checks sprites from their creation to the quad they hand to a renderer. A test writes its
 * pictures, builds a sprite through one of the factories, changes it and then visits it with a
 * DrawContext whose renderer records quads. Placement is checked by sending points through a
 * recorded quad's transform. If the context also carries a command list, the visit fills that list
 * and the quads appear once the commands are drawn. The texture and frame caches are shared, so a
 * frame has to be added under a name before a sprite can be made from that name.
 */
#include <functional>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/PicturesFixture.h"

using namespace engine;
using pictures_test::Engine_Pictures;
using pictures_test::RecordingRenderer;

namespace {

// Corners come out of float products and rotations, so they are compared with a small tolerance;
// sizes and rects are compared exactly.
bool near(const Vec2& a, const Vec2& b) { return a.fuzzyEquals(b, 1e-4f); }

// A game-style subclass doing its own two-phase set-up from init().
class Badge : public Sprite {
 public:
  static Badge* create() {
    return createAutoreleased<Badge>([](Badge* b) { return b->init(); });
  }
  bool init() override {
    // Counts entries because initWithFile is called from inside this override: if it called the
    // virtual init in turn, it would land here again.
    ++inits;
    return initWithFile("sheet.png", Rect(0, 0, 10, 10));
  }
  int inits = 0;
};

// A picture of the sheet placed by its bottom-left corner.
Sprite* cornerSprite() {
  Sprite* sprite = Sprite::create("sheet.png", Rect(0, 0, 20, 10));
  // With the anchor at (0, 0) and no position set, the node's own transform adds nothing, and a
  // recorded transform shows the quad's placement alone. Null is passed on for the caller to
  // assert, since gtest's ASSERT macros need a function returning void.
  if (sprite != nullptr) sprite->setAnchorPoint(Vec2(0, 0));
  return sprite;
}

// Draws the node alone, as a frame would, into a cleared renderer.
void drawAlone(Node* node, RecordingRenderer& renderer) {
  // Clearing first makes quads[0] belong to this draw. The context has no command list, so the
  // node draws during the visit.
  renderer.quads.clear();
  DrawContext root;
  root.renderer = &renderer;
  node->visit(root);
}

}  // namespace

TEST_F(Engine_Pictures, SpriteFactoriesGiveThePictureSizeAndCentredAnchor) {
  writeSpriteAssets();
  Texture2D* sheet = TextureCache::getInstance()->addImage("sheet.png");
  ASSERT_NE(sheet, nullptr);
  SpriteFrame* frame = SpriteFrame::create("sheet.png", Rect(20, 0, 20, 10));
  ASSERT_NE(frame, nullptr);
  SpriteFrameCache::getInstance()->addSpriteFrame(frame, "cell");
  // All the sprites are made before the loop starts, so one factory returning null fails only at
  // its own row, under its label.
  struct Case {
    const char* label;
    Sprite* sprite;
    Size size;
  } cases[] = {
      {"file", Sprite::create("sheet.png"), Size(80, 40)},
      {"file and rect", Sprite::create("sheet.png", Rect(0, 0, 8, 6)), Size(8, 6)},
      {"placeholder", Sprite::create("flat.png"), Size(30, 46)},
      {"texture", Sprite::createWithTexture(sheet), Size(80, 40)},
      {"texture and rect", Sprite::createWithTexture(sheet, Rect(4, 4, 12, 14)), Size(12, 14)},
      {"frame", Sprite::createWithSpriteFrame(frame), Size(20, 10)},
      {"frame name", Sprite::createWithSpriteFrameName("cell"), Size(20, 10)},
      {"empty", Sprite::create(), Size(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_NE(c.sprite, nullptr);
    EXPECT_EQ(c.sprite->getContentSize(), c.size);
    EXPECT_EQ(c.sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
  }
  // Missing input gives no sprite at all, unlike create() without arguments, which gives an empty
  // one of size 0 by 0.
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithSpriteFrameName("no_cell"), nullptr);
  // Asked a second time on purpose: the result is null again, but the log still holds one line for
  // that name.
  EXPECT_EQ(Sprite::createWithSpriteFrameName("no_cell"), nullptr);
  EXPECT_EQ(logLinesWith("no_cell"), 1);
}

TEST_F(Engine_Pictures, SpriteSubclassSetsUpFromItsOwnInitOnce) {
  writeSpriteAssets();
  Badge* badge = Badge::create();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->inits, 1);
  EXPECT_EQ(badge->getContentSize(), Size(10, 10));
}

TEST_F(Engine_Pictures, SpriteSwappingFrameRectOrTextureKeepsPlacementAndFollowsTheRect) {
  writeSpriteAssets();
  Sprite* sprite = Sprite::create("sheet.png");
  ASSERT_NE(sprite, nullptr);
  // Each placement value differs from its default, so a swap that reset any of them would be
  // noticed.
  sprite->setPosition(Vec2(100, 200));
  sprite->setScale(2, 3);
  sprite->setAnchorPoint(Vec2(0.25f, 1));
  sprite->setRotation(30);
  auto expectPlacementKept = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 200));
    EXPECT_EQ(sprite->getScaleX(), 2);
    EXPECT_EQ(sprite->getScaleY(), 3);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.25f, 1));
    EXPECT_EQ(sprite->getRotation(), 30);
  };

  SpriteFrame* frame = SpriteFrame::create("sheet.png", Rect(10, 2, 20, 6));
  ASSERT_NE(frame, nullptr);
  sprite->setSpriteFrame(frame);
  expectPlacementKept("frame");
  EXPECT_EQ(sprite->getContentSize(), Size(20, 6));
  EXPECT_TRUE(sprite->isFrameDisplayed(frame));
  // With the anchor at (0.25, 1) the world box follows the new size.
  EXPECT_TRUE(near(sprite->getAnchorPointInPoints(), Vec2(5, 6)));

  sprite->setTextureRect(Rect(0, 0, 4, 8));
  expectPlacementKept("rect");
  EXPECT_EQ(sprite->getContentSize(), Size(4, 8));
  // The texture is still the same one; the different rect alone is enough for the frame to count
  // as no longer shown.
  EXPECT_FALSE(sprite->isFrameDisplayed(frame));

  // The sprite can describe its current rect as a frame even though no such frame was ever set on
  // it.
  SpriteFrame* shown = sprite->getSpriteFrame();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getRect(), Rect(0, 0, 4, 8));
  EXPECT_TRUE(sprite->isFrameDisplayed(shown));

  // Another texture shows the whole of it; the same one changes nothing.
  Texture2D* flat = TextureCache::getInstance()->addImage("flat.png");
  sprite->setTexture(flat);
  expectPlacementKept("texture");
  EXPECT_EQ(sprite->getTexture(), flat);
  EXPECT_EQ(sprite->getContentSize(), Size(30, 46));
  // The rect is narrowed first so that setting the same texture again would be visible: a reset
  // would bring back 30 by 46.
  sprite->setTextureRect(Rect(0, 0, 10, 10));
  sprite->setTexture(flat);
  EXPECT_EQ(sprite->getContentSize(), Size(10, 10));

  SpriteFrameCache::getInstance()->addSpriteFrame(frame, "strip");
  // A null frame leaves the sprite showing what it showed before.
  sprite->setDisplayFrame(nullptr);
  EXPECT_EQ(sprite->getTexture(), flat);
  // The sprite is on the other texture by now, so showing this frame has to bring back both the
  // sheet and the rect.
  sprite->setSpriteFrame(std::string("strip"));
  expectPlacementKept("frame by name");
  EXPECT_TRUE(sprite->isFrameDisplayed(frame));
}

TEST_F(Engine_Pictures, SpriteDrawsOneQuadOfTheRectInTexturePixels) {
  writeSpriteAssets();
  RecordingRenderer renderer;
  Sprite* sprite = Sprite::create("sheet.png", Rect(10, 4, 20, 8));
  ASSERT_NE(sprite, nullptr);
  // Opacity and colour are set apart but reach the quad as one colour, with the opacity as its
  // alpha.
  sprite->setOpacity(128);
  sprite->setColor(Color3B(10, 20, 30));
  sprite->setBlendMode(BlendMode::Additive);
  sprite->setPosition(Vec2(50, 60));

  DrawContext root;
  root.renderer = &renderer;
  sprite->visit(root);
  ASSERT_EQ(renderer.quads.size(), 1u);
  const Quad& q = renderer.quads[0];
  EXPECT_EQ(q.texture, sprite->getTexture());
  // Rects are given in points and this texture has half as many pixels each way, so (10, 4, 20, 8)
  // becomes (5, 2, 10, 4). The quad's size stays in points.
  EXPECT_EQ(q.source, Rect(5, 2, 10, 4));
  EXPECT_EQ(q.size, Size(20, 8));
  EXPECT_EQ(q.color, Color4B(10, 20, 30, 128));
  EXPECT_EQ(q.blend, BlendMode::Additive);
  EXPECT_FALSE(q.repeat);
  // Anchor in the middle: the quad's corners land around the position.
  EXPECT_TRUE(near(q.transform.apply(Vec2(0, 0)), Vec2(40, 56)));
  // Half of 20 by 8 is (10, 4), so the corners lie at (50 - 10, 60 - 4) and (50 + 10, 60 + 4).
  EXPECT_TRUE(near(q.transform.apply(Vec2(20, 8)), Vec2(60, 64)));

  // Nothing to draw without a renderer or a texture.
  renderer.quads.clear();
  sprite->visit(DrawContext());
  Sprite::create()->visit(root);
  EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(Engine_Pictures, SpriteFlipsMirrorAboutTheContentBox) {
  writeSpriteAssets();
  RecordingRenderer renderer;
  Sprite* sprite = cornerSprite();
  ASSERT_NE(sprite, nullptr);
  // Mirroring in a box 20 wide sends x to 20 - x, and in one 10 high sends y to 10 - y. The quad's
  // (0, 0) therefore lands on the far side of each flipped axis.
  struct Case {
    bool x, y;
    Vec2 origin;  // where the quad's (0, 0) lands
  } cases[] = {{false, false, Vec2(0, 0)},
               {true, false, Vec2(20, 0)},
               {false, true, Vec2(0, 10)},
               {true, true, Vec2(20, 10)}};
  for (const Case& c : cases) {
    sprite->setFlippedX(c.x);
    sprite->setFlippedY(c.y);
    drawAlone(sprite, renderer);
    ASSERT_EQ(renderer.quads.size(), 1u);
    // Refers into the recorded list, so it is good only until the next drawAlone clears it.
    const AffineTransform& t = renderer.quads[0].transform;
    EXPECT_TRUE(near(t.apply(Vec2(0, 0)), c.origin)) << c.x << c.y;
    // The box stays where it was: opposite corner mirrored the same way.
    EXPECT_TRUE(near(t.apply(Vec2(20, 10)), Vec2(20, 10) - c.origin)) << c.x << c.y;
    // A flip changes the quad alone. The node's box, which other code may measure, stays as it
    // was.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(0, 0, 20, 10));
  }
}

// The quad's placement is kept between frames; each change after a frame must reach the next.
TEST_F(Engine_Pictures, SpriteQuadFollowsEachChangeMadeAfterItWasDrawn) {
  writeSpriteAssets();
  RecordingRenderer renderer;
  Sprite* sprite = cornerSprite();
  ASSERT_NE(sprite, nullptr);
  // A 10 by 6 cut from a 20 by 10 original, moved (2, 1) off centre. Its corner is at ((20 - 10) /
  // 2 + 2, (10 - 6) / 2 + 1) = (7, 3).
  SpriteFrame* trimmed = SpriteFrame::createWithTexture(sprite->getTexture(), Rect(0, 0, 10, 6), false,
                                                        Vec2(2, 1), Size(20, 10));
  // The steps build on each other, so their order matters. Flipping gives 20 - 7 = 13; widening
  // the content to 40 while flipped gives 40 - 7 = 33, and unflipping returns to 7, so the
  // unflipped corner does not depend on the content size. The last step drops the trimmed frame
  // and its offset with it.
  struct Step {
    const char* change;
    std::function<void()> apply;
    Vec2 origin;  // where the quad's (0, 0) lands
  } steps[] = {
      {"as made", [] {}, Vec2(0, 0)},
      {"trimmed frame", [&] { sprite->setSpriteFrame(trimmed); }, Vec2(7, 3)},
      {"flipped", [&] { sprite->setFlippedX(true); }, Vec2(13, 3)},
      {"content size", [&] { sprite->setContentSize(Size(40, 10)); }, Vec2(33, 3)},
      {"unflipped", [&] { sprite->setFlippedX(false); }, Vec2(7, 3)},
      {"rect", [&] { sprite->setTextureRect(Rect(0, 0, 8, 8)); }, Vec2(0, 0)},
  };
  for (const Step& step : steps) {
    step.apply();
    drawAlone(sprite, renderer);
    ASSERT_EQ(renderer.quads.size(), 1u) << step.change;
    EXPECT_TRUE(near(renderer.quads[0].transform.apply(Vec2(0, 0)), step.origin)) << step.change;
    // Asked for directly as well as drawn. The two agree because this sprite has no position or
    // anchor offset to add.
    EXPECT_TRUE(near(sprite->getQuadTransform().apply(Vec2(0, 0)), step.origin)) << step.change;
  }
}

TEST_F(Engine_Pictures, SpriteRepeatingTextureTilesARectLargerThanItself) {
  writeSpriteAssets();
  RecordingRenderer renderer;
  Texture2D* sheet = TextureCache::getInstance()->addImage("sheet.png");
  ASSERT_NE(sheet, nullptr);
  // The flag belongs to the texture, and the quad takes it over from there.
  sheet->setRepeat(true);
  Sprite* floor = Sprite::createWithTexture(sheet, Rect(0, 0, 400, 100));
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->getContentSize(), Size(400, 100));
  DrawContext root;
  root.renderer = &renderer;
  floor->visit(root);
  ASSERT_EQ(renderer.quads.size(), 1u);
  EXPECT_TRUE(renderer.quads[0].repeat);
  // 400 by 100 points are 200 by 50 pixels. The sheet itself measures 80 by 40 points, so the rect
  // covers five copies across and two and a half down.
  EXPECT_EQ(renderer.quads[0].source, Rect(0, 0, 200, 50));
}

// A childless sprite drawn straight away takes a shorter walk than one drawn with children or
// sorted by global z; all three must give the quad the general walk gives.
TEST_F(Engine_Pictures, SpriteQuadIsTheSameWhicheverWayTheWalkReachesIt) {
  writeSpriteAssets();
  Node* group = Node::create();
  group->setPosition(30, 40);
  group->setRotation(25);
  // Unequal scales under a rotation make the order of multiplication matter, so a shorter walk
  // that combined transforms differently would give other numbers.
  group->setScale(1.5f, 0.75f);
  group->setOpacity(128);
  group->setColor(Color3B(200, 100, 50));
  // Without the two cascade flags the group's opacity and colour would not reach the sprites'
  // quads.
  group->setCascadeOpacityEnabled(true);
  group->setCascadeColorEnabled(true);

  Sprite* plain = Sprite::create("sheet.png", Rect(0, 0, 20, 10));
  Sprite* turned = Sprite::create("sheet.png", Rect(4, 2, 10, 6));
  Sprite* parentOf = Sprite::create("sheet.png", Rect(0, 0, 8, 8));
  ASSERT_TRUE(plain && turned && parentOf);
  plain->setPosition(5, 6);
  plain->setOpacity(200);
  turned->setSpriteFrame(SpriteFrame::createWithTexture(turned->getTexture(), Rect(4, 2, 10, 6), false,
                                                        Vec2(2, 1), Size(20, 10)));
  turned->setFlippedX(true);
  turned->setRotation(-40);
  turned->setScale(2);
  turned->setColor(Color3B(10, 250, 128));
  parentOf->setPosition(-7, 3);
  // Having a child puts this sprite on the longer walk even when it is drawn straight away. The
  // child also makes the fourth quad.
  parentOf->addChild(Sprite::create("sheet.png", Rect(0, 0, 4, 4)));
  for (Sprite* s : {plain, turned, parentOf}) group->addChild(s);

  // Compares the transforms exactly, not with near(): the different routes have to arrive at the
  // same floats.
  auto same = [](const Quad& a, const Quad& b) {
    const AffineTransform &s = a.transform, &t = b.transform;
    return a.texture == b.texture && a.source == b.source && a.size == b.size && a.color == b.color &&
           a.blend == b.blend && a.repeat == b.repeat && s.a == t.a && s.b == t.b && s.c == t.c &&
           s.d == t.d && s.tx == t.tx && s.ty == t.ty;
  };
  RecordingRenderer straight, sorted;
  DrawContext root;
  // No command list is set for the first visit, so it draws at once. The second one only collects,
  // and its renderer must be in place beforehand because the commands draw with contexts made
  // during the visit.
  root.renderer = &straight;
  group->visit(root);
  std::vector<DrawCommand> commands;
  root.renderer = &sorted;
  root.commands = &commands;
  group->visit(root);
  for (DrawCommand& c : commands) c.node->draw(c.context);

  ASSERT_EQ(straight.quads.size(), 4u);
  ASSERT_EQ(sorted.quads.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(straight.quads[i], sorted.quads[i])) << i;
  // And what each quad is, from the sprites' own figures.
  const Sprite* drawn[] = {plain, turned, parentOf};
  // Quads come in the order the sprites were added to the group, which lets one index serve both
  // arrays. The child's quad is fourth and is covered by the comparison above alone.
  for (std::size_t i = 0; i < 3; ++i) {
    const AffineTransform want = drawn[i]->getNodeToWorldTransform() * drawn[i]->getQuadTransform();
    for (Vec2 corner : {Vec2(0, 0), Vec2(10, 0), Vec2(0, 10)})
      EXPECT_TRUE(near(straight.quads[i].transform.apply(corner), want.apply(corner))) << i;
  }
  // The sprite is white, so the group's colour passes unchanged, and the alpha is 200 * 128 / 255
  // = 100.4, giving 100.
  EXPECT_EQ(straight.quads[0].color, Color4B(200, 100, 50, 100));
  // Channels are multiplied and rounded to the nearest: 10 * 200 / 255 = 7.8 gives 8, 250 * 100 /
  // 255 gives 98 and 128 * 50 / 255 gives 25.
  EXPECT_EQ(straight.quads[1].color, Color4B(8, 98, 25, 128));
}
