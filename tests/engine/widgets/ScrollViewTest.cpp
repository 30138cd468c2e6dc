// Scroll views through the test driver: dragging moves the content along the allowed direction,
// release brings it back into its bounds, a fling glides on and slows to a stop (springing back
// past an edge), the delegate hears every change, only touches inside a visible view are claimed,
// and the content is clipped to the view.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/ScrollView.h"

using namespace engine;

namespace {

class RecordingDelegate final : public ScrollViewDelegate {
 public:
  void scrollViewDidScroll(ScrollView* view) override {
    offsets.push_back(view->getContentOffset());
    dragging.push_back(view->isDragging());
  }
  std::vector<Vec2> offsets;
  std::vector<bool> dragging;
};

// A layer below the view that claims every touch, to see which touches the view lets through.
class CatchAllLayer : public Layer {
 public:
  static CatchAllLayer* create() {
    return createAutoreleased<CatchAllLayer>([](CatchAllLayer* l) { return l->init(); });
  }
  bool onTouchBegan(Touch*, Event*) override {
    ++began;
    return true;
  }
  int began = 0;
};

// View (300 x 400) at (100, 200); content 300 x 1200, so y bounds are [-800, 0].
class Engine_ScrollView : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    scene_ = Scene::create();
    below_ = CatchAllLayer::create();
    below_->setTouchEnabled(true);
    scene_->addChild(below_);
    content_ = Layer::create();
    content_->setContentSize(Size(300, 1200));
    view_ = ScrollView::create(Size(300, 400), content_);
    view_->setPosition(100, 200);
    view_->setDelegate(&delegate_);
    scene_->addChild(view_);
    driver().runScene(scene_);
  }

  // The middle of the view, in design space.
  static Vec2 mid() { return Vec2(250, 400); }
  // Lifts the finger after holding it still longer than the release speed looks back: no glide.
  void liftStill(const Vec2& at) {
    driver().step(int(ScrollView::kVelocityWindow * 60) + 2);
    driver().touchUp(at);
    EXPECT_FALSE(view_->isDecelerating());
  }

  Scene* scene_ = nullptr;
  CatchAllLayer* below_ = nullptr;
  Layer* content_ = nullptr;
  ScrollView* view_ = nullptr;
  RecordingDelegate delegate_;
};

TEST_F(Engine_ScrollView, StartsWithTheContainerAtTheOriginAndItsBounds) {
  EXPECT_EQ(view_->getContainer(), content_);
  EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
  EXPECT_EQ(view_->getContentSize(), Size(300, 1200));
  EXPECT_EQ(view_->getViewSize(), Size(300, 400));
  EXPECT_EQ(view_->minContainerOffset(), Vec2(0, -800));
  EXPECT_EQ(view_->maxContainerOffset(), Vec2(0, 0));

  // Content smaller than the view rests at the view's top left.
  view_->setContentSize(Size(200, 100));
  EXPECT_EQ(content_->getContentSize(), Size(200, 100));
  EXPECT_EQ(view_->minContainerOffset(), Vec2(0, 300));
  EXPECT_EQ(view_->maxContainerOffset(), Vec2(0, 300));

  // A default view makes its own window-sized container.
  ScrollView* plain = ScrollView::create(Size(100, 100));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->getContainer(), nullptr);
  EXPECT_EQ(plain->getContentSize(), Director::getInstance()->getWinSize());
}

TEST_F(Engine_ScrollView, DragMovesTheOffsetByTheDeltaAlongTheDirection) {
  struct Case {
    ScrollView::Direction direction;
    Vec2 expected;  // from (0, -400) after a drag by (-30, +80)
  };
  for (Case c : {Case{ScrollView::Direction::Vertical, Vec2(0, -320)},
                 Case{ScrollView::Direction::Horizontal, Vec2(-30, -400)},
                 Case{ScrollView::Direction::Both, Vec2(-30, -320)}}) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    view_->setDirection(c.direction);
    view_->setContentOffset(Vec2(0, -400));
    driver().touchDown(mid());
    EXPECT_TRUE(view_->isDragging());
    EXPECT_FALSE(view_->isTouchMoved());
    driver().touchMove(mid() + Vec2(-10, 30));
    driver().touchMove(mid() + Vec2(-30, 80));
    EXPECT_EQ(view_->getContentOffset(), c.expected);
    EXPECT_TRUE(view_->isTouchMoved());
    liftStill(mid() + Vec2(-30, 80));
    EXPECT_FALSE(view_->isDragging());
    driver().stepSeconds(0.3);
    // x is outside its bounds [0, 0] and comes back; y is inside and stays.
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, c.expected.y));
  }
}

