// Transforms, boxes, the design size rule, child order and what reaches children.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

using namespace engine;

namespace {

class Engine_Node : public ::testing::Test {
 protected:
  // Ends the session after each test, so a view, scale or pooled node from one test does not reach
  // the next.
  void TearDown() override { Director::reset(); }
};

// A node with a size and nothing drawn. Its anchor stays at the default (0, 0) unless a test sets
// it.
Node* box(float w, float h) {
  Node* n = Node::create();
  n->setContentSize(Size(w, h));
  return n;
}

void expectSameTransform(const AffineTransform& got, const AffineTransform& want) {
  // The first element alone names std::pair: the list's type is deduced from it, and the plain
  // braces after it convert to that type.
  for (auto [g, w] : {std::pair{got.a, want.a},
                      {got.b, want.b},
                      {got.c, want.c},
                      {got.d, want.d},
                      {got.tx, want.tx},
                      {got.ty, want.ty}})
    EXPECT_FLOAT_EQ(g, w);
}

// Allows an absolute error of 0.001 because rotated boxes and fractional scales do not land on
// exact floats.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.origin.x, x, 1e-3);
  EXPECT_NEAR(r.origin.y, y, 1e-3);
  EXPECT_NEAR(r.size.width, w, 1e-3);
  EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST_F(Engine_Node, DefaultsOfAPlainNode) {
  Node* n = Node::create();
  EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(n->getContentSize(), Size(0, 0));
  EXPECT_EQ(n->getTag(), -1);
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_EQ(n->getColor(), Color3B::white());
  EXPECT_TRUE(n->isVisible());
  EXPECT_FLOAT_EQ(n->getScale(), 1);
  EXPECT_FLOAT_EQ(n->getRotation(), 0);
}

// One placement of a 20x40 box whose position is (100, 100). Rotation is in degrees, clockwise;
// expected is the upright box in the parent's space.
struct BoxCase {
  const char* name;
  Vec2 anchor;
  float scaleX, scaleY, rotation;
  Rect expected;
};

TEST_F(Engine_Node, BoundingBoxUnderRotationAndNegativeScale) {
  // At 45 degrees half the box's extent is (10 + 20) * 0.7071 = 21.2132 both ways, hence 100 -
  // 21.2132 and a side of 42.4264. Mirroring by -2 and -0.5 about the centre gives 40x20 with
  // positive sizes: the box is rebuilt from its corners and never has a negative width or height.
  const BoxCase cases[] = {
      {"anchor at centre", {0.5f, 0.5f}, 1, 1, 0, {90, 80, 20, 40}},
      {"bottom-left anchor", {0, 0}, 1, 1, 0, {100, 100, 20, 40}},
      {"quarter turn clockwise", {0.5f, 0.5f}, 1, 1, 90, {80, 90, 40, 20}},
      {"half turn about the corner", {0, 0}, 1, 1, 180, {80, 60, 20, 40}},
      {"mirrored x", {0, 0}, -1, 1, 0, {80, 100, 20, 40}},
      {"mirrored both, scaled", {0.5f, 0.5f}, -2, -0.5f, 0, {80, 90, 40, 20}},
      {"45 degrees", {0.5f, 0.5f}, 1, 1, 45, {100 - 21.2132f, 100 - 21.2132f, 42.4264f, 42.4264f}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = box(20, 40);
    n->setPosition(100, 100);
    n->setAnchorPoint(c.anchor);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setRotation(c.rotation);
    Rect r = n->getBoundingBox();
    expectRect(r, c.expected.origin.x, c.expected.origin.y, c.expected.size.width, c.expected.size.height);
  }
}

TEST_F(Engine_Node, EveryGeometrySetterRefreshesTheKeptTransform) {
  // One setter call, stored as a function so that the same change can be applied to the used node
  // and to the fresh one.
  struct Change {
    const char* name;
    std::function<void(Node*)> apply;
  };
  const std::vector<Change> changes = {
      {"position", [](Node* n) { n->setPosition(7, -3); }},
      {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(1, 0.25f)); }},
      {"size", [](Node* n) { n->setContentSize(Size(40, 10)); }},
      {"scale", [](Node* n) { n->setScale(3); }},
      {"scale x", [](Node* n) { n->setScaleX(-2); }},
      {"scale y", [](Node* n) { n->setScaleY(0.5f); }},
      {"rotation", [](Node* n) { n->setRotation(30); }},
      {"anchor ignored", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Node* n = box(20, 30);
    // With an anchor of (0, 0) a new size would leave the transform alone. At the centre, going
    // from 20x30 to 40x10 moves the offset from (10, 15) to (20, 5), so the size case has
    // something to refresh.
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    const AffineTransform before = n->getNodeToParentTransform();  // kept from here
    change.apply(n);
    // A fresh node given the same geometry computes it from scratch.
    Node* fresh = box(20, 30);
    fresh->setAnchorPoint(Vec2(0.5f, 0.5f));
    change.apply(fresh);
    const AffineTransform want = fresh->getNodeToParentTransform();
    const AffineTransform got = n->getNodeToParentTransform();
    // Guards the comparison below: if a change left the transform as it was, an outdated copy
    // would pass for a refreshed one.
    EXPECT_FALSE(got.a == before.a && got.b == before.b && got.c == before.c && got.d == before.d &&
                 got.tx == before.tx && got.ty == before.ty);
    expectSameTransform(got, want);
  }
}

// Moves keep the rest of the transform: a node turned, scaled or placed by its corner, moved many
// times after it was first drawn, stands where one built at the last place stands.
TEST_F(Engine_Node, MovesAfterTheTransformIsKeptPlaceTheNodeAsIfBuiltThere) {
  struct Shape {
    const char* name;
    std::function<void(Node*)> apply;
  };
  const std::vector<Shape> shapes = {
      {"plain", [](Node*) {}},
      {"turned and scaled",
       [](Node* n) {
         n->setRotation(37);
         n->setScaleX(-1.5f);
       }},
      {"placed by its corner", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); }},
      {"turned, placed by its corner",
       [](Node* n) {
         n->setRotation(90);
         n->setIgnoreAnchorPointForPosition(true);
       }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Node* moved = box(20, 30);
    moved->setAnchorPoint(Vec2(0.25f, 0.75f));
    shape.apply(moved);
    // Called for its effect: the transform is computed and kept before the moves, so they act on a
    // kept one and not on a first computation.
    moved->getNodeToParentTransform();
    // The remainders 37 and 11 make the node jump back and forth, so errors adding up from move to
    // move would show in the final transform.
    for (int i = 0; i < 1000; ++i) moved->setPosition(float(i % 37) * 3.7f, -float(i % 11) * 1.3f);
    moved->setPosition(12.5f, -40);
    Node* built = box(20, 30);
    // Here the position is set before the anchor and the shape, the reverse of the moved node, so
    // the result must not depend on the order of the setters either.
    built->setPosition(12.5f, -40);
    built->setAnchorPoint(Vec2(0.25f, 0.75f));
    shape.apply(built);
    const AffineTransform got = moved->getNodeToParentTransform();
    const AffineTransform want = built->getNodeToParentTransform();
    expectSameTransform(got, want);
    // The anchor stands at the position, or as far from it as from the corner when it is ignored.
    const Vec2 ap = moved->getAnchorPointInPoints();
    // The anchor is (0.25 * 20, 0.75 * 30) = (5, 22.5) from the corner. When it is ignored for
    // placing it stands at (17.5, -17.5), otherwise at (12.5, -40). Turning and scaling happen
    // about the anchor, so they do not move it.
    const Vec2 wantAt = moved->isIgnoreAnchorPointForPosition() ? Vec2(12.5f, -40) + ap : Vec2(12.5f, -40);
    // The node has no parent, so world space is the space its position is given in.
    const Vec2 at = moved->convertToWorldSpace(ap);
    EXPECT_NEAR(at.x, wantAt.x, 1e-4);
    EXPECT_NEAR(at.y, wantAt.y, 1e-4);
  }
}

