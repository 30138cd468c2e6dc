// Who gets input and in which order: reverse drawing order, swallowing, claims per finger,
// listeners off stage, and handlers that change the tree or the listener list mid-dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Counters.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Drives the event dispatcher through the real main loop: a test binds listeners to nodes or to
// fixed priorities, queues input, runs a frame to have it delivered, and checks what the handlers
// recorded. SetUp puts a scene on stage and TearDown resets the director; table tests restart the
// session for each case. Nodes and listeners come out of create() held only by the pool, so they
// need an owner before the next frame drains it. Handlers write to a log owned by the fixture,
// which outlives the session.
class Engine_Events : public ::testing::Test {
 public:  // the table cases build through these
  void SetUp() override { start(); }
  void TearDown() override { Director::reset(); }

  // A fresh session with a running scene.
  void start() {
    log_.clear();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    frame();
  }
  // The reset comes first so that listeners, claims and fingers of the previous case cannot reach
  // into the next one. It also ends the old scene, so node pointers taken before the call must not
  // be used after it.
  void restart() {
    Director::reset();
    start();
  }

  // Queued input is delivered in here and the pool is drained, so a test sees no handler output
  // between queueing and this call.
  static void frame() { Director::getInstance()->mainLoop(1.0 / 60); }
  static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

  // With a null parent the node has no owner but the pool; a caller that runs a frame before
  // adding it to a tree must retain it first.
  static Node* box(Node* parent, int z = 0, float x = 0, float y = 0, float w = 100, float h = 100) {
    Node* n = Node::create();
    n->setPosition(x, y);
    n->setContentSize(Size(w, h));
    if (parent) parent->addChild(n, z);
    return n;
  }

  // A one-by-one listener that writes "<name>:<phase><id>" and claims when `claim` says so.
  EventListenerTouchOneByOne* touchListener(const std::string& name, bool swallow = false,
                                            std::function<bool(Touch*)> claim = nullptr) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The handlers outlive this call, so they copy the name and the claim function and borrow only
    // the log, by pointer. That is why the log is cleared in place and never replaced.
    Log* out = &log_;
    l->onTouchBegan = [out, name, claim](Touch* t, Event*) {
      out->push_back(name + ":b" + std::to_string(t->getID()));
      // Without a claim function the listener takes every finger. The answer decides whether the
      // later phases of that finger come here at all.
      return claim ? claim(t) : true;
    };
    l->onTouchMoved = [out, name](Touch* t, Event*) {
      out->push_back(name + ":m" + std::to_string(t->getID()));
    };
    l->onTouchEnded = [out, name](Touch* t, Event*) {
      out->push_back(name + ":e" + std::to_string(t->getID()));
    };
    l->onTouchCancelled = [out, name](Touch* t, Event*) {
      out->push_back(name + ":c" + std::to_string(t->getID()));
    };
    return l;
  }
  void listenOn(Node* node, const std::string& name, bool swallow = false,
                std::function<bool(Touch*)> claim = nullptr) {
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener(name, swallow, std::move(claim)),
                                                         node);
  }
  EventListenerTouchAllAtOnce* allAtOnceOn(Node* node, const std::string& name) {
    auto* l = EventListenerTouchAllAtOnce::create();
    Log* out = &log_;
    // Writes one line per call with the ids of all its touches run together: fingers 1 and 2 in
    // one set give "all:B12", while two separate calls would give two lines. The capital phase
    // letter tells these lines from those of one-by-one listeners.
    auto record = [out, name](const char* phase) {
      return [out, name, phase](const std::vector<Touch*>& touches, Event*) {
        std::string line = name + ":" + phase;
        for (Touch* t : touches) line += std::to_string(t->getID());
        out->push_back(line);
      };
    };
    l->onTouchesBegan = record("B");
    l->onTouchesMoved = record("M");
    l->onTouchesEnded = record("E");
    l->onTouchesCancelled = record("C");
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }

  // One finger through the queue, in view pixels (the default view maps them 1:1, y flipped).
  static void down(int id = 0) {
    // Where the finger lands matters only to claim functions that look at it. The dispatcher asks
    // listeners without testing the bounds of their node, so the small default boxes hear this
    // touch too.
    dispatcher()->queueTouchBegan(id, Vec2(10, 10));
    frame();
  }
  static void move(int id = 0) {
    dispatcher()->queueTouchMoved(id, Vec2(12, 12));
    frame();
  }
  static void up(int id = 0) {
    dispatcher()->queueTouchEnded(id, Vec2(12, 12));
    frame();
  }
  // Clears the log first, so the result holds this press and release only. It takes two frames,
  // one for each phase.
  Log tap() {
    log_.clear();
    down();
    up();
    return log_;
  }

  // Belongs to the director and is replaced by every start(); do not keep it across a restart.
  Scene* scene_ = nullptr;
  Log log_;
};

