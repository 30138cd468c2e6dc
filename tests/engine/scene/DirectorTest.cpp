// Frame order, the scene stack and its deferred changes, entry and exit order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Counters.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

namespace {

// Points at the running test's log. It is null between tests, so a destructor that runs then
// records nothing.
std::vector<std::string>* gTrace = nullptr;
void trace(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

// Writes its life cycle to the trace. Entry is traced after the base call, which enters the
// children, so children show up before their parent; exit and cleanup are traced before the base
// call, so the parent shows up first. Moving a trace line across its base call would change the
// orders the tests expect.
class TracingNode : public Node {
 public:
  static TracingNode* create(const std::string& name) {
    auto* n = createAutoreleased<TracingNode>([](TracingNode* t) { return t->init(); });
    // The label is set after init, so anything traced while init runs would carry an empty name.
    n->label = name;
    return n;
  }
  ~TracingNode() override { trace("dtor " + label); }
  void onEnter() override {
    Node::onEnter();
    trace("enter " + label);
  }
  void onExit() override {
    trace("exit " + label);
    Node::onExit();
  }
  void cleanup() override {
    trace("cleanup " + label);
    Node::cleanup();
  }
  void update(float) override { trace("update " + label); }
  void tick(float) { trace("timer " + label); }
  std::string label;
};

// The same tracing, in the same places around the base calls, for the scenes the director stacks.
class TracingScene : public Scene {
 public:
  static TracingScene* create(const std::string& name) {
    auto* s = createAutoreleased<TracingScene>([](TracingScene* t) { return t->init(); });
    s->label = name;
    return s;
  }
  ~TracingScene() override { trace("dtor " + label); }
  void onEnter() override {
    Scene::onEnter();
    trace("enter " + label);
  }
  void onExit() override {
    trace("exit " + label);
    Scene::onExit();
  }
  void cleanup() override {
    trace("cleanup " + label);
    Scene::cleanup();
  }
  void tick(float) { trace("timer " + label); }
  std::string label;
};

// Records its steps; never ends.
class TraceAction : public Action {
 public:
  static TraceAction* create() {
    return createAutoreleased<TraceAction>([](TraceAction*) { return true; });
  }
  Action* clone() const override { return create(); }
  // Since it is never done, the action leaves the trace only when something stops it, which is
  // what the cleanup test relies on.
  bool isDone() const override { return false; }
  void step(float) override { trace("action"); }
};

class Engine_Director : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &log; }
  void TearDown() override {
    // The reset comes first because it destroys nodes whose destructors still write to log. The
    // pointer is cleared afterwards, before the fixture and its log go away.
    Director::reset();
    gTrace = nullptr;
  }
  // Runs whole frames on the calling thread with a fixed step of 1/60 s, so tests count frames and
  // do not depend on the clock.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0 / 60);
  }
  std::vector<std::string> log;
};

TEST_F(Engine_Director, FrameRunsInputActionsUpdatesTimersPostedThenSceneChange) {
  Director* d = Director::getInstance();
  auto* scene = TracingScene::create("A");
  d->runWithScene(scene);
  // This frame makes A the running scene and empties the pool, leaving the director as A's owner.
  // That is why A later dies inside the scene step, before B enters.
  frame();
  auto* node = TracingNode::create("n");
  scene->addChild(node);
  node->runAction(TraceAction::create());
  node->scheduleUpdate();
  // An interval of 0 fires on each frame.
  node->schedule(&TracingNode::tick, 0);
  auto* listener = EventListenerKeyboard::create();
  listener->onKeyPressed = [](KeyCode, Event*) { trace("key"); };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
  d->getEventDispatcher()->queueKey(KeyCode::Back, true);
  d->performOnEngineThread([] { trace("posted"); });
  // Asked for before the frame starts, yet A still gets its input, action, update and timer: the
  // change waits for the scene step near the frame's end.
  d->replaceScene(TracingScene::create("B"));
  // Cleared here because addChild on a running scene has already traced "enter n".
  log.clear();
  frame();
  // n was made this frame: the pool still holds it until the frame's end.
  std::vector<std::string> want = {"key",    "action",    "update n",  "timer n", "posted",  "exit A",
                                   "exit n", "cleanup A", "cleanup n", "dtor A",  "enter B", "dtor n"};
  EXPECT_EQ(log, want);
}

