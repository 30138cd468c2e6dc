// The draggable tool: hit rectangle, hidden ancestors, swallowing, the delegate's reports and
// their order, cancel, touch-off in a drag, a second finger, transforms, and its one listener
// across covering scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/VQTouchableSprite.h"
#include "engine/base/Counters.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::Vec2;
using engine::test::TestDriver;

const char* const kSmall = "tool_test_small.png";  // 30 x 20
const char* const kLarge = "tool_test_large.png";  // 120 x 80

struct Report {
  std::string what;
  Vec2 spriteWorld;  // where the sprite's anchor was when the report came
  int touchId;       // -1 for the plain reports
};

// Records every report with where the sprite was at that moment; may switch the tool off at its
// first move, as a treatment scene does at a hit.
class RecordingDelegate final : public VQTouchableSpriteDelegate {
 public:
  void didStartMovingSprite(VQTouchableSprite* s) override { add("start", s, nullptr); }
  void didMoveSprite(VQTouchableSprite* s) override {
    add("move", s, nullptr);
    if (switchOffAtMove) s->setTouchEnabled(false);
  }
  void didEndMovingSprite(VQTouchableSprite* s) override { add("end", s, nullptr); }
  void didStartMovingSpriteWithTouch(VQTouchableSprite* s, engine::Touch* t) override { add("startT", s, t); }
  void didMoveSpriteWithTouch(VQTouchableSprite* s, engine::Touch* t) override { add("moveT", s, t); }
  void didEndMovingSpriteWithTouch(VQTouchableSprite* s, engine::Touch* t) override { add("endT", s, t); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Report& r : reports) out.push_back(r.what);
    return out;
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const Report& r : reports) n += r.what == what ? 1 : 0;
    return n;
  }

  std::vector<Report> reports;
  bool switchOffAtMove = false;

 private:
  void add(const char* what, VQTouchableSprite* s, engine::Touch* t) {
    reports.push_back({what, TestDriver::worldPosition(s), t ? t->getID() : -1});
  }
};

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

class Game_TouchableSprite : public engine::test::EngineTest {
 protected:
  // Scene: a background node with a swallowing listener (the scene's own touch layer, drawn
  // first), then a desk node holding the tool, moved and scaled so that parent space differs
  // from world space.
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    background_ = engine::Node::create();
    scene_->addChild(background_);
    auto* below = engine::EventListenerTouchOneByOne::create();
    below->setSwallowTouches(true);
    below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++belowBegan_;
      return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        below, background_);
    desk_ = engine::Node::create();
    desk_->setPosition(40, 30);
    desk_->setScale(1.5f);
    scene_->addChild(desk_);
    driver().runScene(scene_);
  }

  VQTouchableSprite* addTool(const char* picture, engine::Node* parent = nullptr) {
    VQTouchableSprite* tool = VQTouchableSprite::spriteWithFileName(picture);
    EXPECT_NE(tool, nullptr) << picture;
    if (tool == nullptr) return nullptr;
    tool->setPosition(120, 200);
    tool->setDelegate(&delegate_);
    (parent ? parent : desk_)->addChild(tool);
    driver().step();
    return tool;
  }

  // A point given in the tool's own node space (bottom-left of its content box at 0, 0).
  static Vec2 at(const VQTouchableSprite* tool, float x, float y) {
    return tool->convertToWorldSpace(Vec2(x, y));
  }

  engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

  engine::Scene* scene_ = nullptr;
  engine::Node* background_ = nullptr;
  engine::Node* desk_ = nullptr;
  RecordingDelegate delegate_;
  int belowBegan_ = 0;
};

TEST_F(Game_TouchableSprite, FactoriesGiveStartValuesAndRefuseMissingPictures) {
  for (auto* make : {&VQTouchableSprite::spriteWithFileName, &VQTouchableSprite::create}) {
    VQTouchableSprite* tool = make(kSmall);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->getDelegate(), nullptr);
    EXPECT_EQ(tool->getNeedUsedToolLevel(), -1);
    EXPECT_TRUE(tool->getMoveDelelgateOnExit());
    EXPECT_EQ(tool->getContentSize(), engine::Size(30, 20));
    EXPECT_EQ(make("no_such_tool.png"), nullptr);
    EXPECT_EQ(make(nullptr), nullptr);
  }
  EXPECT_TRUE(driver().logContains("no_such_tool.png"));
}