TEST_F(Engine_Node, RotationIsClockwise) {
  Node* parent = box(0, 0);
  Node* child = box(10, 10);
  parent->addChild(child);
  // The parent has no size, so it turns about its own origin whatever its anchor is, and the
  // child's point (0, 10) lands on (10, 0).
  parent->setRotation(90);
  Vec2 p = child->convertToWorldSpace(Vec2(0, 10));  // straight up turns to the right
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
}

TEST_F(Engine_Node, ChildSpaceStartsAtTheParentsBottomLeftWhateverItsAnchor) {
  Node* parent = box(100, 50);
  parent->setAnchorPoint(Vec2(0.5f, 0.5f));
  parent->setPosition(200, 300);
  parent->setScale(2);
  Node* child = box(0, 0);
  child->setPosition(10, 5);
  parent->addChild(child);  // not on stage: conversions go through the parent chain
  Vec2 w = child->convertToWorldSpace(Vec2());
  // The anchor is 50 and 25 from the corner, doubled by the scale to 100 and 50, so the parent's
  // corner is at (100, 250). The child's offset (10, 5) doubles to (20, 10), giving (120, 260).
  EXPECT_NEAR(w.x, 200 - 100 + 20, 1e-4);
  EXPECT_NEAR(w.y, 300 - 50 + 10, 1e-4);
  Vec2 back = child->convertToNodeSpace(w);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // The AR form measures from the anchor instead of the corner, and the anchor stands at the
  // parent's position.
  EXPECT_NEAR(parent->convertToNodeSpaceAR(Vec2(200, 300)).x, 0, 1e-4);
}