TEST_F(Engine_ScrollView, ReleaseBringsTheContentBackIntoItsBounds) {
  struct Case {
    bool bounceable;
    float dragY;      // from the top offset (0, -800), downwards past the bound
    float whileHeld;  // the offset y while the finger is still down
  };
  // The inset is a fifth of the view's 400 points.
  for (Case c : {Case{true, -50, -850}, Case{true, -300, -880}, Case{false, -50, -800}}) {
    SCOPED_TRACE(std::to_string(c.bounceable) + " " + std::to_string(c.dragY));
    view_->setBounceable(c.bounceable);
    view_->setDirection(ScrollView::Direction::Vertical);
    view_->setContentOffset(Vec2(0, -800));
    driver().touchDown(mid());
    driver().touchMove(mid() + Vec2(0, c.dragY));
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, c.whileHeld);
    liftStill(mid() + Vec2(0, c.dragY));
    if (c.whileHeld != -800) {
      EXPECT_TRUE(view_->isAnimating());
      driver().step(4);
      float y = view_->getContentOffset().y;
      EXPECT_GT(y, c.whileHeld);  // on its way
      EXPECT_LT(y, -800);
    }
    driver().step(int(ScrollView::kAnimationDuration * 60) + 1);
    EXPECT_FALSE(view_->isAnimating());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -800));
  }
}

// --- Fling ---

// The glide's distance from a release speed v0 (points per second), as the header states it:
// v0 / k with k = -ln(kDecelerationPerSecond), less what is left when it stops at kMinGlideSpeed.
double glideDistance(double v0) {
  const double k = -std::log(double(ScrollView::kDecelerationPerSecond));
  return (v0 - ScrollView::kMinGlideSpeed) / k;
}

TEST_F(Engine_ScrollView, AFlingTravelsFurtherThanTheFingerAndRestsWithinTheBounds) {
  view_->setDirection(ScrollView::Direction::Vertical);
  view_->setContentOffset(Vec2(0, -700));
  // Ten moves of 10 points, one a frame: 600 points a second, released while still moving.
  driver().touchDown(mid());
  for (int i = 1; i <= 10; ++i) driver().touchMove(mid() + Vec2(0, 10.f * i));
  driver().touchUp(mid() + Vec2(0, 100));
  EXPECT_FLOAT_EQ(view_->getContentOffset().y, -600);  // where the finger left it
  EXPECT_TRUE(view_->isDecelerating());
  EXPECT_FALSE(view_->isDragging());
  EXPECT_NEAR(view_->getGlideVelocity().y, 600, 600 * 0.06);  // at most one frame's slowing
  EXPECT_EQ(view_->getGlideVelocity().x, 0);

  // Slower each frame, and never back.
  float last = view_->getContentOffset().y, lastStep = 1e9f;
  int frames = 0;
  while (view_->isDecelerating() && frames < 600) {
    driver().step();
    ++frames;
    const float y = view_->getContentOffset().y;
    EXPECT_GE(y, last);
    EXPECT_LE(y - last, lastStep + 1e-3f);
    lastStep = y - last;
    last = y;
  }
  EXPECT_FALSE(view_->isDecelerating());
  const float rest = view_->getContentOffset().y;
  EXPECT_GT(rest - (-700), 100);  // further than the finger's 100 points
  EXPECT_NEAR(rest, -600 + glideDistance(600), 3);
  EXPECT_GE(rest, view_->minContainerOffset().y);
  EXPECT_LE(rest, view_->maxContainerOffset().y);
  EXPECT_LT(frames, 120);  // about a second
  driver().stepSeconds(0.5);
  EXPECT_EQ(view_->getContentOffset().y, rest);  // at rest it stays
}

