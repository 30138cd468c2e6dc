// When actions step and end: the frame after running, the 1e-6 slack, sequence hand-over,
// spawn, repeat, run order, pause, tags and stopping.
#include <string>
#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Counters.h"

namespace engine {
namespace {

using Engine_Actions = testing_actions::ActionsTest;

// The duration in seconds and the number of the frame it ends in, at 60 frames a second.
struct EndFrameCase {
  float duration;
  int frames;
};

// Durations such as 0.1 and the frame time are not exact in floating point, so their sum can fall
// a hair short of the end. The slack must close that gap without ending a frame early, so both the
// frame before and the frame itself are checked. The action also leaves the node in the frame in
// which it ends.
TEST_F(Engine_Actions, EndValueLandsInExactlyTheFrameTheDurationIsReached) {
  for (EndFrameCase c : {EndFrameCase{0.1f, 6}, EndFrameCase{1.2f, 72}, EndFrameCase{0.5f, 30}}) {
    SCOPED_TRACE(c.duration);
    node->setPosition(0, 0);
    node->runAction(MoveTo::create(c.duration, Vec2(100, 0)));
    frames(c.frames - 1);
    EXPECT_LT(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

// A move of 60 in 0.1 s is 10 a frame, so the position shows how many steps were taken: none after
// runAction, one after the first frame.
TEST_F(Engine_Actions, FirstStepIsInTheFrameAfterRunningWithThatFramesDt) {
  node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
  EXPECT_EQ(node->getPositionX(), 0) << "running does not step";
  frames(1);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-3);

  // Run from inside the actions step: not stepped in that frame.
  Node* other = Node::create();
  scene->addChild(other);
  // The new move is added while the actions are being walked. It must wait for the next frame, or
  // its timing would depend on where in the walk the call-back happened to run.
  node->runAction(CallFunc::create([other] { other->runAction(MoveBy::create(0.1f, Vec2(60, 0))); }));
  frames(1);
  EXPECT_EQ(other->getPositionX(), 0);
  frames(1);
  EXPECT_NEAR(other->getPositionX(), 10, 1e-3);
}

// The move runs from 40 to 100 and is at 70 halfway. Had it read its start in runAction it would
// go from 0 and be at 50.
TEST_F(Engine_Actions, ToActionReadsItsStartAtTheFirstStep) {
  node->runAction(MoveTo::create(0.1f, Vec2(100, 0)));
  node->setPosition(40, 0);  // after running, before the first step
  frames(3);
  EXPECT_NEAR(node->getPositionX(), 70, 1e-3);
}

// A length of zero has no fraction of time to compute, so the action goes straight to its end
// value. The same holds for a sequence whose members add up to zero.
TEST_F(Engine_Actions, ZeroLengthActionCompletesInItsFirstStep) {
  node->runAction(MoveTo::create(0, Vec2(5, 7)));
  node->runAction(Sequence::create(DelayTime::create(0), RotateBy::create(0, 30), nullptr));
  frames(1);
  EXPECT_EQ(node->getPosition(), Vec2(5, 7));
  EXPECT_EQ(node->getRotation(), 30);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Engine_Actions, SequenceHandsOverInTheSameStepWithTheTimeLeft) {
  // 0.04 s is 2.4 frames: in frame 3 the second member gets the remaining 0.01 s.
  node->runAction(
      Sequence::create(MoveBy::create(0.04f, Vec2(40, 0)), MoveBy::create(0.1f, Vec2(0, 100)), nullptr));
  // Two frames are 0.0333 s of 0.04 s, hence 33.33. After frame 3, at 0.05 s, the first move is
  // set to its exact end and the second is 0.01 s into its 0.1 s, hence 10. Dropping the time left
  // over would make each hand-over lose part of a frame.
  frames(2);
  EXPECT_NEAR(node->getPositionX(), 33.333f, 1e-2);
  EXPECT_EQ(node->getPositionY(), 0);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 40);
  EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
  // After 8 frames 0.1333 s have passed, so y is about 93. Frame 9 reaches 0.15 s, past the end,
  // and must stop at 100.
  frames(5);  // 0.14 s ends in frame 9 (8.4 frames)
  EXPECT_LT(node->getPositionY(), 100);
  frames(1);
  EXPECT_EQ(node->getPosition(), Vec2(40, 100));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Engine_Actions, SequenceRunsInstantMembersInTheStepTheyAreReached) {
  std::vector<std::string> log;
  // Each call-back keeps its own text pointer by value but writes to the shared log by reference,
  // so the log shows the order in which the members ran.
  auto mark = [&log](const char* s) { return CallFunc::create([&log, s] { log.push_back(s); }); };

  node->runAction(Sequence::create(mark("a"), mark("b"), Place::create(Vec2(3, 3)), mark("c"), nullptr));
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"})) << "only instant members: all in the first step";
  EXPECT_EQ(node->getPosition(), Vec2(3, 3));

  log.clear();
  node->runAction(
      Sequence::create(mark("start"), DelayTime::create(0.1f), mark("end"), Hide::create(), nullptr));
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  // Five frames are still short of the 0.1 s delay. In the sixth the delay ends, and both instant
  // members after it run in that same step, although the sequence has no time left.
  frames(4);
  EXPECT_EQ(log.size(), 1u);
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
  EXPECT_FALSE(node->isVisible());
}

TEST_F(Engine_Actions, SequenceFactoriesAgree) {
  // Variadic (with either terminator), two actions, and a vector make the same sequence.
  std::vector<Sequence*> made = {
      Sequence::create(MoveBy::create(0.05f, Vec2(10, 0)), MoveBy::create(0.05f, Vec2(0, 10)), nullptr),
      Sequence::create(MoveBy::create(0.05f, Vec2(10, 0)), MoveBy::create(0.05f, Vec2(0, 10)), NULL),
      Sequence::createWithTwoActions(MoveBy::create(0.05f, Vec2(10, 0)), MoveBy::create(0.05f, Vec2(0, 10))),
      Sequence::create(std::vector<FiniteTimeAction*>{MoveBy::create(0.05f, Vec2(10, 0)),
                                                      MoveBy::create(0.05f, Vec2(0, 10))}),
  };
  std::vector<Node*> nodes;
  // Each sequence gets a node of its own. On a shared node their moves would add up and hide a
  // difference between the factories.
  for (Sequence* s : made) {
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getDuration(), 0.1f);
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(s);
    nodes.push_back(n);
  }
  frames(6);
  for (Node* n : nodes) EXPECT_EQ(n->getPosition(), Vec2(10, 10));

  // With no members, or with a null one, the factory returns null and no partial sequence is made.
  EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
  EXPECT_EQ(Sequence::createWithTwoActions(DelayTime::create(1), nullptr), nullptr);
}

// The spawn lasts 0.2 s or 12 frames. The move is done at frame 6 and must stay at 60 while the
// rotation goes on: 45 degrees at frame 6, 67.5 at frame 9. The action counts as running until the
// longest member ends.
TEST_F(Engine_Actions, SpawnLastsAsLongAsTheLongestAndShorterMembersHoldTheirEnd) {
  node->runAction(Spawn::create(MoveBy::create(0.1f, Vec2(60, 0)), RotateBy::create(0.2f, 90), nullptr));
  frames(6);
  EXPECT_EQ(node->getPositionX(), 60);
  EXPECT_NEAR(node->getRotation(), 45, 1e-3);
  frames(3);
  EXPECT_EQ(node->getPositionX(), 60);
  EXPECT_NEAR(node->getRotation(), 67.5, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(3);
  EXPECT_EQ(node->getRotation(), 90);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Three cycles of 6 frames end in frame 18, and each move starts where the last one stopped: 10,
// 20, 30. The second repeat has four cycles of 3 frames and is over by frame 12, so its count must
// stay at 4 afterwards.
TEST_F(Engine_Actions, RepeatRestartsItsInnerActionEachCycle) {
  int calls = 0;
  node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
  node->runAction(Repeat::create(
      Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; }), nullptr), 4));
  frames(17);
  EXPECT_LT(node->getPositionX(), 30);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 30);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // Instant inner actions: every cycle in the first step.
  Repeat* instant = Repeat::create(CallFunc::create([&] { ++calls; }), 5);
  // The inner action takes no time, so all five cycles fit into one step and the count goes from 4
  // to 9. One cycle per frame would give 5.
  node->runAction(instant);
  frames(1);
  EXPECT_EQ(calls, 9);
}

