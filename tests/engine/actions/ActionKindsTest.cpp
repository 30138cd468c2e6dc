// What each kind of action does to its node: fades, rotation rules, blink, jumps, scale, tint,
// easing curves, follow, progress and a custom interval action.
#include <functional>
#include <string>
#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Follow.h"
#include "engine/actions/ProgressActions.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

using Engine_Actions = testing_actions::ActionsTest;

// Neither fade names a start value; each takes the opacity it finds when it begins, so the node is
// set back to 100 before the second one. FadeIn heads for 255 and FadeOut for 0. Halfway in, 100 +
// 155 x 0.5 is 177.5, and the tolerance of 1 accepts rounding either way.
TEST_F(Engine_Actions, FadesGoFromTheCurrentOpacity) {
  node->setOpacity(100);
  node->runAction(FadeIn::create(0.1f));
  frames(3);
  EXPECT_NEAR(node->getOpacity(), 178, 1);  // halfway from 100 to 255
  frames(3);
  EXPECT_EQ(node->getOpacity(), 255);

  node->setOpacity(100);
  node->runAction(FadeOut::create(0.1f));
  frames(3);
  EXPECT_NEAR(node->getOpacity(), 50, 1);
  frames(3);
  EXPECT_EQ(node->getOpacity(), 0);

  // This fade starts from the 0 the fade-out left, and its last step must land on 128 exactly.
  node->runAction(FadeTo::create(0.1f, 128));
  frames(6);
  EXPECT_EQ(node->getOpacity(), 128);
}

// Angles in degrees. The field end is what getRotation reports when the action is done, which can
// differ from target by a whole turn, as with 350 and -10.
struct RotateCase {
  float start, target, halfway, end;
};

// The start is first taken modulo 360 with its sign kept, then the difference to the target loses
// one full turn if it is beyond 180 either way. From 0 to 720 the difference 720 becomes 360 and
// is not reduced again, so the node still makes a full turn. From 10 to 350 it turns by -20 and
// stops at -10.
TEST_F(Engine_Actions, RotateToTakesTheShortTurnFromTheStartModulo360) {
  const RotateCase cases[] = {
      {0, 720, 180, 360},   // reduced by one full turn only
      {-135, 45, -45, 45},  // exactly 180: not reduced
      {400, 0, 20, 0},      // start taken as 40
      {-400, 0, -20, 0},    // sign kept: start -40
      {10, 350, 0, -10},    // 340 is reduced to -20
  };
  for (const RotateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
    // A new node for each case keeps the rotation left by the previous one out of the start angle.
    // It has to be in the scene, or its action would wait instead of stepping.
    Node* n = Node::create();
    scene->addChild(n);
    n->setRotation(c.start);
    n->runAction(RotateTo::create(1.2f, c.target));
    // 1.2 s is 72 frames, so this is the middle of the turn. The check here tells the direction:
    // going from 10 to 350 the long way would pass 180, the short way passes 0.
    frames(36);
    EXPECT_NEAR(n->getRotation(), c.halfway, 1e-2);
    frames(36);
    EXPECT_FLOAT_EQ(n->getRotation(), c.end);
  }
}

// The result is a plain sum, 30 - 90 = -60. It is not brought back into the range 0 to 360.
TEST_F(Engine_Actions, RotateByTurnsFromTheCurrentAngle) {
  node->setRotation(30);
  node->runAction(RotateBy::create(0.1f, -90));
  frames(6);
  EXPECT_FLOAT_EQ(node->getRotation(), -60);
}

