// Timers and per-frame updates: when they first run, how often, and changes from inside handlers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

namespace {

class Probe : public Node {
 public:
  // Returns an autoreleased probe, so nothing but a parent or an explicit retain keeps it alive
  // past the frame; the tests that hold one off stage retain it.
  static Probe* create() {
    return createAutoreleased<Probe>([](Probe* p) { return p->init(); });
  }
  void tick(float elapsed) {
    // The frame is recorded before the hook runs, so a handler that unschedules or removes things
    // still leaves its own run in the list.
    fires.push_back(Director::getInstance()->getFrameNumber());
    elapsedSeen.push_back(elapsed);
    if (onTick) onTick();
  }
  void other(float) { otherFires.push_back(Director::getInstance()->getFrameNumber()); }
  void update(float) override {
    updates.push_back(Director::getInstance()->getFrameNumber());
    if (onUpdate) onUpdate();
  }
  std::vector<unsigned long> fires, otherFires, updates;
  std::vector<float> elapsedSeen;
  std::function<void()> onTick, onUpdate;
};

class Engine_Scheduler : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // One frame passes before start is taken, so the scene is already running and the first frame
    // of a test body counts as 1.
    frame();
    start = Director::getInstance()->getFrameNumber();
  }
  void TearDown() override { Director::reset(); }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0 / 60);
  }
  // Frame numbers relative to the last frame before the test body.
  std::vector<unsigned long> rel(const std::vector<unsigned long>& v) {
    std::vector<unsigned long> out;
    // The subtraction is unsigned: a run recorded before start would wrap to a huge number. Tests
    // that move start do so before the probe has recorded anything.
    for (auto f : v) out.push_back(f - start);
    return out;
  }
  Scene* scene = nullptr;
  unsigned long start = 0;
};

// repeat counts the runs after the first: 2 gives three runs, and 0 gives one.
struct TimerCase {
  const char* name;
  float interval;
  unsigned repeat;
  float delay;
  int frames;
  std::vector<unsigned long> fires;
};

TEST_F(Engine_Scheduler, TimerFiresWhenItsTimeHasAccumulated) {
  // At 60 frames a second a 0.2 s delay is 12 frames and a 0.5 s interval is 30, hence 12, 42, 72.
  // Several rows run on past the last expected fire, so a surplus run would show up; the one-shot
  // due at 72 is watched until 100.
  const TimerCase cases[] = {
      {"interval 0.1 is six frames", 0.1f, Node::kRepeatForever, 0, 13, {6, 12}},
      {"interval 0 fires every frame", 0, Node::kRepeatForever, 0, 3, {1, 2, 3}},
      {"shorter than a frame fires once a frame", 0.001f, Node::kRepeatForever, 0, 3, {1, 2, 3}},
      {"delay first, then intervals", 0.5f, Node::kRepeatForever, 0.2f, 73, {12, 42, 72}},
      {"two extra repeats", 0.05f, 2, 0, 20, {3, 6, 9}},
      {"one-shot after 1.2 s", 0, 0, 1.2f, 100, {72}},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = Probe::create();
    scene->addChild(p);
    // The cases share one director whose frame count keeps rising, so each takes its own zero.
    start = Director::getInstance()->getFrameNumber();
    p->schedule(&Probe::tick, c.interval, c.repeat, c.delay);
    frame(c.frames);
    EXPECT_EQ(rel(p->fires), c.fires);
    p->removeFromParent();
  }
}

TEST_F(Engine_Scheduler, OneShotWithNoDelayNeverRunsInsideTheSchedulingCall) {
  auto* p = Probe::create();
  scene->addChild(p);
  frame();
  // The update is logged before this hook, so a size of 1 means the first update. Without the test
  // each later update would schedule the timer again.
  p->onUpdate = [p] {
    if (p->updates.size() == 1) p->scheduleOnce(&Probe::other, 0);
  };
  p->scheduleUpdate();
  frame();  // update schedules during the updates step; the timer must wait for the next frame
  EXPECT_TRUE(p->otherFires.empty());
  frame();
  // Frame 1 ran before updates were switched on and frame 2 ran the update that scheduled the
  // timer, which leaves 3 as its first chance.
  EXPECT_EQ(rel(p->otherFires), (std::vector<unsigned long>{3}));
  frame(3);
  EXPECT_EQ(p->otherFires.size(), 1u);
}

TEST_F(Engine_Scheduler, ReschedulingChangesOnlyTheInterval) {
  auto* p = Probe::create();
  scene->addChild(p);
  p->schedule(&Probe::tick, 0.1f);
  frame(3);
  p->schedule(&Probe::tick, 0.2f);  // same handler: no second timer, elapsed kept
  EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 1u);
  frame(30);
  // Three frames had passed when the interval became 12 frames. Keeping them puts the first fire
  // at 12; starting afresh would put it at 15.
  EXPECT_EQ(rel(p->fires), (std::vector<unsigned long>{12, 24}));
  p->unschedule(&Probe::other);  // absent: harmless
  EXPECT_TRUE(p->isScheduled(scheduleSelector(&Probe::tick)));
}

TEST_F(Engine_Scheduler, HandlerMayUnscheduleItselfAndScheduleOthers) {
  auto* p = Probe::create();
  scene->addChild(p);
  // The handler changes the timer list while that list is being run. The added timer does not join
  // the current frame, so it first runs in frame 2.
  p->onTick = [p] {
    p->unschedule(&Probe::tick);
    p->schedule(&Probe::other, 0);
  };
  p->schedule(&Probe::tick, 0);
  frame(3);
  EXPECT_EQ(rel(p->fires), (std::vector<unsigned long>{1}));
  EXPECT_EQ(rel(p->otherFires), (std::vector<unsigned long>{2, 3}));
}