// The hundredth cycle ends in frame 600. A rounding error that added up over the cycles would
// shift that call by a frame, and one of the two counts would show it.
TEST_F(Engine_Actions, RepeatForeverKeepsTheCycleLengthWithoutDrift) {
  int calls = 0;
  node->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr)));
  frames(599);
  EXPECT_EQ(calls, 99);
  frames(1);
  EXPECT_EQ(calls, 100) << "each cycle is exactly 6 frames";
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// The order is the order of the runAction calls across all nodes, not grouped by node: the other
// node's action runs between the two of this node.
TEST_F(Engine_Actions, ActionsOnANodeRunTogetherInRunOrderAndStopIndependently) {
  std::vector<int> order;
  Node* other = Node::create();
  scene->addChild(other);
  node->runAction(CallFunc::create([&] { order.push_back(1); }));
  other->runAction(CallFunc::create([&] { order.push_back(2); }));
  node->runAction(CallFunc::create([&] { order.push_back(3); }));
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

  // runAction returns the action it was given, which serves here as the handle to stop it. After 3
  // of 6 frames the first move is at 30 and stays there.
  Action* x = node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
  node->runAction(MoveBy::create(0.1f, Vec2(0, 60)));
  frames(3);
  node->stopAction(x);
  frames(3);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  EXPECT_EQ(node->getPositionY(), 60) << "the other move was not disturbed";
}