// --- Priority ---

TEST_F(Engine_Events, ListenersAreAskedInReverseDrawOrder) {
  struct Case {
    const char* what;
    // Gets the fixture and the scene as arguments because the table is filled before restart()
    // makes the scene the case will use.
    std::function<void(Engine_Events&, Scene*)> build;
    Log began;
  };
  const std::vector<Case> cases = {
      {"local z, equal z in order of adding",
       [](Engine_Events& t, Scene* s) {
         // The listeners are registered in a different order from the one the nodes are added in,
         // so registration order cannot pass for drawing order. At equal z the node added later,
         // c, is drawn over b and is asked before it.
         Node* b = box(s, 0);
         Node* a = box(s, -1);
         Node* c = box(s, 0);
         t.listenOn(a, "a");
         t.listenOn(b, "b");
         t.listenOn(c, "c");
       },
       {"c:b0", "b:b0", "a:b0"}},
      {"children below z 0 before their parent, the rest after",
       [](Engine_Events& t, Scene* s) {
         // A child below z 0 is drawn before its parent and therefore asked after it, although it
         // is deeper in the tree.
         Node* p = box(s);
         Node* above = box(p, 1);
         Node* below = box(p, -1);
         t.listenOn(below, "below");
         t.listenOn(p, "parent");
         t.listenOn(above, "above");
       },
       {"above:b0", "parent:b0", "below:b0"}},
      {"a global z sorts against the whole frame",
       [](Engine_Events& t, Scene* s) {
         Node* a = box(s, 0);
         Node* b = box(s, 0);
         // By local z this node would come last, as its parent stands at -5. The global z of 1
         // lifts it over both others, which keep the default.
         Node* deep = box(box(s, -5), 0);
         deep->setGlobalZOrder(1);
         t.listenOn(a, "a");
         t.listenOn(b, "b");
         t.listenOn(deep, "deep");
       },
       {"deep:b0", "b:b0", "a:b0"}},
      {"two listeners on one node in order of adding",
       [](Engine_Events& t, Scene* s) {
         // Within one node the earlier registration is asked first, the reverse of the rule
         // between nodes of equal z.
         Node* n = box(s);
         t.listenOn(n, "first");
         t.listenOn(n, "second");
         t.listenOn(box(s, -1), "under");
       },
       {"first:b0", "second:b0", "under:b0"}},
      {"the notification node's tree before the running scene",
       [](Engine_Events& t, Scene* s) {
         // Even a z of 100 does not lift a scene node over the notification tree, whose lowest
         // node still comes first.
         Node* top = box(s, 100);
         Node* holder = Node::create();
         Node* note = box(holder, -1);
         Director::getInstance()->setNotificationNode(holder);
         // Entered by hand because the holder is added to no scene, and the listeners of a node
         // that has not entered hear nothing.
         holder->onEnter();
         t.listenOn(top, "scene");
         t.listenOn(note, "note");
         t.listenOn(holder, "holder");
       },
       {"holder:b0", "note:b0", "scene:b0"}},
      {"fixed negative first, positive last, lower first, equal in order of adding",
       [](Engine_Events& t, Scene* s) {
         // Listeners bound to nodes stand where priority 0 would be: -5 and -1 come before the
         // graph, 1, 1 and 3 after it. The two at 1 keep the order they were added in.
         t.listenOn(box(s), "graph");
         dispatcher()->addEventListenerWithFixedPriority(t.touchListener("+3"), 3);
         dispatcher()->addEventListenerWithFixedPriority(t.touchListener("-1"), -1);
         dispatcher()->addEventListenerWithFixedPriority(t.touchListener("+1"), 1);
         dispatcher()->addEventListenerWithFixedPriority(t.touchListener("-5"), -5);
         dispatcher()->addEventListenerWithFixedPriority(t.touchListener("+1b"), 1);
       },
       {"-5:b0", "-1:b0", "graph:b0", "+1:b0", "+1b:b0", "+3:b0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    c.build(*this, scene_);
    log_.clear();
    // Only the press is compared; the finger stays down and the next restart discards it.
    down();
    EXPECT_EQ(log_, c.began);
  }
}

TEST_F(Engine_Events, FixedPriorityZeroAndDoubleRegistrationAreRefused) {
  auto* l = touchListener("x");
  // Zero is the place of the listeners bound to nodes, so it is refused as a fixed priority. No
  // frame runs between the refusals, so the pool still keeps the listener alive for the
  // registration that succeeds.
  dispatcher()->addEventListenerWithFixedPriority(l, 0);
  EXPECT_FALSE(l->isRegistered());
  dispatcher()->addEventListenerWithSceneGraphPriority(l, nullptr);
  EXPECT_FALSE(l->isRegistered());
  dispatcher()->addEventListenerWithFixedPriority(l, 1);
  // Refused because it is already registered. A double entry would show as a count of 2 and as
  // doubled lines in the tap.
  dispatcher()->addEventListenerWithFixedPriority(l, 2);
  EXPECT_EQ(dispatcher()->listenerCount(), 1u);
  EXPECT_EQ(tap(), (Log{"x:b0", "x:e0"}));
}

// --- Claims and swallowing ---

TEST_F(Engine_Events, SwallowingClaimStopsLaterListenersOfTheSameNodeAndAllAtOnce) {
  struct Case {
    const char* what;
    bool swallow;
    bool claim;
    Log expected;
  };
  // Swallowing takes effect only together with a claim: the listener that declines leaves the
  // touch to everyone else and just misses its end. The set for all-at-once listeners goes out
  // after the one-by-one listeners have been asked, so "all" comes last in each phase.
  const std::vector<Case> cases = {
      {"swallowing claim", true, true, {"first:b0", "first:e0"}},
      {"swallowing listener that declines",
       true,
       false,
       {"first:b0", "second:b0", "under:b0", "all:B0", "second:e0", "under:e0", "all:E0"}},
      {"claim without swallowing",
       false,
       true,
       {"first:b0", "second:b0", "under:b0", "all:B0", "first:e0", "second:e0", "under:e0", "all:E0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    Node* n = box(scene_, 1);
    bool claim = c.claim;
    listenOn(n, "first", c.swallow, [claim](Touch*) { return claim; });
    listenOn(n, "second");
    Node* under = box(scene_, 0);
    listenOn(under, "under");
    allAtOnceOn(under, "all");
    EXPECT_EQ(tap(), c.expected);
  }
}

// The press asks from z 3 down and stops at the swallowing claimer on z 1, so the listener on z 0
// and the all-at-once one never learn of the finger. The one that declined drops out as well,
// which leaves two claimers for the move and the end, in the same order as before.
TEST_F(Engine_Events, MovesAndEndsGoOnlyToClaimersAndASwallowingClaimerTakesTheTouch) {
  Node* n = box(scene_, 3);
  listenOn(n, "claims", false);
  listenOn(box(scene_, 2), "declines", false, [](Touch*) { return false; });
  listenOn(box(scene_, 1), "swallows", true);
  listenOn(box(scene_, 0), "never");
  allAtOnceOn(scene_, "all");
  down();
  log_.clear();
  move();
  up();
  EXPECT_EQ(log_, (Log{"claims:m0", "swallows:m0", "claims:e0", "swallows:e0"}));
}

TEST_F(Engine_Events, UnswallowedTouchesReachAllAtOnceListenersAsOneSet) {
  // The left half swallows what lands on it, so only finger 1 is left for the set.
  Node* left = box(scene_, 1, 0, 0, 320, 960);
  // Node space has its origin at the node's corner, so the rectangle starts at zero wherever the
  // node stands. With a width of 320, finger 0 at x 100 is inside and those at 500 and 600 are
  // not.
  listenOn(left, "left", true, [left](Touch* t) {
    return Rect(Vec2(), left->getContentSize()).containsPoint(left->convertTouchToNodeSpace(t));
  });
  allAtOnceOn(scene_, "all");
  dispatcher()->queueTouchBegan(0, Vec2(100, 500));
  dispatcher()->queueTouchBegan(1, Vec2(500, 500));
  dispatcher()->queueTouchBegan(2, Vec2(600, 500));
  frame();
  // Each finger is offered to "left" on its own before the two it declined go out in a single
  // call.
  EXPECT_EQ(log_, (Log{"left:b0", "left:b1", "left:b2", "all:B12"}));
}

// --- Multi-touch and the queued Touch ---

TEST_F(Engine_Events, EachFingerIsClaimedAndFollowedByItsOwnId) {
  auto inside = [](Node* n) {
    return [n](Touch* t) {
      return Rect(Vec2(), n->getContentSize()).containsPoint(n->convertTouchToNodeSpace(t));
    };
  };
  Node* left = box(scene_, 0, 0, 0, 320, 960);
  // The gap of half a unit keeps the halves from sharing an edge, so the test does not depend on
  // how a point on the border is judged.
  Node* right = box(scene_, 0, 320.5f, 0, 319.5f, 960);
  listenOn(left, "L", false, inside(left));
  listenOn(right, "R", false, inside(right));

  // Ids that neither start at 0 nor ascend show that claims go by id and not by position. Nobody
  // swallows, so both listeners are asked about both fingers, R first because its node was added
  // later.
  dispatcher()->queueTouchBegan(7, Vec2(100, 100));
  dispatcher()->queueTouchBegan(3, Vec2(500, 100));
  frame();
  EXPECT_EQ(log_, (Log{"R:b7", "L:b7", "R:b3", "L:b3"}));
  EXPECT_EQ(dispatcher()->touchesDown(), 2u);

  log_.clear();
  // Three phases of two fingers in one frame: finger 7 belongs to L and finger 3 to R, so each
  // event reaches one listener only.
  dispatcher()->queueTouchMoved(3, Vec2(510, 100));
  dispatcher()->queueTouchEnded(7, Vec2(100, 100));
  dispatcher()->queueTouchCancelled(3, Vec2(510, 100));
  frame();
  EXPECT_EQ(log_, (Log{"R:m3", "L:e7", "R:c3"}));
  EXPECT_EQ(dispatcher()->touchesDown(), 0u);

  // Ended and cancelled dropped the claims: a stray move is ignored, a new finger 3 starts over.
  log_.clear();
  // The stray move comes before the new press, so a claim left over from the cancelled finger
  // would show as "R:m3".
  dispatcher()->queueTouchMoved(3, Vec2(510, 100));
  dispatcher()->queueTouchBegan(3, Vec2(100, 100));
  frame();
  EXPECT_EQ(log_, (Log{"R:b3", "L:b3"}));
}

TEST_F(Engine_Events, AClaimDoesNotOutliveItsFinger) {
  // The claimer misses the end (paused, or the dispatcher off); the next finger 0 is new to it.
  struct Case {
    const char* what;
    // Called with true to make the listener deaf and with false to let it hear again.
    std::function<void(Node*, bool off)> miss;
  };
  const std::vector<Case> cases = {
      {"paused", [](Node* n, bool off) { off ? n->pause() : n->resume(); }},
      {"dispatcher off", [](Node*, bool off) { dispatcher()->setEnabled(!off); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    Node* n = box(scene_);
    bool claim = true;
    // Captured by reference, so that the same listener can claim the first finger and decline the
    // second.
    listenOn(n, "n", false, [&claim](Touch*) { return claim; });
    down();
    c.miss(n, true);
    up();
    c.miss(n, false);
    // The second finger has the same id but is declined. If the old claim had survived, its move
    // and end would follow "n:b0" in the log.
    claim = false;
    log_.clear();
    down();
    move();
    up();
    EXPECT_EQ(log_, Log{"n:b0"});
  }
}

TEST_F(Engine_Events, QueuedTouchCarriesDesignAndViewLocations) {
  // 320x960 pixels for a 640x960 design with show-all: scale 0.5, bands of 240 px above and below.
  View* view = Director::getInstance()->getOpenGLView();
  // The director may have no view at this point, and the conversion needs one with known sizes.
  if (view == nullptr) {
    view = View::create("events");
    Director::getInstance()->setOpenGLView(view);
  }
  view->setFrameSize(Size(320, 960));
  view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);

  std::vector<std::vector<Vec2>> seen;  // location, previous, start, view, delta
  auto* l = EventListenerTouchOneByOne::create();
  // Takes the values during the call, because each event of the finger changes the touch's
  // location and previous location.
  auto record = [&seen](Touch* t, Event*) {
    seen.push_back({t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getLocationInView(),
                    t->getDelta()});
  };
  l->onTouchBegan = [record](Touch* t, Event* e) {
    record(t, e);
    return true;
  };
  l->onTouchMoved = record;
  l->onTouchEnded = record;
  dispatcher()->addEventListenerWithSceneGraphPriority(l, box(scene_));

  dispatcher()->queueTouchBegan(0, Vec2(160, 480));  // the centre of the frame
  dispatcher()->queueTouchMoved(0, Vec2(0, 240));    // top-left corner of the design area
  dispatcher()->queueTouchEnded(0, Vec2(320, 720));  // its bottom-right corner
  frame();

  // Design x is view x / 0.5 and design y is 960 - (view y - 240) / 0.5: view (160, 480) gives
  // (320, 480) and view (320, 720) gives (640, 0). The previous location is that of the event
  // before, the start stays put, and the delta is their difference: (0, 960) to (640, 0) makes
  // (640, -960).
  const std::vector<std::vector<Vec2>> expected = {
      {{320, 480}, {320, 480}, {320, 480}, {160, 480}, {0, 0}},
      {{0, 960}, {320, 480}, {320, 480}, {0, 240}, {-320, 480}},
      {{640, 0}, {0, 960}, {320, 480}, {320, 720}, {640, -960}},
  };
  // Must stop the test on a mismatch, since the loop below indexes seen by the size of expected.
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t k = 0; k < expected[i].size(); ++k)
      EXPECT_TRUE(seen[i][k].fuzzyEquals(expected[i][k], 1e-3f))
          << "event " << i << " value " << k << ": " << seen[i][k].x << "," << seen[i][k].y;
}

// --- Off stage ---

TEST_F(Engine_Events, NodeListenersWaitWhileTheirNodeIsOffStage) {
  Node* n = box(nullptr);
  // The tap below runs two frames while the node has no parent; without this reference the pool
  // would free it.
  n->retain();
  listenOn(n, "n");
  EXPECT_EQ(tap(), Log{}) << "before entry";

  scene_->addChild(n);
  n->release();
  EXPECT_EQ(tap(), (Log{"n:b0", "n:e0"})) << "after entry";

  // The frame after the push lets the new scene take over, so that the tap does not start while
  // the old one is still running.
  Director::getInstance()->pushScene(Scene::create());
  frame();
  EXPECT_EQ(tap(), Log{}) << "covered by a pushed scene";

  Director::getInstance()->popScene();
  frame();
  EXPECT_EQ(tap(), (Log{"n:b0", "n:e0"})) << "after the pop";

  // A paused node stays in the tree and keeps its listener; only delivery stops.
  n->pause();
  EXPECT_EQ(tap(), Log{}) << "paused node";
  n->resume();
}

TEST_F(Engine_Events, ListenersOutsideTheStageOrDisabledGetNothing) {
  // Entered by hand but in no tree the frame draws.
  Node* loose = box(nullptr);
  loose->retain();
  // Makes the node count as running, which shows that having entered is not enough: it must also
  // be part of what is drawn.
  loose->onEnter();
  listenOn(loose, "loose");
  auto* off = touchListener("off");
  off->setEnabled(false);
  dispatcher()->addEventListenerWithSceneGraphPriority(off, box(scene_));
  listenOn(box(scene_), "on");
  EXPECT_EQ(tap(), (Log{"on:b0", "on:e0"}));
  // No parent will do this, so the test undoes its own onEnter and retain.
  loose->onExit();
  loose->release();
}

TEST_F(Engine_Events, ADisabledDispatcherDeliversNothingButKeepsTrackOfFingers) {
  listenOn(box(scene_), "n");
  dispatcher()->setEnabled(false);
  down();
  // The finger is counted down and up again though no listener is told, so the tap further down
  // starts with a clean finger 0.
  EXPECT_EQ(dispatcher()->touchesDown(), 1u);
  up();
  EXPECT_EQ(dispatcher()->touchesDown(), 0u);
  dispatcher()->setEnabled(true);
  EXPECT_EQ(log_, Log{});
  EXPECT_EQ(tap(), (Log{"n:b0", "n:e0"}));
}

// --- Changes from inside a handler ---

TEST_F(Engine_Events, HandlerMayRemoveItsNodeItsParentOrTheScene) {
  struct Case {
    const char* what;
    std::function<void(Node* self)> act;
    long nodesLeft;  // of the three made here; -1 when the scene goes
  };
  // Of parent, self and "below", removing self leaves two nodes; removing the parent takes self
  // along and leaves one.
  const std::vector<Case> cases = {
      {"own node with clean-up", [](Node* self) { self->removeFromParentAndCleanup(true); }, 2},
      // Without clean-up the node dies when the dispatcher lets go of it, taking its listeners.
      {"own node without clean-up", [](Node* self) { self->removeFromParentAndCleanup(false); }, 2},
      {"parent with clean-up", [](Node* self) { self->getParent()->removeFromParentAndCleanup(true); }, 1},
      {"replace the scene", [](Node*) { Director::getInstance()->replaceScene(Scene::create()); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    // Taken after the restart and before the boxes are made, so the differences cover this case's
    // nodes and listeners alone.
    const long nodesBefore = counters().liveNodes;
    const long listenersBefore = counters().liveListeners;
    Node* parent = box(scene_, 1);
    Node* self = box(parent);
    auto* l = EventListenerTouchOneByOne::create();
    Log* out = &log_;
    auto act = c.act;
    l->onTouchBegan = [out, act, self](Touch*, Event*) {
      act(self);
      // Still alive here: the dispatcher holds the node for the length of the call.
      out->push_back(self->isRunning() ? "running" : "stopped");
      return true;
    };
    l->onTouchEnded = [out](Touch*, Event*) { out->push_back("self:e"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, self);
    listenOn(self, "sibling");  // same node, later: removed with it, or paused by the exit
    listenOn(box(scene_, 0), "below");
    frame();  // drains the pool: from here only the tree holds the nodes
    log_.clear();
    down();
    up();
    const bool sceneGoes = c.nodesLeft < 0;
    // A replaced scene keeps running to the end of the frame, so its listeners still hear.
    const Log expected =
        sceneGoes ? Log{"running", "sibling:b0", "below:b0"} : Log{"stopped", "below:b0", "below:e0"};
    EXPECT_EQ(log_, expected);
    // Gives the pool another drain before the live objects are counted.
    frame();
    if (!sceneGoes) {
      EXPECT_EQ(tap(), (Log{"below:b0", "below:e0"}));
      EXPECT_EQ(counters().liveNodes, nodesBefore + c.nodesLeft);
      EXPECT_EQ(counters().liveListeners, listenersBefore + 1);  // only "below" hears on
    }
  }
}

TEST_F(Engine_Events, RemovalDuringDispatchStopsFurtherCallsAndAdditionsWaitForTheNextEvent) {
  Node* top = box(scene_, 2);
  Node* middle = box(scene_, 1);
  Node* low = box(scene_, 0);
  // Holds the listener over its removal inside the handler, where the dispatcher gives it up
  // before it is added again.
  RefPtr<EventListenerTouchOneByOne> lowListener(touchListener("low"));
  dispatcher()->addEventListenerWithSceneGraphPriority(lowListener.get(), low);
  bool first = true;
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&, middle](Touch*, Event*) {
    log_.push_back("top:b");
    // Confines the changes to the first press; later ones would register "added" and "fixed"
    // again.
    if (first) {
      first = false;
      middle->removeFromParentAndCleanup(true);              // a later node goes
      dispatcher()->removeEventListener(lowListener.get());  // a later listener goes...
      dispatcher()->addEventListenerWithSceneGraphPriority(lowListener.get(), low);  // ...and is back
      listenOn(scene_, "added");  // asked last, but not this time
      dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed"), 1);
    }
    return false;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, top);
  listenOn(middle, "middle");
  frame();

  EXPECT_EQ(tap(), Log{"top:b"});
  // The listeners added last time now take their places: "low" on its box, the scene itself
  // beneath its children, and the positive fixed priority last. "top" declines again and so gets
  // no end, and "middle" is gone.
  EXPECT_EQ(tap(), (Log{"top:b", "low:b0", "added:b0", "fixed:b0", "low:e0", "added:e0", "fixed:e0"}));
}

TEST_F(Engine_Events, HandlerMayRemoveEveryListener) {
  auto* l = EventListenerTouchOneByOne::create();
  // The running listener removes itself along with the rest and then claims the touch. That claim
  // must lead nowhere, so "ended" may not be logged on release.
  l->onTouchBegan = [](Touch*, Event*) {
    dispatcher()->removeAllEventListeners();
    return true;
  };
  l->onTouchEnded = [this](Touch*, Event*) { log_.push_back("ended"); };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, box(scene_, 1));
  listenOn(box(scene_, 0), "below");
  allAtOnceOn(scene_, "all");
  EXPECT_EQ(tap(), Log{});
  EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

TEST_F(Engine_Events, StopPropagationEndsTheEventForLaterListeners) {
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [](Touch*, Event* e) {
    e->stopPropagation();
    // Declines on purpose: the silence of the others then comes from stopPropagation() and not
    // from a swallowed claim.
    return false;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, box(scene_, 1));
  listenOn(box(scene_, 0), "below");
  allAtOnceOn(scene_, "all");
  down();
  EXPECT_EQ(log_, Log{});
}

// --- Keys and accelerometer ---

TEST_F(Engine_Events, KeysReachEveryActiveKeyboardListener) {
  EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
  // Both names stand for one value, so a press queued as Escape and a release queued as Back are
  // both logged with 6.
  EXPECT_EQ(KeyCode::Escape, KeyCode::Back);
  auto keys = [this](const std::string& name) {
    auto* k = EventListenerKeyboard::create();
    Log* out = &log_;
    k->onKeyPressed = [out, name](KeyCode c, Event*) {
      out->push_back(name + "+" + std::to_string(static_cast<int>(c)));
    };
    k->onKeyReleased = [out, name](KeyCode c, Event*) {
      out->push_back(name + "-" + std::to_string(static_cast<int>(c)));
    };
    return k;
  };
  Node* covered = box(scene_, 0);
  dispatcher()->addEventListenerWithSceneGraphPriority(keys("covered"), covered);
  // Covers the first scene. The frame has to run before getRunningScene() is asked, or the boxes
  // would go into the covered scene.
  Director::getInstance()->pushScene(Scene::create());
  frame();
  Scene* top = Director::getInstance()->getRunningScene();
  dispatcher()->addEventListenerWithSceneGraphPriority(keys("low"), box(top, 0));
  dispatcher()->addEventListenerWithSceneGraphPriority(keys("high"), box(top, 1));
  dispatcher()->addEventListenerWithFixedPriority(keys("fixed"), 5);

  dispatcher()->queueKey(KeyCode::Escape, true);
  dispatcher()->queueKey(KeyCode::Back, false);
  frame();
  // Keys are not claimed, so every active listener hears both phases, in the same order as for
  // touches: higher z first, positive fixed priority last.
  EXPECT_EQ(log_, (Log{"high+6", "low+6", "fixed+6", "high-6", "low-6", "fixed-6"}));
}

TEST_F(Engine_Events, AccelerometerReadingsReachEveryActiveListener) {
  std::vector<std::string> seen;
  auto reading = [&seen](const char* name) {
    return EventListenerAcceleration::create([&seen, name](Acceleration* a, Event*) {
      // The record is the name, x times ten and the timestamp: 0.5 and 3 give "fixed53".
      seen.push_back(std::string(name) + std::to_string(static_cast<int>(a->x * 10)) +
                     std::to_string(static_cast<int>(a->timestamp)));
      a->x = 99;  // must not reach the next listener
    });
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(reading("node"), box(scene_));
  // The negative priority puts this listener first although it is added second, so its change to x
  // happens before the node's listener reads. If it leaked through, the second record would be
  // "node9903".
  dispatcher()->addEventListenerWithFixedPriority(reading("fixed"), -1);
  Acceleration a;
  a.x = 0.5;
  a.timestamp = 3;
  dispatcher()->queueAcceleration(a);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"fixed53", "node53"}));
}

TEST_F(Engine_Events, InputArrivesInQueueOrderWithinAFrame) {
  auto* k = EventListenerKeyboard::create();
  k->onKeyPressed = [this](KeyCode, Event*) { log_.push_back("key"); };
  dispatcher()->addEventListenerWithSceneGraphPriority(k, scene_);
  listenOn(box(scene_), "t");
  // Touches and keys must share one order: were the kinds delivered separately, the key would come
  // before or after both touch phases and not between them.
  dispatcher()->queueTouchBegan(0, Vec2(1, 1));
  dispatcher()->queueKey(KeyCode::Enter, true);
  dispatcher()->queueTouchEnded(0, Vec2(1, 1));
  frame();
  EXPECT_EQ(log_, (Log{"t:b0", "key", "t:e0"}));
}

// --- Lifetimes ---

TEST_F(Engine_Events, ListenersDieWithTheirNodeAndTheCountReturns) {
  const long before = counters().liveListeners;
  Node* n = box(scene_);
  Node* child = box(n);
  listenOn(n, "n");
  listenOn(child, "child");
  dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed"), 1);
  frame();
  EXPECT_EQ(counters().liveListeners, before + 3);

  // The flag extends the removal to the child's listener. The fixed one has no node and stays,
  // hence one above the start.
  dispatcher()->removeEventListenersForTarget(n, true);
  frame();
  EXPECT_EQ(counters().liveListeners, before + 1);
  EXPECT_EQ(tap(), (Log{"fixed:b0", "fixed:e0"}));

  // The nodes themselves are still in the tree, so the child can be given a new listener, which
  // then goes when its parent is removed.
  listenOn(child, "again");
  n->removeFromParentAndCleanup(true);
  frame();
  EXPECT_EQ(counters().liveListeners, before + 1);
}

}  // namespace