TEST_F(Engine_Node, ScenesPlaceTheirBottomLeftCornerAtTheirPosition) {
  Scene* s = Scene::create();
  EXPECT_EQ(s->getContentSize(), Director::getInstance()->getWinSize());
  // The position is applied to the corner directly, with no anchor offset taken off.
  s->setPosition(10, 20);
  Rect r = s->getBoundingBox();
  EXPECT_NEAR(r.origin.x, 10, 1e-4);
  EXPECT_NEAR(r.origin.y, 20, 1e-4);
}

TEST_F(Engine_Node, ChildrenSortByZThenByOrderOfAdding) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  parent->addChild(a, 1);
  parent->addChild(b, -1);
  parent->addChild(c, 1);
  parent->addChild(d, 0);
  std::vector<Node*> seen;
  parent->walkInDrawOrder([&](Node* n) { seen.push_back(n); });
  // Children with a negative order come before the parent itself, the rest after it. Between a and
  // c, both at 1, the one added first goes first.
  EXPECT_EQ(seen, (std::vector<Node*>{b, parent, d, a, c}));
  // Setting the value the node already has is not a no-op: it counts as a new arrival, so a moves
  // behind c.
  a->setLocalZOrder(1);  // re-set: goes after its equals
  seen.clear();
  parent->walkInDrawOrder([&](Node* n) { seen.push_back(n); });
  EXPECT_EQ(seen, (std::vector<Node*>{b, parent, d, c, a}));
}

// Records the order its kind draws in, through visit as a frame draws.
class Marked : public Node {
 public:
  static Marked* create(std::vector<Node*>* drawn) {
    Marked* m = createAutoreleased<Marked>();
    // Set after creation and only borrowed: the vector has to outlive each visit that may draw
    // this node.
    m->drawn_ = drawn;
    return m;
  }
  void draw(const DrawContext&) override { drawn_->push_back(this); }

 private:
  std::vector<Node*>* drawn_ = nullptr;
};