// Small tools are grown to a centred 50 x 50 square; large ones keep their box; setRect replaces
// either, even where smaller than the picture or outside it.
TEST_F(Game_TouchableSprite, HitRectangleDecidesWhatGrabs) {
  struct Case {
    const char* picture;
    bool custom;  // setRect(10, 10, 20, 20) on the 120 x 80, (130, 0, 20, 20) on the 30 x 20
    float x, y;   // in the tool's node space
    bool grabs;
  };
  const Case cases[] = {
      {kSmall, false, 15, 10, true},   {kSmall, false, -9, -14, true}, {kSmall, false, 39, 34, true},
      {kSmall, false, -11, 10, false}, {kSmall, false, 41, 10, false}, {kSmall, false, 15, 36, false},
      {kSmall, false, 15, -16, false}, {kLarge, false, 1, 1, true},    {kLarge, false, 119, 79, true},
      {kLarge, false, -3, 40, false},  {kLarge, false, 60, 82, false}, {kLarge, true, 15, 15, true},
      {kLarge, true, 60, 40, false},   {kSmall, true, 140, 10, true},  {kSmall, true, 15, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + (c.custom ? " custom " : " ") + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    VQTouchableSprite* tool = addTool(c.picture);
    ASSERT_NE(tool, nullptr);
    if (c.custom)
      tool->setRect(c.picture == kLarge ? engine::Rect(10, 10, 20, 20) : engine::Rect(130, 0, 20, 20));
    delegate_.reports.clear();
    belowBegan_ = 0;
    const Vec2 p = at(tool, c.x, c.y);
    driver().touchDown(p);
    driver().touchUp(p);
    // A grab is claimed and swallowed; a miss reaches the layer below and reports nothing.
    EXPECT_EQ(delegate_.count("start"), c.grabs ? 1 : 0);
    EXPECT_EQ(delegate_.count("end"), c.grabs ? 1 : 0);
    EXPECT_EQ(belowBegan_, c.grabs ? 0 : 1);
    tool->removeFromParent();
  }
  VQTouchableSprite* small = VQTouchableSprite::create(kSmall);
  VQTouchableSprite* large = VQTouchableSprite::create(kLarge);
  ASSERT_TRUE(small && large);
  EXPECT_EQ(small->getRect(), engine::Rect(-10, -15, 50, 50));
  EXPECT_EQ(large->getRect(), engine::Rect(0, 0, 120, 80));
}

TEST_F(Game_TouchableSprite, HiddenSpriteOrAncestorLetsTheTouchThrough) {
  engine::Node* layer = engine::Node::create();
  desk_->addChild(layer);
  VQTouchableSprite* tool = addTool(kLarge, layer);
  ASSERT_NE(tool, nullptr);
  for (engine::Node* hidden : {static_cast<engine::Node*>(tool), layer, desk_}) {
    hidden->setVisible(false);
    belowBegan_ = 0;
    const Vec2 before = tool->getPosition();
    const Vec2 p = TestDriver::worldCenter(tool);
    driver().touchDown(p);
    driver().touchMove(p + Vec2(20, 20));
    driver().touchUp(p + Vec2(20, 20));
    EXPECT_EQ(belowBegan_, 1);
    EXPECT_TRUE(delegate_.reports.empty());
    EXPECT_EQ(tool->getPosition(), before);
    hidden->setVisible(true);
  }
  driver().touchDown(TestDriver::worldCenter(tool));
  EXPECT_EQ(delegate_.count("start"), 1);
}

TEST_F(Game_TouchableSprite, WithoutDelegateTouchIsSwallowedAndSpriteFollows) {
  VQTouchableSprite* tool = addTool(kSmall);
  ASSERT_NE(tool, nullptr);
  tool->setDelegate(nullptr);
  const Vec2 start = TestDriver::worldPosition(tool);
  const Vec2 p = TestDriver::worldCenter(tool) + Vec2(4, 3);
  driver().touchDown(p);
  driver().touchMove(p + Vec2(30, -12));
  driver().touchMove(p + Vec2(60, 9));
  driver().touchUp(p + Vec2(60, 9));
  EXPECT_EQ(belowBegan_, 0);
  expectNear(TestDriver::worldPosition(tool), start + Vec2(60, 9), "after the drag");
  EXPECT_TRUE(delegate_.reports.empty());
}

// A plain drag and a cancelled one: the six reports in order, each move reported with the sprite
// already moved, the finger keeping its offset from the sprite.
TEST_F(Game_TouchableSprite, DragReportsInOrderAfterEachMove) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "released");
    VQTouchableSprite* tool = addTool(kSmall);
    ASSERT_NE(tool, nullptr);
    delegate_.reports.clear();
    const int id = cancel ? 3 : 1;
    const Vec2 grab = TestDriver::worldCenter(tool) + Vec2(-8, 5);
    const Vec2 offset = TestDriver::worldPosition(tool) - grab;
    const std::vector<Vec2> path = {grab + Vec2(25, 0), grab + Vec2(25, 40), grab + Vec2(-70, 13)};
    driver().touchDown(grab, id);
    for (const Vec2& p : path) driver().touchMove(p, id);
    if (cancel)
      driver().touchCancel(path.back(), id);
    else
      driver().touchUp(path.back(), id);

    EXPECT_EQ(delegate_.names(), (std::vector<std::string>{"start", "startT", "move", "moveT", "move",
                                                           "moveT", "move", "moveT", "end", "endT"}));
    for (const Report& r : delegate_.reports) EXPECT_EQ(r.touchId, r.what.back() == 'T' ? id : -1) << r.what;
    for (std::size_t i = 0; i < path.size(); ++i) {
      expectNear(delegate_.reports[2 + 2 * i].spriteWorld, path[i] + offset,
                 "didMoveSprite " + std::to_string(i));
      expectNear(delegate_.reports[3 + 2 * i].spriteWorld, path[i] + offset,
                 "with touch " + std::to_string(i));
    }
    expectNear(TestDriver::worldPosition(tool), path.back() + offset, "at rest");
    // The drag is over: the next move of a new finger elsewhere does nothing to the tool.
    driver().touchDown(path.back() + Vec2(300, 300), 7);
    driver().touchMove(path.back() + Vec2(310, 300), 7);
    driver().touchUp(path.back() + Vec2(310, 300), 7);
    EXPECT_EQ(delegate_.reports.size(), 10u);
    tool->removeFromParent();
  }
}