TEST_F(Engine_ScrollView, DraggedPastTheTopEdgeAndReleasedItReturnsToTheEdge) {
  view_->setDirection(ScrollView::Direction::Vertical);
  // The content's top at the view's top (-800); the finger pulls it down past that edge and lets
  // go while still moving down.
  for (bool moving : {false, true}) {
    SCOPED_TRACE(moving ? "released moving" : "released still");
    view_->setContentOffset(Vec2(0, -800));
    driver().touchDown(mid());
    for (int i = 1; i <= 6; ++i) driver().touchMove(mid() + Vec2(0, -10.f * i));
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, -860);
    if (moving) {
      driver().touchUp(mid() + Vec2(0, -60));
    } else {
      liftStill(mid() + Vec2(0, -60));
    }
    float lowest = view_->getContentOffset().y;
    for (int frame = 0; frame < 120; ++frame) {
      driver().step();
      lowest = std::min(lowest, view_->getContentOffset().y);
    }
    EXPECT_GE(lowest, -800 - 400 * ScrollView::kInsetRatio);  // never beyond the inset
    EXPECT_FALSE(view_->isDecelerating());
    EXPECT_FALSE(view_->isAnimating());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -800));
  }
}

TEST_F(Engine_ScrollView, AFlingIntoAnEdgeSpringsBackAndWithoutBounceStopsThere) {
  view_->setDirection(ScrollView::Direction::Vertical);
  for (bool bounce : {true, false}) {
    SCOPED_TRACE(bounce ? "bounce" : "no bounce");
    view_->setBounceable(bounce);
    view_->setContentOffset(Vec2(0, -150));
    // 1800 points a second towards the bottom edge (0), 150 points away.
    driver().touchDown(mid());
    for (int i = 1; i <= 6; ++i) driver().touchMove(mid() + Vec2(0, 30.f * i));
    driver().touchUp(mid() + Vec2(0, 180));
    float highest = view_->getContentOffset().y;
    for (int frame = 0; frame < 180; ++frame) {
      driver().step();
      highest = std::max(highest, view_->getContentOffset().y);
    }
    if (bounce) {
      EXPECT_GT(highest, 0);  // it went past the edge
      EXPECT_LE(highest, 400 * ScrollView::kInsetRatio);
    } else {
      EXPECT_EQ(highest, 0);
    }
    EXPECT_FALSE(view_->isDecelerating());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
  }
}

TEST_F(Engine_ScrollView, ATouchStopsTheGlideAndATapWithoutMovementDoesNotGlide) {
  view_->setDirection(ScrollView::Direction::Vertical);
  view_->setContentOffset(Vec2(0, -700));
  driver().touchDown(mid());
  for (int i = 1; i <= 6; ++i) driver().touchMove(mid() + Vec2(0, 10.f * i));
  driver().touchUp(mid() + Vec2(0, 60));
  driver().step(3);
  ASSERT_TRUE(view_->isDecelerating());
  const int belowBefore = below_->began;
  driver().touchDown(mid());  // caught mid-glide
  EXPECT_FALSE(view_->isDecelerating());
  const float held = view_->getContentOffset().y;
  driver().touchUp(mid());
  EXPECT_FALSE(view_->isDecelerating());
  driver().stepSeconds(0.5);
  EXPECT_EQ(view_->getContentOffset().y, held);
  EXPECT_GT(below_->began, belowBefore);  // the view does not swallow: the layer below saw it

  // A plain tap: nothing moves, nothing glides.
  driver().tap(mid());
  EXPECT_FALSE(view_->isDecelerating());
  EXPECT_FALSE(view_->isTouchMoved());
  driver().stepSeconds(0.5);
  EXPECT_EQ(view_->getContentOffset().y, held);
}