TEST_F(Engine_Scheduler, TimersFireInSchedulingOrderAcrossTargets) {
  std::vector<int> order;
  auto* a = Probe::create();
  auto* b = Probe::create();
  scene->addChild(a);
  scene->addChild(b);
  // Calls alternate between the targets and start with the node added second, so neither tree
  // order nor grouping by target would give 2, 1, 3.
  b->schedule([&](float) { order.push_back(2); }, "b", 0);
  a->schedule([&](float) { order.push_back(1); }, "a", 0);
  b->schedule([&](float) { order.push_back(3); }, "b2", 0);
  frame();
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST_F(Engine_Scheduler, HandlerRemovingItsNodeStopsEverythingOfIt) {
  auto* parent = Probe::create();
  auto* child = Probe::create();
  parent->addChild(child);
  scene->addChild(parent);
  int laterRuns = 0;
  // The child's own timer removes its parent (and so the child) with clean-up.
  child->schedule([child](float) { child->getParent()->removeFromParentAndCleanup(true); }, "kill", 0);
  child->schedule([&](float) { ++laterRuns; }, "later", 0);
  child->scheduleUpdate();
  frame(3);
  // "later" was due in the same frame, straight after "kill", so zero runs means the removal takes
  // effect within the timer step and not at its end.
  EXPECT_EQ(laterRuns, 0);
  EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
}

TEST_F(Engine_Scheduler, UpdatesRunInOrderSwitchedOnAndStartNextFrame) {
  std::vector<char> order;
  auto* a = Probe::create();
  auto* b = Probe::create();
  scene->addChild(a);
  scene->addChild(b);
  b->onUpdate = [&] {
    order.push_back('b');
    if (!Director::getInstance()->getScheduler()->isUpdateScheduled(a))
      a->scheduleUpdate();  // in the updates step
  };
  a->onUpdate = [&] { order.push_back('a'); };
  b->scheduleUpdate();
  frame();
  // b switches a on during this frame's updates, yet a waits for the next one. It then runs after
  // b, although it was added to the scene first.
  EXPECT_EQ(order, (std::vector<char>{'b'}));
  frame();
  EXPECT_EQ(order, (std::vector<char>{'b', 'b', 'a'}));
}

TEST_F(Engine_Scheduler, NodeRemovedDuringUpdatesGetsNoLaterUpdate) {
  auto* a = Probe::create();
  auto* b = Probe::create();
  scene->addChild(a);
  scene->addChild(b);
  a->onUpdate = [b] { b->removeFromParentAndCleanup(true); };
  a->scheduleUpdate();
  b->scheduleUpdate();
  // The test reads b after it has left the scene, so it holds a reference of its own until the
  // end.
  b->retain();
  frame();
  EXPECT_EQ(a->updates.size(), 1u);
  EXPECT_TRUE(b->updates.empty());
  b->release();
}

TEST_F(Engine_Scheduler, NodeTimersWaitOffStageAndKeepElapsedTime) {
  auto* p = Probe::create();
  p->retain();
  p->schedule(&Probe::tick, 0.1f);  // not running yet: waits
  frame(10);
  EXPECT_TRUE(p->fires.empty());
  scene->addChild(p);
  start = Director::getInstance()->getFrameNumber();
  frame(4);
  scene->removeChild(p, false);  // paused, keeps 4 frames of elapsed time
  frame(10);
  scene->addChild(p);
  frame(2);
  // Four frames on stage, ten off and two on again make six counted frames, the 0.1 s interval,
  // reached at frame 4 + 10 + 2 = 16.
  EXPECT_EQ(rel(p->fires), (std::vector<unsigned long>{16}));
  p->release();
}

TEST_F(Engine_Scheduler, DirectorLevelTimerOnPlainObjectRunsWhilePaused) {
  struct Plain : Ref {
    void tick(float) { ++n; }
    int n = 0;
  };
  auto* plain = new Plain();
  Scheduler* s = Director::getInstance()->getScheduler();
  // The target is not a node, so entering or leaving a stage cannot pause it; only pauseTarget
  // does that here.
  s->schedule(scheduleSelector(&Plain::tick), plain, 0, Node::kRepeatForever, 0, false);
  frame(2);
  s->pauseTarget(plain);
  frame(2);
  s->resumeTarget(plain);
  frame(1);
  // Two runs before the pause and one after it: the paused frames are not made up later.
  EXPECT_EQ(plain->n, 3);
  // Unscheduling comes before the release so that no timer is left for an object the test has
  // given up.
  s->unscheduleAllForTarget(plain);
  plain->release();
}

TEST_F(Engine_Scheduler, DirectorLevelTimerOnANodeOffStageRunsWhileTheNodesOwnWaits) {
  auto* p = Probe::create();
  p->retain();  // never added to a scene
  Director::getInstance()->getScheduler()->schedule(scheduleSelector(&Probe::tick), p, 0, 0, 0.1f, false);
  p->schedule(&Probe::other, 0);
  frame(8);
  // Interval 0 and repeat 0 with a 0.1 s delay make a single run at frame 6. It happens though the
  // node is off stage, because the timer was given to the scheduler directly and not through the
  // node.
  EXPECT_EQ(rel(p->fires), (std::vector<unsigned long>{6}));
  EXPECT_TRUE(p->otherFires.empty());
  p->release();
}

}  // namespace