// Five blinks in 1 s take 0.2 s or 12 frames each, with the hidden part first. A node that starts
// visible therefore still gives five changes from hidden to shown, and one that starts hidden must
// be hidden again by the last step.
TEST_F(Engine_Actions, BlinkShowsNTimesAndRestoresTheStartingVisibility) {
  for (bool startVisible : {true, false}) {
    SCOPED_TRACE(startVisible);
    node->setVisible(startVisible);
    node->runAction(Blink::create(1, 5));
    int shown = 0;
    bool was = startVisible;
    for (int i = 0; i < 60; ++i) {
      frames(1);
      // Counts changes from hidden to shown, not visible frames. The variable was begins as the
      // starting visibility, so a node that is simply still visible in the first frame adds
      // nothing.
      if (node->isVisible() && !was) ++shown;
      was = node->isVisible();
    }
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(node->isVisible(), startVisible);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

// Three frames are 0.05 s, inside the hidden part of the first 0.2 s blink. Stopping must put the
// visibility back at once, because no further step will do it; no frame runs between the stop and
// the check.
TEST_F(Engine_Actions, BlinkStoppedEarlyRestoresVisibility) {
  node->runAction(Blink::create(1, 5));
  frames(3);
  EXPECT_FALSE(node->isVisible());
  node->stopAllActions();
  EXPECT_TRUE(node->isVisible());
}

// Height within one jump is 4 x height x f x (1 - f), where f is the fraction of that jump, while
// x moves evenly. At frame 18 of 72 the first of two jumps is at f = 0.5, giving y = 20 + 50 and x
// = 10 + 30. At frame 36 f is back to 0 and y to 20.
TEST_F(Engine_Actions, JumpByAddsTheArcToAStraightMove) {
  node->setPosition(10, 20);
  node->runAction(JumpBy::create(1.2f, Vec2(120, 0), 50, 2));
  frames(18);  // a quarter: top of the first jump
  EXPECT_NEAR(node->getPositionX(), 40, 1e-2);
  EXPECT_NEAR(node->getPositionY(), 70, 1e-2);
  frames(18);  // half: landed between the jumps
  EXPECT_NEAR(node->getPositionY(), 20, 1e-2);
  frames(9);  // top of the second jump is at three quarters; here 4 x 0.25 x 0.75 x 50
  EXPECT_NEAR(node->getPositionY(), 20 + 37.5f, 1e-2);
  frames(27);
  EXPECT_EQ(node->getPosition(), Vec2(130, 20));

  // JumpTo takes a place, not an offset: from (130, 20) it has to work out the move (-130, -20)
  // itself.
  node->runAction(JumpTo::create(0.1f, Vec2(0, 0), 10, 1));
  frames(6);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(Engine_Actions, ScaleAndTintReachTheirEnds) {
  node->setScale(2);
  // ScaleBy multiplies the scale it finds, per axis: 2 x 1.5 = 3 and 2 x 0.5 = 1. The ScaleTo
  // after it starts from those uneven values, so x is halfway at (3 + 0.25) / 2 = 1.625, and both
  // axes still end on 0.25.
  node->runAction(ScaleBy::create(0.1f, 1.5f, 0.5f));
  frames(6);
  EXPECT_FLOAT_EQ(node->getScaleX(), 3);
  EXPECT_FLOAT_EQ(node->getScaleY(), 1);
  node->runAction(ScaleTo::create(0.1f, 0.25f));
  frames(3);
  EXPECT_NEAR(node->getScaleX(), 1.625f, 1e-4);
  frames(3);
  EXPECT_EQ(node->getScaleX(), 0.25f);
  EXPECT_EQ(node->getScaleY(), 0.25f);

  node->setColor(Color3B(100, 100, 100));
  // Unclamped, the channels would end at 300, -100 and 150. The first two stop at 255 and 0.
  node->runAction(TintBy::create(0.1f, 200, -200, 50));
  frames(6);
  EXPECT_EQ(node->getColor(), Color3B(255, 0, 150)) << "clamped per channel";
  node->runAction(TintTo::create(0.1f, 10, 20, 30));
  frames(6);
  EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
}

// Instant actions also wait for a frame after runAction, so each check comes after one. They work
// alone, as the toggle does, or as sequence members.
TEST_F(Engine_Actions, VisibilityAndPlaceActions) {
  node->runAction(Sequence::create(Hide::create(), nullptr));
  frames(1);
  EXPECT_FALSE(node->isVisible());
  node->runAction(ToggleVisibility::create());
  frames(1);
  EXPECT_TRUE(node->isVisible());
  // The reverse of Show hides. Place is the second member and runs in the same step, so both
  // effects are visible after one frame.
  node->runAction(Sequence::create(Show::create()->reverse(), Place::create(Vec2(4, 5)), nullptr));
  frames(1);
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getPosition(), Vec2(4, 5));
}

// --- Easing ---

// A custom interval action: records every t it is given.
class Probe : public ActionInterval {
 public:
  // The test owns the vector and the counter; the probe holds bare pointers to them, so both must
  // outlive the probe and its clones. They are set before initWithDuration.
  static Probe* create(float duration, std::vector<float>* seen, int* starts) {
    return createAutoreleased<Probe>([&](Probe* p) {
      p->seen_ = seen;
      p->starts_ = starts;
      return p->initWithDuration(duration);
    });
  }
  // Counts starts, so that a test can see whether a sequence or an ease starts its inner action
  // once. The base call keeps the interval's own start in place.
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    ++*starts_;
  }
  void update(float t) override { seen_->push_back(t); }
  // A clone writes into the same vector and counter as its source, so their records mix. A probe
  // has no direction, which is why its reverse is just a clone.
  Probe* clone() const override { return create(duration_, seen_, starts_); }
  Probe* reverse() const override { return clone(); }

 private:
  std::vector<float>* seen_ = nullptr;
  int* starts_ = nullptr;
};

// Each probe lasts 3 frames. The first receives about 1/3, 2/3 and 1; in that third frame the
// second starts with no time left over and receives about 0, then 1/3, 2/3 and 1. That makes seven
// values in six frames, with the first probe's end at index 2 and the second's start at index 3.
TEST_F(Engine_Actions, CustomIntervalActionStartsAtItsFirstStepAndEndsOnOne) {
  std::vector<float> seen;
  int starts = 0;
  node->runAction(
      Sequence::create(Probe::create(0.05f, &seen, &starts), Probe::create(0.05f, &seen, &starts), nullptr));
  EXPECT_EQ(starts, 0);
  frames(1);
  EXPECT_EQ(starts, 1);
  frames(5);
  EXPECT_EQ(starts, 2);
  ASSERT_EQ(seen.size(), 7u) << "the first ends in frame 3, the second starts there";
  EXPECT_EQ(seen[2], 1.0f);
  EXPECT_NEAR(seen[3], 0, 1e-5);
  EXPECT_EQ(seen.back(), 1.0f);
}

// The function make wraps a given action in the ease, and atHalf is the value the ease must pass
// on when it is given 0.5.
struct EaseCase {
  const char* name;
  std::function<ActionInterval*(ActionInterval*)> make;
  double atHalf;
};

TEST_F(Engine_Actions, EaseCurvesAtStartMiddleAndEnd) {
  using A = ActionInterval*;
  // In 2 is 0.5 squared and Out 2 is 0.5 to the power 1/2, so these two are inverses. The sine,
  // back, bounce and elastic pairs are mirrors instead, and their In and Out values add up to 1,
  // such as 0.234375 + 0.765625. Back and elastic leave the range 0 to 1 on purpose, so an inner
  // action must accept values outside it.
  const EaseCase cases[] = {
      {"In 2", [](A a) { return EaseIn::create(a, 2); }, 0.25},
      {"Out 2", [](A a) { return EaseOut::create(a, 2); }, 0.70710678},
      {"InOut 2", [](A a) { return EaseInOut::create(a, 2); }, 0.5},
      {"InOut 3", [](A a) { return EaseInOut::create(a, 3); }, 0.5},
      {"SineIn", [](A a) { return EaseSineIn::create(a); }, 0.29289322},
      {"SineOut", [](A a) { return EaseSineOut::create(a); }, 0.70710678},
      {"SineInOut", [](A a) { return EaseSineInOut::create(a); }, 0.5},
      {"BackIn", [](A a) { return EaseBackIn::create(a); }, -0.0876975},
      {"BackOut", [](A a) { return EaseBackOut::create(a); }, 1.0876975},
      {"BackInOut", [](A a) { return EaseBackInOut::create(a); }, 0.5},
      {"BounceIn", [](A a) { return EaseBounceIn::create(a); }, 0.234375},
      {"BounceOut", [](A a) { return EaseBounceOut::create(a); }, 0.765625},
      {"BounceInOut", [](A a) { return EaseBounceInOut::create(a); }, 0.5},
      {"ElasticIn", [](A a) { return EaseElasticIn::create(a); }, -0.015625},
      {"ElasticOut", [](A a) { return EaseElasticOut::create(a); }, 1.015625},
      {"ElasticInOut", [](A a) { return EaseElasticInOut::create(a); }, 0.5},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> seen;
    int starts = 0;
    // The ease is driven by hand, without runAction or frames, so that it gets exactly 0, 0.5 and
    // 1. It takes its duration from the probe and must pass the start on to it once.
    ActionInterval* ease = c.make(Probe::create(1, &seen, &starts));
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->getDuration(), 1);
    ease->startWithTarget(node);
    EXPECT_EQ(starts, 1);
    for (float t : {0.0f, 0.5f, 1.0f}) ease->update(t);
    ASSERT_EQ(seen.size(), 3u);
    // Both ends are compared exactly, unlike the middle. A curve that came only close to 1 would
    // leave the eased action just short of its end value.
    EXPECT_EQ(seen[0], 0.0f);
    EXPECT_NEAR(seen[1], c.atHalf, 1e-5);
    EXPECT_EQ(seen[2], 1.0f);
    ease->stop();
  }
}