TEST_F(Engine_Director, SeveralSceneOperationsInOneFrameEnterOnlyTheFinalTop) {
  Director* d = Director::getInstance();
  d->runWithScene(TracingScene::create("A"));
  frame();
  log.clear();
  // The stack itself changes at once: [B], [B, C], [B], [B, D], hence a depth of 2 while A is
  // still the running scene. C was never entered, so it gets a cleanup but no exit.
  d->replaceScene(TracingScene::create("B"));
  d->pushScene(TracingScene::create("C"));
  d->popScene();
  d->pushScene(TracingScene::create("D"));
  // The old scene runs on until the frame's scene step.
  EXPECT_EQ(static_cast<TracingScene*>(d->getRunningScene())->label, "A");
  EXPECT_EQ(d->getSceneStackDepth(), 2u);
  frame();
  EXPECT_EQ(static_cast<TracingScene*>(d->getRunningScene())->label, "D");
  // C was only ever held by the stack and the pool: it dies when the pool drains.
  std::vector<std::string> want = {"exit A", "cleanup A", "cleanup C", "dtor A", "enter D", "dtor C"};
  EXPECT_EQ(log, want);
  log.clear();
  d->popScene();
  frame();
  // B was never running: it enters now for the first time.
  want = {"exit D", "cleanup D", "dtor D", "enter B"};
  EXPECT_EQ(log, want);
}

TEST_F(Engine_Director, PushPausesTheCoveredSceneAndPopEntersItAgain) {
  Director* d = Director::getInstance();
  auto* a = TracingScene::create("A");
  d->runWithScene(a);
  a->schedule(&TracingScene::tick, 0);
  // The first frame enters A in its scene step, after the timers have had their turn; the second
  // is the first in which A's timer fires.
  frame(2);
  log.clear();
  d->pushScene(TracingScene::create("B"));
  frame();
  // A covered scene exits but is not cleaned up, which is what keeps its timer for the return.
  EXPECT_EQ(log, (std::vector<std::string>{"timer A", "exit A", "enter B"}));
  log.clear();
  frame(3);
  EXPECT_TRUE(log.empty()) << "covered scene's timer must wait";
  d->popScene();
  // This frame's timers run while B is still on top, and A enters afterwards. The single "timer A"
  // comes from the frame after.
  frame();
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"exit B", "cleanup B", "dtor B", "enter A", "timer A"}));
}

TEST_F(Engine_Director, EntryAndExitOrder) {
  Director* d = Director::getInstance();
  auto* scene = TracingScene::create("S");
  d->runWithScene(scene);
  frame();
  auto* parent = TracingNode::create("p");
  parent->addChild(TracingNode::create("c"));
  log.clear();
  // The scene is already running, so the whole branch enters inside addChild, without waiting for
  // a frame.
  scene->addChild(parent);
  EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p"}));
  log.clear();
  parent->removeFromParentAndCleanup(true);
  EXPECT_EQ(log, (std::vector<std::string>{"exit p", "exit c", "cleanup p", "cleanup c"}));
  frame();  // nobody retained them: they die when the pool drains
  EXPECT_EQ(log,
            (std::vector<std::string>{"exit p", "exit c", "cleanup p", "cleanup c", "dtor p", "dtor c"}));
}