TEST_F(Engine_ScrollView, ACancelledDragDoesNotGlideAndASetCallStopsAGlide) {
  view_->setDirection(ScrollView::Direction::Vertical);
  view_->setContentOffset(Vec2(0, -700));
  driver().touchDown(mid());
  for (int i = 1; i <= 6; ++i) driver().touchMove(mid() + Vec2(0, 10.f * i));
  driver().touchCancel(mid() + Vec2(0, 60));
  EXPECT_FALSE(view_->isDecelerating());
  driver().stepSeconds(0.5);
  EXPECT_EQ(view_->getContentOffset().y, -640);

  driver().touchDown(mid());
  for (int i = 1; i <= 6; ++i) driver().touchMove(mid() + Vec2(0, 10.f * i));
  driver().touchUp(mid() + Vec2(0, 60));
  ASSERT_TRUE(view_->isDecelerating());
  view_->setContentOffset(Vec2(0, -400));
  EXPECT_FALSE(view_->isDecelerating());
  driver().stepSeconds(0.5);
  EXPECT_EQ(view_->getContentOffset().y, -400);
}

TEST_F(Engine_ScrollView, DelegateHearsEveryOffsetChange) {
  view_->setDirection(ScrollView::Direction::Vertical);
  view_->setContentOffset(Vec2(0, -800));
  ASSERT_EQ(delegate_.offsets.size(), 1u);
  view_->setContentOffset(Vec2(0, -800));  // no change, no call
  EXPECT_EQ(delegate_.offsets.size(), 1u);

  delegate_.offsets.clear();
  delegate_.dragging.clear();
  driver().touchDown(mid());
  for (int i = 1; i <= 4; ++i) driver().touchMove(mid() + Vec2(0, -10.f * i));  // past the bottom bound
  liftStill(mid() + Vec2(0, -40));
  ASSERT_EQ(delegate_.offsets.size(), 4u);
  EXPECT_EQ(delegate_.offsets.back(), Vec2(0, -840));
  for (bool d : delegate_.dragging) EXPECT_TRUE(d);

  delegate_.offsets.clear();
  delegate_.dragging.clear();
  driver().stepSeconds(0.5);  // the relocation animation, one call per step
  ASSERT_EQ(delegate_.offsets.size(), std::size_t(ScrollView::kAnimationDuration * 60 + 0.5));
  for (std::size_t i = 1; i < delegate_.offsets.size(); ++i)
    EXPECT_GT(delegate_.offsets[i].y, delegate_.offsets[i - 1].y);
  EXPECT_EQ(delegate_.offsets.back(), Vec2(0, -800));
  for (bool d : delegate_.dragging) EXPECT_FALSE(d);

  // An animated set call also reports each step and ends exactly on its target.
  delegate_.offsets.clear();
  view_->setContentOffset(Vec2(0, -500), true);
  driver().stepSeconds(0.5);
  EXPECT_GT(delegate_.offsets.size(), 2u);
  EXPECT_EQ(delegate_.offsets.back(), Vec2(0, -500));
  EXPECT_EQ(view_->getContentOffset(), Vec2(0, -500));
}

TEST_F(Engine_ScrollView, ClaimsOnlyTouchesInsideAVisibleView) {
  driver().tap(Vec2(50, 400));  // left of the view
  EXPECT_EQ(below_->began, 1);
  driver().tap(Vec2(250, 650));  // above it
  EXPECT_EQ(below_->began, 2);
  driver().tap(mid());  // inside: claimed, and by default the touch goes on below
  EXPECT_EQ(below_->began, 3);
  EXPECT_FALSE(view_->isDragging());
  view_->setSwallowsTouches(true);
  driver().tap(mid());  // swallowing: nothing below hears it
  EXPECT_EQ(below_->began, 3);

  // A hidden ancestor makes the view refuse even inside its rectangle.
  Node* holder = Node::create();
  scene_->addChild(holder);
  view_->retain();
  view_->removeFromParentAndCleanup(false);
  holder->addChild(view_);
  view_->release();
  holder->setVisible(false);
  driver().touchDown(mid());
  EXPECT_EQ(below_->began, 4);
  EXPECT_FALSE(view_->isDragging());
  driver().touchUp(mid());
}