// Each move adds its own share to wherever the node is, instead of writing a position computed
// from its start alone. So 60 + 30 gives x = 90. The compare is loose because the small additions
// round.
TEST_F(Engine_Actions, TwoMovesByOnOneNodeAddUp) {
  node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
  node->runAction(MoveBy::create(0.2f, Vec2(30, 30)));
  frames(12);
  EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(90, 30), 1e-3f));
}

// Three frames are used before the pause, so three remain after it. The ten paused frames must not
// count, or the move would jump to its end on resume.
TEST_F(Engine_Actions, PausedNodeIsNotSteppedAndKeepsElapsedTime) {
  node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
  frames(3);
  node->pause();
  frames(10);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  node->resume();
  frames(2);
  EXPECT_LT(node->getPositionX(), 60);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 60);

  // Not on stage: waits, then starts counting once it runs.
  Node* offstage = Node::create();
  // No parent holds this node while frames run, so the test keeps its own reference and gives it
  // up once the scene has the node.
  offstage->retain();
  offstage->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
  frames(5);
  EXPECT_EQ(offstage->getPositionX(), 0);
  scene->addChild(offstage);
  offstage->release();
  frames(6);
  EXPECT_EQ(offstage->getPositionX(), 60);
}

// Both actions are stopped or kept before the first frame, so x must still be exactly 0 at the
// end. 60 frames are the full second the surviving rotation needs. Stopping an unknown tag must
// leave that rotation alone.
TEST_F(Engine_Actions, TagsFindAndStopOneAction) {
  Action* a = MoveBy::create(1, Vec2(10, 0));
  Action* b = RotateBy::create(1, 90);
  a->setTag(7);
  b->setTag(8);
  node->runAction(a);
  node->runAction(b);
  EXPECT_EQ(node->getActionByTag(7), a);
  EXPECT_EQ(node->getActionByTag(8), b);
  EXPECT_EQ(node->getActionByTag(9), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);

  node->stopActionByTag(7);
  node->stopActionByTag(9);  // absent: harmless
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  EXPECT_EQ(node->getActionByTag(8), b);
  frames(60);
  EXPECT_EQ(node->getPositionX(), 0);
  EXPECT_EQ(node->getRotation(), 90);
}