// A node's walk skips straight to its own draw while it has no children; it must notice each
// child arriving and the last one leaving.
TEST_F(Engine_Node, VisitDrawsChildrenGainedAndLostAfterAFrame) {
  std::vector<Node*> drawn;
  Marked* parent = Marked::create(&drawn);
  // Clears the record before each visit, so a result holds one frame's draws and nothing from the
  // frame before.
  auto frame = [&] {
    drawn.clear();
    parent->visit(DrawContext());
    return drawn;
  };
  EXPECT_EQ(frame(), (std::vector<Node*>{parent}));
  Marked* below = Marked::create(&drawn);
  Marked* above = Marked::create(&drawn);
  // The first child arrives after the parent has been drawn alone, so the parent must give up its
  // shortcut here.
  parent->addChild(above, 1);
  EXPECT_EQ(frame(), (std::vector<Node*>{parent, above}));
  // A negative order has to be drawn before the parent, so noticing that there are children is not
  // enough; they must also be sorted for this frame.
  parent->addChild(below, -1);
  EXPECT_EQ(frame(), (std::vector<Node*>{below, parent, above}));
  parent->removeChild(above);
  EXPECT_EQ(frame(), (std::vector<Node*>{below, parent}));
  parent->removeAllChildren();
  EXPECT_EQ(frame(), (std::vector<Node*>{parent}));
  // Goes from no children back to one, to show that the shortcut can be left a second time.
  parent->addChild(Marked::create(&drawn));
  EXPECT_EQ(frame().size(), 2u);
}