TEST_F(Engine_Director, CleanupStopsActionsTimersAndListenersOfTheWholeSubtree) {
  Director* d = Director::getInstance();
  auto* scene = TracingScene::create("S");
  d->runWithScene(scene);
  frame();
  // Baselines taken with the scene running; the counts after the removal must come back to exactly
  // these.
  long timers = counters().liveTimers, listeners = counters().liveListeners;
  auto* parent = TracingNode::create("p");
  auto* grandchild = TracingNode::create("g");
  auto* child = TracingNode::create("c");
  child->addChild(grandchild);
  parent->addChild(child);
  scene->addChild(parent);
  // All the work hangs on the grandchild, two levels below the node that is removed, so a cleanup
  // that stopped at the direct children would leave it running.
  grandchild->runAction(TraceAction::create());
  grandchild->schedule(&TracingNode::tick, 0);
  grandchild->scheduleUpdate();
  auto* listener = EventListenerKeyboard::create();
  listener->onKeyPressed = [](KeyCode, Event*) { trace("key"); };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, grandchild);
  frame();
  // The frame above emptied the pool, so without this reference the removal would destroy the
  // branch. It is given back once the scene owns the parent again.
  parent->retain();
  parent->removeFromParentAndCleanup(true);
  EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(counters().liveTimers, timers);
  EXPECT_EQ(d->getEventDispatcher()->listenerCount(), static_cast<std::size_t>(listeners));
  scene->addChild(parent);  // back on stage: nothing of the old set-up comes back
  parent->release();
  // Adding the branch back traced its entries; clearing them leaves the log to whatever the key
  // press and two frames might still wake up.
  log.clear();
  d->getEventDispatcher()->queueKey(KeyCode::Back, true);
  frame(2);
  EXPECT_TRUE(log.empty());
}

TEST_F(Engine_Director, ResetWithANodeKeptAliveOnlyByItsOwnActionEndsCleanly) {
  // The call-back retains its own node, which never enters a scene: the action is its last owner.
  auto* node = TracingNode::create("held");
  // The 10 s delay cannot run out in one frame, so the call-back never fires and its reference to
  // the node stays. Node and action then keep each other alive until the reset breaks the circle.
  node->runAction(
      Sequence::create(DelayTime::create(10), CallFunc::create(node, &TracingNode::onEnter), nullptr));
  frame();
  Director::reset();
  EXPECT_EQ(log.back(), "dtor held");
}

TEST_F(Engine_Director, NullScenesAreRefused) {
  Director* d = Director::getInstance();
  // Each null call is ignored and leaves the stack empty, and a frame with no scene at all must
  // still run.
  d->runWithScene(nullptr);
  d->pushScene(nullptr);
  d->replaceScene(nullptr);
  frame();
  EXPECT_EQ(d->getRunningScene(), nullptr);
  EXPECT_EQ(d->getSceneStackDepth(), 0u);
}

TEST_F(Engine_Director, StoppedLoopRunsNoStep) {
  Director* d = Director::getInstance();
  auto* scene = TracingScene::create("A");
  d->runWithScene(scene);
  frame();
  scene->schedule(&TracingScene::tick, 0);
  d->stopAnimation();
  log.clear();
  frame(5);
  EXPECT_TRUE(log.empty());
  // Frames asked for while stopped are not made up later: one timer call follows, not six.
  d->startAnimation();
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"timer A"}));
}