// Reversing turns the ease in into an ease out and the move by 60 into one by -60, so the way back
// retraces the way out. The reverse is taken from an ease that was never started, so it cannot
// depend on a recorded start position.
TEST_F(Engine_Actions, EaseReverseIsTheMirrorCurveOverTheReversedAction) {
  node->runAction(EaseSineIn::create(MoveBy::create(0.1f, Vec2(60, 0))));
  frames(6);
  EXPECT_EQ(node->getPositionX(), 60);
  ActionInterval* back = EaseSineIn::create(MoveBy::create(0.1f, Vec2(60, 0)))->reverse();
  ASSERT_NE(dynamic_cast<EaseSineOut*>(back), nullptr);
  node->runAction(back);
  frames(3);
  // Sine out at t = 0.5 covers 0.7071 of the way back.
  EXPECT_NEAR(node->getPositionX(), 60 - 60 * 0.70710678f, 1e-2);
  frames(3);
  EXPECT_NEAR(node->getPositionX(), 0, 1e-4);

  // MoveTo cannot be reversed, and the ease reports that as null instead of wrapping a null
  // action.
  EXPECT_EQ(EaseIn::create(MoveTo::create(1, Vec2()), 2)->reverse(), nullptr);
}

TEST_F(Engine_Actions, EasedSequenceStillHandsOverAndEndsExactly) {
  node->runAction(EaseInOut::create(
      Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100)), nullptr), 2));
  // The InOut curve gives 0.5 at half time, which is just where the sequence changes members.
  // Frame 30 must therefore show the first move complete and the second not yet under way.
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-2);
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