TEST_F(Engine_Node, TagLookupAndHarmlessRemoval) {
  Node* parent = Node::create();
  Node* first = Node::create();
  Node* second = Node::create();
  parent->addChild(first, 0, 7);
  parent->addChild(second, 0, 7);
  // Tags need not be unique: with two children tagged 7 the lookup returns the one added first.
  // Removing a tag that no child carries changes nothing.
  EXPECT_EQ(parent->getChildByTag(7), first);
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  parent->removeChildByTag(8);
  EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(Engine_Node, OpacityAndColourDoNotCascadeUnlessSwitchedOn) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  parent->setOpacity(128);
  parent->setColor(Color3B(255, 0, 0));
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  child->setOpacity(128);
  // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, kept as 64. White
  // times the parent's red gives red.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

// Records the look its last draw was given.
class LookProbe : public Node {
 public:
  static LookProbe* create() { return createAutoreleased<LookProbe>(); }
  void draw(const DrawContext& context) override {
    // Takes the values handed to the draw, with the parents' share already worked in, and not the
    // node's own settings.
    opacity = context.opacity;
    color = context.color;
  }
  uint8_t opacity = 0;
  Color3B color;
};

// The walk takes what cascades from the parent each node keeps; switching cascading after the
// children arrived, or moving a child between parents, must reach the next draw.
TEST_F(Engine_Node, CascadeChangesAndNewParentsReachTheNextDraw) {
  Node* fading = Node::create();
  fading->setOpacity(128);
  fading->setColor(Color3B(255, 0, 0));
  Node* plain = Node::create();
  plain->setOpacity(64);
  LookProbe* probe = LookProbe::create();
  probe->setOpacity(128);
  fading->addChild(probe);
  auto draw = [&](Node* root) {
    // Zeroed first, so a visit that never reaches the probe shows up as opacity 0 and not as the
    // look of an earlier draw.
    probe->opacity = 0;
    root->visit(DrawContext());
    return std::pair<int, Color3B>(probe->opacity, probe->color);
  };
  using Look = std::pair<int, Color3B>;
  EXPECT_EQ(draw(fading), Look(128, Color3B::white()));
  // Switched on after the probe was added and drawn: its 128 under the parent's 128 must become 64
  // in the very next draw.
  fading->setCascadeOpacityEnabled(true);
  EXPECT_EQ(draw(fading), Look(64, Color3B::white()));
  fading->setCascadeColorEnabled(true);
  EXPECT_EQ(draw(fading), Look(64, Color3B(255, 0, 0)));
  // Opacity alone goes back to the probe's own 128; the red stays, because the two switches work
  // independently.
  fading->setCascadeOpacityEnabled(false);
  EXPECT_EQ(draw(fading), Look(128, Color3B(255, 0, 0)));
  // Held across both moves, so the probe has an owner while it has no parent, and released once
  // the last parent has taken it.
  probe->retain();
  probe->removeFromParent();
  plain->addChild(probe);
  // The new parent's opacity of 64 does not cascade, so the probe draws at its own 128 and in
  // white. A share kept from the old parent would show as red.
  EXPECT_EQ(draw(plain), Look(128, Color3B::white()));
  probe->removeFromParent();
  // Switched on while the node has no children, so the probe has to pick up the cascade as it
  // arrives.
  fading->setCascadeOpacityEnabled(true);
  fading->addChild(probe);
  probe->release();
  EXPECT_EQ(draw(fading), Look(64, Color3B(255, 0, 0)));
  EXPECT_EQ(probe->getDisplayedOpacity(), 64);
  EXPECT_EQ(probe->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(Engine_Node, NodeTakenOutWithCleanupKeepsItsLook) {
  Node* a = Node::create();
  Node* b = Node::create();
  Node* n = box(5, 5);
  n->addChild(Node::create());
  n->setPosition(3, 4);
  n->setScale(2);
  a->addChild(n);
  n->retain();
  // Cleanup ends running work such as actions and timers; position, scale and children stay, so
  // the node can go under another parent as it is.
  n->removeFromParentAndCleanup(true);
  b->addChild(n);
  n->release();
  EXPECT_EQ(n->getPosition(), Vec2(3, 4));
  EXPECT_FLOAT_EQ(n->getScale(), 2);
  EXPECT_EQ(n->getChildrenCount(), 1u);
  EXPECT_EQ(n->getParent(), b);
}

// A frame size and what a 640x960 design should become in it: one scale for both axes, and the
// area it covers in frame units.
struct DesignCase {
  Size frame;
  float scale;
  Rect viewport;
};

TEST_F(Engine_Node, ShowAllScalesUniformlyAndCentres) {
  // The smaller of the two ratios wins. For 1080x1920 they are 1.6875 and 2, so the design is 960
  // * 1.6875 = 1620 high with bars of 150 above and below. For 1536x2048 they are 2.4 and about
  // 2.133, so the bars go to the sides.
  const DesignCase cases[] = {
      {{640, 960}, 1, {0, 0, 640, 960}},
      {{320, 480}, 0.5f, {0, 0, 320, 480}},
      {{1080, 1920}, 1.6875f, {0, (1920 - 1620) / 2.0f, 1080, 1620}},
      {{1536, 2048}, 2048 / 960.0f, {(1536 - 640 * 2048 / 960.0f) / 2, 0, 640 * 2048 / 960.0f, 2048}},
  };
  for (const DesignCase& c : cases) {
    View* v = View::create("test");
    v->setFrameSize(c.frame);
    v->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(v->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(v->getScaleY(), c.scale);
    expectRect(v->getViewportRect(), c.viewport.origin.x, c.viewport.origin.y, c.viewport.size.width,
               c.viewport.size.height);
    EXPECT_EQ(v->getVisibleSize(), Size(640, 960));
    // The frame's top-left corner of the design area maps to the design's top-left.
    Vec2 topLeft = v->convertToGL(Vec2(c.viewport.origin.x, c.viewport.origin.y));
    // Frame coordinates grow downwards from the top and design coordinates upwards from the
    // bottom, so the top edge becomes y = 960, not 0.
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 960, 1e-3);
    Vec2 there = v->convertToUI(Vec2(320, 480));
    // The middle of the design lands in the middle of the frame in each case, because the bars on
    // opposite sides are equal.
    EXPECT_NEAR(there.x, c.frame.width / 2, 1e-3);
    EXPECT_NEAR(there.y, c.frame.height / 2, 1e-3);
  }
}

TEST_F(Engine_Node, WinSizeIsTheDesignSize) {
  Director* d = Director::getInstance();
  View* v = View::create("test");
  v->setFrameSize(Size(1080, 1920));
  d->setOpenGLView(v);
  // Set after the director received the view, so the window size has to follow the view's later
  // design size. The height matches the frame's shape, 640 * 1920 / 1080 = 1137.78.
  v->setDesignResolutionSize(640, 1137.777f, ResolutionPolicy::ShowAll);
  EXPECT_NEAR(d->getWinSize().height, 1137.777f, 1e-3);
  EXPECT_NEAR(d->getVisibleSize().width, 640, 1e-3);
}

}  // namespace