// Off mid-drag ends it for good: no end report, later moves of that finger do nothing (also
// when switched on again before the lift). A redundant switch-on changes nothing.
TEST_F(Game_TouchableSprite, SwitchingTouchOffEndsTheDragSilently) {
  struct Case {
    const char* name;
    bool offByDelegate;  // at the first move, as a treatment scene does at a hit
    bool offByScene;     // between two moves
    bool onAgain;        // before the finger lifts
  };
  const Case cases[] = {
      {"off in didMoveSprite", true, false, false}, {"off between moves", false, true, false},
      {"off then on again", false, true, true},     {"off in didMoveSprite, on again", true, false, true},
      {"redundant on", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VQTouchableSprite* tool = addTool(kLarge);
    ASSERT_NE(tool, nullptr);
    delegate_.reports.clear();
    delegate_.switchOffAtMove = c.offByDelegate;
    const Vec2 grab = TestDriver::worldCenter(tool);
    driver().touchDown(grab, 2);
    driver().touchMove(grab + Vec2(10, 10), 2);
    const bool off = c.offByDelegate || c.offByScene;
    if (c.offByScene) tool->setTouchEnabled(false);
    if (off) tool->setPosition(300, 400);  // the scene sends the tool home itself
    if (c.onAgain) tool->setTouchEnabled(true);
    const Vec2 before = tool->getPosition();
    driver().touchMove(grab + Vec2(30, 50), 2);
    driver().touchUp(grab + Vec2(30, 50), 2);

    delegate_.switchOffAtMove = false;
    EXPECT_EQ(delegate_.count("start"), 1);
    EXPECT_EQ(delegate_.count("move"), off ? 1 : 2);
    EXPECT_EQ(delegate_.count("end"), off ? 0 : 1);
    EXPECT_EQ(delegate_.count("endT"), off ? 0 : 1);
    if (off) {
      EXPECT_EQ(tool->getPosition(), engine::Vec2(300, 400));
    } else {
      EXPECT_NE(tool->getPosition(), before);
    }

    // Switched on, the tool grabs again; left off, it ignores touches and lets them through.
    tool->setTouchEnabled(c.onAgain || !off);
    delegate_.reports.clear();
    belowBegan_ = 0;
    driver().tap(TestDriver::worldCenter(tool));
    EXPECT_EQ(delegate_.count("start"), c.onAgain || !off ? 1 : 0);
    EXPECT_EQ(belowBegan_, c.onAgain || !off ? 0 : 1);
    tool->removeFromParent();
  }
}

TEST_F(Game_TouchableSprite, SecondFingerGrabsAgainInsideAndEndsTheDragOutside) {
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "second finger inside" : "second finger outside");
    VQTouchableSprite* tool = addTool(kLarge);
    ASSERT_NE(tool, nullptr);
    delegate_.reports.clear();
    belowBegan_ = 0;
    const Vec2 a = at(tool, 20, 20);
    const Vec2 b = inside ? at(tool, 100, 60) : at(tool, 200, 60);
    driver().touchDown(a, 0);
    driver().touchDown(b, 1);
    EXPECT_EQ(delegate_.count("start"), inside ? 2 : 1);
    EXPECT_EQ(belowBegan_, inside ? 0 : 1);

    // Each move is measured from the last stored finger point, whichever finger it came from.
    Vec2 world = TestDriver::worldPosition(tool);
    driver().touchMove(b + Vec2(15, 6), 1);
    if (inside) world = world + Vec2(15, 6);
    expectNear(TestDriver::worldPosition(tool), world, "after finger 1 moved");
    driver().touchMove(a + Vec2(-9, 4), 0);
    if (inside) world = world + (a + Vec2(-9, 4)) - (b + Vec2(15, 6));
    expectNear(TestDriver::worldPosition(tool), world, "after finger 0 moved");
    EXPECT_EQ(delegate_.count("move"), inside ? 2 : 0);

    driver().touchUp(b + Vec2(15, 6), 1);
    driver().touchUp(a + Vec2(-9, 4), 0);
    // One drag flag: the first lift ends it; an outside finger ended it without a report.
    EXPECT_EQ(delegate_.count("end"), inside ? 1 : 0);
    tool->removeFromParent();
  }
}