TEST_F(Engine_Director, HandOffDuringAFrameWaitsForTheNextFrame) {
  Director* d = Director::getInstance();
  d->runWithScene(TracingScene::create("A"));
  frame();
  auto* node = TracingNode::create("n");
  d->getRunningScene()->addChild(node);
  // Zero stands for "not yet". The assertion on postedIn below confirms that the timer fired in a
  // frame with a non-zero number.
  unsigned long ranIn = 0;
  unsigned long postedIn = 0;
  // Handed over from a timer of frame N: the hand-offs of N must not run it.
  d->getScheduler()->schedule(
      [&](float) {
        postedIn = d->getFrameNumber();
        d->performOnEngineThread([&] {
          ranIn = d->getFrameNumber();
          // Handed over from the hand-offs step itself: the frame after.
          d->performOnEngineThread([&] { ranIn = d->getFrameNumber(); });
        });
      },
      node, "post", 0, 0, 0, false);
  // Example: if the timer fires in frame 5, ranIn is still 0 after it, becomes 6 in the next
  // frame, and the nested hand-off sets it to 7 in the one after. The last comparison also needs
  // the timer to fire just once, since a second call would move postedIn.
  frame();
  ASSERT_NE(postedIn, 0u);
  EXPECT_EQ(ranIn, 0u);
  frame();
  EXPECT_EQ(ranIn, postedIn + 1);
  frame();
  EXPECT_EQ(ranIn, postedIn + 2);
}

TEST_F(Engine_Director, HandOffFromAnotherThreadRunsInTheNextFrame) {
  Director* d = Director::getInstance();
  int runs = 0;
  // The other thread only queues the call; the increment happens inside frame() on the test's
  // thread, so a plain int is enough. The third check shows that a hand-off is used up once it has
  // run.
  std::thread t([&] { d->performOnEngineThread([&] { ++runs; }); });
  t.join();
  EXPECT_EQ(runs, 0);
  frame();
  EXPECT_EQ(runs, 1);
  frame();
  EXPECT_EQ(runs, 1);
}