// --- Follow ---

TEST_F(Engine_Actions, FollowKeepsTheFollowedNodeAtTheHoldPointInsideBounds) {
  Size win = Director::getInstance()->getWinSize();
  Node* world = Node::create();
  Node* hero = Node::create();
  scene->addChild(world);
  world->addChild(hero);
  // Without a given hold point the window centre is used. To bring the hero there the world has to
  // move by minus half the window.
  hero->setPosition(win.width, win.height);

  Follow* follow = Follow::create(hero);
  EXPECT_EQ(follow->getHoldPoint(), Vec2(win.width / 2, win.height / 2));
  EXPECT_EQ(follow->getFollowedNode(), hero);
  EXPECT_FALSE(follow->isBoundarySet());
  world->runAction(follow);
  frames(1);
  EXPECT_EQ(world->convertToWorldSpace(hero->getPosition()), Vec2(win.width / 2, win.height / 2));
  // With no bounds the world may also move to a positive position, here half the window minus 10
  // on each axis.
  hero->setPosition(10, 10);
  frames(1);
  EXPECT_EQ(world->convertToWorldSpace(hero->getPosition()), Vec2(win.width / 2, win.height / 2));

  // Bounds twice the screen: the screen may not leave them.
  world->stopAllActions();
  world->setPosition(0, 0);
  // With these bounds the world's position may range from minus one window size to 0 on each axis.
  // The hero at (10, 10) asks for half the window minus 10, which is above 0 and is cut to 0.
  Follow* bounded = Follow::create(hero, Rect(0, 0, win.width * 2, win.height * 2));
  // Makes runAction take a step at once, so the next check needs no frame. By default the first
  // step comes in the frame after.
  bounded->setStepOnRun(true);
  world->runAction(bounded);
  EXPECT_EQ(world->getPosition(), Vec2(0, 0)) << "near the corner: clamped at the world's edge";
  hero->setPosition(win.width, win.height);
  frames(1);
  EXPECT_EQ(world->getPosition(), Vec2(-win.width / 2, -win.height / 2));
  // The hero in the far corner asks for 0.5 - 2 = -1.5 window sizes, which is cut to -1. The
  // position before it asked for -0.5, inside the range.
  hero->setPosition(win.width * 2, win.height * 2);
  frames(1);
  EXPECT_EQ(world->getPosition(), Vec2(-win.width, -win.height));

  // Ends when the followed node stops running.
  hero->removeFromParent();
  frames(1);
  EXPECT_EQ(world->getNumberOfRunningActions(), 0u);
}