TEST_F(Engine_ScrollView, ChildrenAreClippedToTheViewRectangle) {
  Director::getInstance()->setClearColor(Color4B(0, 0, 0, 255));
  // A red fill over the whole content, reaching far beyond the view on every side.
  LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 900, 1200);
  red->setPosition(-300, -400);
  view_->addChild(red);  // goes into the container
  EXPECT_EQ(red->getParent(), content_);
  driver().step();
  Image frame = driver().frame();
  ASSERT_FALSE(frame.empty());
  auto at = [&](float x, float y) { return frame.pixel(static_cast<int>(x), static_cast<int>(960 - y)); };
  const Color4B redPixel(255, 0, 0, 255), black(0, 0, 0, 255);
  EXPECT_EQ(at(250, 400), redPixel);  // inside
  EXPECT_EQ(at(101, 201), redPixel);  // just inside the corners
  EXPECT_EQ(at(398, 598), redPixel);
  EXPECT_EQ(at(95, 400), black);  // left, right, below and above the view
  EXPECT_EQ(at(405, 400), black);
  EXPECT_EQ(at(250, 195), black);
  EXPECT_EQ(at(250, 605), black);

  view_->setClippingToBounds(false);
  driver().step();
  EXPECT_EQ(driver().frame().pixel(95, 960 - 400), redPixel);
}

TEST_F(Engine_ScrollView, ClipHoldsWhileGlobalZOrdersAreInUse) {
  Director::getInstance()->setClearColor(Color4B(0, 0, 0, 255));
  LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 900, 1200);
  red->setPosition(-300, -400);
  view_->addChild(red);
  Node* elsewhere = Node::create();
  elsewhere->setGlobalZOrder(1);
  scene_->addChild(elsewhere);
  driver().step();
  Image frame = driver().frame();
  EXPECT_EQ(frame.pixel(250, 960 - 400), Color4B(255, 0, 0, 255));
  EXPECT_EQ(frame.pixel(95, 960 - 400), Color4B(0, 0, 0, 255));
  elsewhere->setGlobalZOrder(0);
}

// A subclass that, as the game's grids do, removes the content, installs a new one at z -1 and
// adds a listener of its own bound to the same handlers.
class GridView : public ScrollView {
 public:
  static GridView* create(const Size& size) {
    return createAutoreleased<GridView>([&](GridView* g) { return g->initWithViewSize(size); });
  }
  void reload(float height) {
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch* t, Event* e) {
      ++began;
      return onTouchBegan(t, e);
    };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
    removeAllChildrenWithCleanup(true);
    Layer* content = Layer::create();
    content->setContentSize(Size(getContentSize().width, height));
    content->setLocalZOrder(-1);
    setContainer(content);
    setDirection(Direction::Vertical);
    setContentOffset(Vec2(0, getViewSize().height - height));
    updateInset();
  }
  int began = 0;
};

TEST_F(Engine_ScrollView, AReloadedGridWithASecondListenerMovesOncePerMove) {
  GridView* grid = GridView::create(Size(300, 400));
  ASSERT_NE(grid, nullptr);
  grid->setPosition(100, 200);
  scene_->addChild(grid);
  grid->reload(1000);
  grid->reload(1200);                                  // a second reload drops the first content
  EXPECT_EQ(grid->getContentSize(), Size(640, 1200));  // as wide as the default container
  EXPECT_EQ(grid->getChildrenCount(), 1u);
  EXPECT_EQ(grid->getContainer()->getLocalZOrder(), -1);
  ASSERT_EQ(grid->getContentOffset(), Vec2(0, -800));

  driver().touchDown(mid());
  EXPECT_GE(grid->began, 1);
  driver().touchMove(mid() + Vec2(0, 50));
  EXPECT_EQ(grid->getContentOffset(), Vec2(0, -750));
  driver().step(int(ScrollView::kVelocityWindow * 60) + 2);  // held still: no glide
  driver().touchUp(mid() + Vec2(0, 50));
  driver().stepSeconds(0.3);
  EXPECT_EQ(grid->getContentOffset(), Vec2(0, -750));
  EXPECT_FALSE(grid->isDragging());
}

}  // namespace