// The test is made in the tool's own space: rotated or scaled, the grab area turns and grows with
// the picture rather than staying the unrotated box in the parent's space.
TEST_F(Game_TouchableSprite, HitTestFollowsScaleAndRotation) {
  struct Case {
    const char* picture;
    float scale, rotation;
    float dx, dy;  // world offset from the tool's centre
    bool grabs;
  };
  const Case cases[] = {
      // 120 x 80, scaled by the desk's 1.5: 90 x 60 either side of the centre.
      {kLarge, 1, 0, 85, 0, true},
      {kLarge, 1, 0, 0, 55, true},
      {kLarge, 1, 0, 0, 65, false},
      {kLarge, 1, 90, 85, 0, false},
      {kLarge, 1, 90, 0, 85, true},
      {kLarge, 1, 90, 55, 0, true},
      {kLarge, 0.5f, 0, 50, 0, false},
      {kLarge, 0.5f, 0, 40, 25, true},
      {kLarge, 1, 45, 70, 70, false},
      {kLarge, 1, 45, 50, -50, true},
      // 30 x 20 grown to 50 x 50, times 1.5 x 2: 75 either side.
      {kSmall, 2, 0, 70, 0, true},
      {kSmall, 2, 0, 0, -70, true},
      {kSmall, 2, 0, 80, 0, false},
      {kSmall, 1, 0, 45, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " scale " + std::to_string(c.scale) + " rotation " +
                 std::to_string(c.rotation) + " at " + std::to_string(c.dx) + "," + std::to_string(c.dy));
    VQTouchableSprite* tool = addTool(c.picture);
    ASSERT_NE(tool, nullptr);
    tool->setScale(c.scale);
    tool->setRotation(c.rotation);
    delegate_.reports.clear();
    const Vec2 p = TestDriver::worldCenter(tool) + Vec2(c.dx, c.dy);
    driver().touchDown(p);
    driver().touchUp(p);
    EXPECT_EQ(delegate_.count("start"), c.grabs ? 1 : 0);
    tool->removeFromParent();
  }
}

// Covering scenes pushed and popped, or a move to another parent, leave the tool one listener,
// and it still drags.
TEST_F(Game_TouchableSprite, KeepsOneListenerAcrossCoveringScenes) {
  VQTouchableSprite* tool = addTool(kSmall);
  ASSERT_NE(tool, nullptr);
  const std::size_t registered = dispatcher()->listenerCount();
  const long live = engine::counters().liveListeners;
  engine::Director* director = engine::Director::getInstance();
  for (int cycle = 0; cycle < 4; ++cycle) {
    director->pushScene(engine::Scene::create());
    driver().step(2);
    // Covered: a touch where the tool lies does not reach it.
    driver().tap(TestDriver::worldCenter(tool));
    EXPECT_TRUE(delegate_.reports.empty());
    director->popScene();
    driver().step(2);
    ASSERT_EQ(director->getRunningScene(), scene_);
  }
  EXPECT_EQ(dispatcher()->listenerCount(), registered);
  EXPECT_EQ(engine::counters().liveListeners, live);

  // Taken out with clean-up and put on another node, it registers again.
  tool->retain();
  tool->removeFromParentAndCleanup(true);
  background_->addChild(tool);
  tool->release();
  driver().step();
  EXPECT_EQ(dispatcher()->listenerCount(), registered);

  const Vec2 grab = TestDriver::worldCenter(tool);
  const Vec2 start = TestDriver::worldPosition(tool);
  driver().touchDown(grab);
  driver().touchMove(grab + Vec2(12, 8));
  driver().touchUp(grab + Vec2(12, 8));
  EXPECT_EQ(delegate_.names(), (std::vector<std::string>{"start", "startT", "move", "moveT", "end", "endT"}));
  expectNear(TestDriver::worldPosition(tool), start + Vec2(12, 8), "after the drag");

  // Gone with its node: the listener goes too.
  tool->removeFromParent();
  driver().step();
  EXPECT_EQ(dispatcher()->listenerCount(), registered - 1);
  EXPECT_EQ(engine::counters().liveListeners, live - 1);
}

}  // namespace