// The target's ranges that keep the window inside the bounds, for a camera rule of its own.
TEST_F(Engine_Actions, FollowDerivesTheTargetsRangesFromTheBounds) {
  // On x the target may go from window width minus the bounds' right edge up to minus their left
  // edge; y works alike. Three windows wide gives 1 - 3 = -2 window widths. If the bounds are
  // narrower than the window the two limits cross, and both become their mean: (win / 2 - 10) and
  // -10 give win / 4 - 10.
  const Size win = Director::getInstance()->getWinSize();
  Node* hero = Node::create();
  struct Case {
    Rect world;
    float left, right, bottom, top;
    bool covered;
  } cases[] = {
      {Rect(0, 0, win.width, win.height * 100), 0, 0, win.height - win.height * 100, 0,
       false},                                                                  // a tall column
      {Rect(0, 0, win.width * 3, win.height), -win.width * 2, 0, 0, 0, false},  // a long strip
      {Rect(0, 0, win.width, win.height), 0, 0, 0, 0, true},                    // exactly the window
      {Rect(10, 0, win.width / 2, win.height), win.width / 4 - 10, win.width / 4 - 10, 0, 0,
       true},                       // narrower: centred
      {Rect(), 0, 0, 0, 0, false},  // none
  };
  for (const Case& c : cases) {
    // The ranges are ready after create, with no target and no frame. Fully covered needs both
    // axes without room to move, so the column and the strip are not; an empty rectangle counts as
    // no bounds at all.
    Follow* follow = Follow::create(hero, c.world);
    ASSERT_NE(follow, nullptr);
    EXPECT_FLOAT_EQ(follow->getLeftBoundary(), c.left) << c.world.size.width;
    EXPECT_FLOAT_EQ(follow->getRightBoundary(), c.right) << c.world.size.width;
    EXPECT_FLOAT_EQ(follow->getBottomBoundary(), c.bottom) << c.world.size.height;
    EXPECT_FLOAT_EQ(follow->getTopBoundary(), c.top) << c.world.size.height;
    EXPECT_EQ(follow->isBoundaryFullyCovered(), c.covered) << c.world.size.width;
  }
}

class LeadingFollow : public Follow {
 public:
  // The empty rectangle means no bounds, and the vector is the hold point itself, not an offset
  // from the window centre.
  static LeadingFollow* create(Node* followed) {
    return createAutoreleased<LeadingFollow>(
        [&](LeadingFollow* f) { return f->initWithTarget(followed, Rect(), Vec2(100, 0)); });
  }
  // The base step writes both coordinates, so y has to be overwritten after it. In the other order
  // the follow would win.
  void step(float dt) override {
    Follow::step(dt);
    target_->setPositionY(0);  // a camera that follows along x only
  }
};

TEST_F(Engine_Actions, FollowCanBeSubclassed) {
  Node* world = Node::create();
  Node* hero = Node::create();
  scene->addChild(world);
  world->addChild(hero);
  hero->setPosition(300, 300);
  world->runAction(LeadingFollow::create(hero));
  frames(1);
  // x is the hold point minus the hero, 100 - 300 = -200. y would have been -300 without the
  // override.
  EXPECT_EQ(world->getPosition(), Vec2(-200, 0));
}

// --- Progress ---

class FakeProgress : public Node, public ProgressTarget {
 public:
  // Both a node and a progress target, which is what the progress actions need. It shows 25 from
  // the start, so that a ProgressTo beginning at 0 would be noticed.
  static FakeProgress* create() {
    return createAutoreleased<FakeProgress>([](FakeProgress* p) { return p->init(); });
  }
  void setPercentage(float p) override { percentage = p; }
  float getPercentage() const override { return percentage; }
  float percentage = 25;
};

TEST_F(Engine_Actions, ProgressActionsDriveAProgressTargetAndIgnoreOtherNodes) {
  FakeProgress* bar = FakeProgress::create();
  scene->addChild(bar);
  bar->runAction(ProgressTo::create(0.1f, 75));
  frames(3);
  EXPECT_NEAR(bar->percentage, 50, 1e-3) << "from the 25 it showed";
  frames(3);
  EXPECT_EQ(bar->percentage, 75);
  // This one brings its own start value and ignores the 75 on display.
  bar->runAction(ProgressFromTo::create(0.1f, 100, 0));
  frames(6);
  EXPECT_EQ(bar->percentage, 0);

  std::vector<std::string> lines;
  // The sink writes into a local vector, so it must be taken out again before the test returns.
  setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  // A plain node has no percentage to drive. The action must not log in each of its steps, and it
  // must still end and leave the node.
  node->runAction(ProgressTo::create(0.1f, 50));
  frames(10);
  setLogSink(nullptr);
  EXPECT_EQ(lines.size(), 1u) << "logged once";
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