TEST_F(Engine_Actions, StopAllActionsIsImmediateAndFiresNoPendingCallback) {
  bool fired = false;
  // The counter covers more than this node, so the test compares with the value from before and
  // not with zero.
  long before = counters().runningActions;
  node->runAction(
      Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { fired = true; }), nullptr));
  node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
  EXPECT_EQ(counters().runningActions, before + 2);
  frames(1);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(counters().runningActions, before);
  // The move took one step before the stop. The position stays where that step put it, neither
  // going back nor jumping to the end.
  float x = node->getPositionX();
  frames(10);
  EXPECT_FALSE(fired);
  EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(Engine_Actions, CallbackStoppingALaterActionDuringTheWalkGivesItNoStep) {
  bool laterFired = false;
  Action* later = CallFunc::create([&] { laterFired = true; });
  // The first call-back runs earlier in the same walk and takes the second action out before its
  // turn. Two frames are run, so that a step merely put off to the next frame would be seen too.
  node->runAction(CallFunc::create([&] { node->stopAction(later); }));
  node->runAction(later);
  frames(2);
  EXPECT_FALSE(laterFired);
}

// The second call must neither add the action again nor restart it: one running action, and an end
// at 60, not 120.
TEST_F(Engine_Actions, RunningAnActionTwiceIsRefused) {
  Action* a = MoveBy::create(0.1f, Vec2(60, 0));
  node->runAction(a);
  node->runAction(a);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(6);
  EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(Engine_Actions, ClonesAndReversesRunOnTheirOwn) {
  // The finished sequence is let go by the node, so the test holds a reference to be able to
  // reverse and clone it afterwards.
  RefPtr<Sequence> s =
      Sequence::create(MoveBy::create(0.1f, Vec2(60, 0)), RotateBy::create(0.1f, 90), nullptr);
  node->runAction(s.get());
  frames(12);
  // The reverse has reversed members in reverse order: first the turn back, then the move back.
  // Both are relative, so the node ends where it began.
  node->runAction(s->reverse());
  frames(12);
  EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(0, 0), 1e-3f));
  EXPECT_NEAR(node->getRotation(), 0, 1e-3);

  Node* other = Node::create();
  scene->addChild(other);
  // The clone is made from a sequence that has already run to its end. It must start afresh and
  // use the new node's own position.
  other->runAction(s->clone());
  frames(12);
  EXPECT_EQ(other->getPosition(), Vec2(60, 0));

  // A shorter spawn member waits in the reverse so that all still end together.
  Spawn* spawn = Spawn::create(MoveBy::create(0.1f, Vec2(60, 0)), RotateBy::create(0.2f, 90), nullptr);
  // The node stands at 60 with 90 degrees from the clone. The reverse turns back for the whole 0.2
  // s, but the move starts only after 0.1 s, so frame 6 shows x still at 60 and the turn half
  // undone.
  Spawn* back = spawn->reverse();
  ASSERT_NE(back, nullptr);
  other->runAction(back);
  frames(6);
  EXPECT_FLOAT_EQ(other->getPositionX(), 60) << "the move waits 0.1 s";
  EXPECT_NEAR(other->getRotation(), 45, 1e-3);
  frames(6);
  EXPECT_TRUE(other->getPosition().fuzzyEquals(Vec2(0, 0), 1e-3f));
  EXPECT_NEAR(other->getRotation(), 0, 1e-3);

  // One member without a reverse makes the reverse of the whole sequence null, even when it is the
  // only member.
  EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2()), nullptr)->reverse(), nullptr)
      << "MoveTo has no reverse";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A cycle that ends exactly on a frame leaves no rounding sliver for the next one to start with.
TEST_F(Engine_Actions, RepeatedCycleEndingOnAFrameStartsTheNextFromZero) {
  // The members take 12, 6, 3 and 6 frames. The node turns to -15, holds, turns back to 0 and
  // holds again, so every cycle should end at rest on 0.
  auto* cycle = Sequence::create(RotateBy::create(0.2f, -15), DelayTime::create(0.1f),
                                 RotateTo::create(0.05f, 0), DelayTime::create(0.1f), nullptr);
  node->runAction(RepeatForever::create(cycle));
  for (int c = 0; c < 50; ++c) {
    frames(27);  // 0.45 s: the cycle's end
    // The compare is exact on purpose. If a tiny remainder of time were handed to the next cycle,
    // its first turn would already have moved the node slightly off 0 in this frame. Fifty cycles
    // give rounding the chance to build up.
    ASSERT_EQ(node->getRotation(), 0.0f) << "cycle " << c;
  }
}

}  // namespace
}  // namespace engine