// Before the first director and after a reset there is no session: hand-offs are dropped with a
// log line, and what was still pending at the reset dies there, never running in the next one.
TEST_F(Engine_Director, HandOffsOutsideASessionAreDroppedAndPendingOnesDieAtTheEnd) {
  std::vector<std::string> lines;
  engine::setLogEcho(false);
  // The sink writes into a local vector, so the previous sink has to be put back before the test
  // returns.
  engine::LogSink previous =
      engine::setLogSink([&lines](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  Director::getInstance();
  // The shared count shows whether a closure still exists: 2 while one is queued, 1 as soon as it
  // is destroyed. The value itself would change only if a closure ran.
  auto witness = std::make_shared<int>(0);
  Director::performOnEngineThread([witness] { ++*witness; });
  EXPECT_EQ(witness.use_count(), 2);
  Director::reset();
  EXPECT_EQ(witness.use_count(), 1);  // destroyed unrun by the reset
  EXPECT_FALSE(engine::EngineSession::isOpen());
  Director::performOnEngineThread([witness] { ++*witness; });
  EXPECT_EQ(witness.use_count(), 1);
  // One line in all, for the hand-off refused after the reset; the pending one destroyed by the
  // reset adds none.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no engine session"), std::string::npos);
  {
    engine::EngineSession::Call call("test");
    EXPECT_FALSE(call);
  }
  // frame() asks for the director, and that opens the new session. Three frames give a leftover
  // closure time to run, if one had survived.
  frame(3);  // a new session
  EXPECT_TRUE(engine::EngineSession::isOpen());
  EXPECT_EQ(*witness, 0);
  engine::setLogSink(previous);
  engine::setLogEcho(true);
}

// The queue of hand-offs is bounded: past kMaxPendingHandOffs a hand-off is refused (left with
// its caller) and the run of refusals logged once when it starts and once, counted, with the next
// frame; what was queued runs, and the queue takes hand-offs again.
TEST_F(Engine_Director, HandOffsPastTheBoundAreDroppedWithALogLine) {
  std::vector<std::string> lines;
  engine::setLogEcho(false);
  engine::LogSink previous =
      engine::setLogSink([&lines](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  // The session has to be open before the thread starts, or the hand-offs would be refused for
  // lack of one and not for the bound.
  Director::getInstance();
  const std::size_t bound = engine::EngineSession::kMaxPendingHandOffs;
  int runs = 0;
  std::size_t refused = 0;
  std::thread javaThread([&] {
    for (std::size_t i = 0; i < bound + 1000; ++i)
      if (!engine::EngineSession::handOff([&runs] { ++runs; }, "test loop")) ++refused;
  });
  // After the join refused can be read without a lock, and no frame has run yet, so the queue
  // stands at exactly its bound.
  javaThread.join();
  EXPECT_EQ(engine::EngineSession::pendingHandOffs(), bound);
  EXPECT_EQ(refused, 1000u);
  EXPECT_EQ(engine::EngineSession::droppedHandOffs(), 1000u);
  ASSERT_EQ(lines.size(), 1u);  // the first refusal, not one line per call
  EXPECT_NE(lines[0].find("test loop"), std::string::npos);
  frame();
  EXPECT_EQ(runs, static_cast<int>(bound));
  ASSERT_EQ(lines.size(), 2u);
  // 1000 were refused and the first had its own line at once, which leaves 999 for the summary
  // written by the next frame.
  EXPECT_NE(lines[1].find("999 more hand-offs were dropped"), std::string::npos) << lines[1];
  EXPECT_TRUE(engine::EngineSession::handOff([&runs] { ++runs; }, "test loop"));
  frame();
  EXPECT_EQ(runs, static_cast<int>(bound) + 1);
  EXPECT_EQ(lines.size(), 2u);
  engine::setLogSink(previous);
  engine::setLogEcho(true);
}

// A thread inside a Call holds the session's end off until it leaves.
TEST_F(Engine_Director, TheSessionEndsOnlyAfterTheCallsInProgressLeave) {
  Director::getInstance();
  std::atomic<bool> inside{false}, left{false};
  std::thread javaThread([&] {
    // The Call lives to the end of this lambda, so left is set while it is still held. A reset
    // that did not wait would most likely return during the 50 ms sleep and find left still false.
    engine::EngineSession::Call call("test");
    ASSERT_TRUE(call);
    inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    left = true;
  });
  while (!inside) std::this_thread::yield();
  Director::reset();
  EXPECT_TRUE(left);
  javaThread.join();
}

TEST_F(Engine_Director, TheContentScaleIsTheSessionsAndStartsAtOneInTheNext) {
  Director::getInstance()->setContentScaleFactor(2.0f);
  EXPECT_EQ(engine::EngineSession::contentScale(), 2.0f);
  Director::reset();
  EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 1.0f);
}

TEST_F(Engine_Director, LiveCountsReturnAfterPushPopAndReplace) {
  Director* d = Director::getInstance();
  d->runWithScene(TracingScene::create("A"));
  frame();
  // Taken with one plain scene running. Both later states also have one plain scene on top, so the
  // counts must match exactly.
  long nodes = counters().liveNodes, timers = counters().liveTimers, listeners = counters().liveListeners;
  // Each build adds a child with a timer, an update and a listener. The half-second timer does not
  // come due in the few frames run here; it matters as something counted that cleanup has to
  // remove.
  auto build = [] {
    auto* s = TracingScene::create("X");
    auto* n = TracingNode::create("x");
    s->addChild(n);
    n->schedule(&TracingNode::tick, 0.5f);
    n->scheduleUpdate();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    return s;
  };
  d->pushScene(build());
  frame(3);
  d->popScene();
  frame();
  EXPECT_EQ(counters().liveNodes, nodes);
  EXPECT_EQ(counters().liveTimers, timers);
  EXPECT_EQ(counters().liveListeners, listeners);
  d->replaceScene(build());
  frame(2);
  // A2 takes the place of X, as X took the place of A, so the node count is again that of a single
  // scene although A itself is gone.
  d->replaceScene(TracingScene::create("A2"));
  frame();
  EXPECT_EQ(counters().liveNodes, nodes);
  EXPECT_EQ(counters().liveTimers, timers);
  EXPECT_EQ(counters().liveListeners, listeners);
}

}  // namespace
