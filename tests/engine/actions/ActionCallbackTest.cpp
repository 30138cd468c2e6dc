// Call-backs into game code: what they receive, what they keep alive, and that a call-back which
// removes its node, its parent or the scene leaves nothing freed to be touched and nothing of
// the removed nodes to run later.
#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Counters.h"

namespace engine {
namespace {

using Engine_Actions = testing_actions::ActionsTest;

// Records into the test's variables, so that it can be observed after it dies.
struct Seen {
  int calls = 0;
  Node* node = nullptr;
  void* data = nullptr;
  bool destroyed = false;
};

class Receiver : public Ref {
 public:
  explicit Receiver(Seen* seen) : seen_(seen) {}
  ~Receiver() override { seen_->destroyed = true; }
  void onDone() { ++seen_->calls; }
  void onNode(Node* n) { seen_->node = n; }
  void onNodeData(Node* n, void* d) {
    seen_->node = n;
    seen_->data = d;
  }

 private:
  Seen* seen_;
};

class DerivedReceiver : public Receiver {
 public:
  using Receiver::Receiver;
};

TEST_F(Engine_Actions, MemberCallbacksGetTheNodeAndDataAndKeepTheirObjectAlive) {
  Seen seen;
  int data = 0;
  DerivedReceiver* r = new DerivedReceiver(&seen);
  // A member of a base class of the object's class.
  CallFunc* plain = CallFunc::create(r, &Receiver::onDone);
  ASSERT_NE(plain, nullptr);
  node->runAction(Sequence::create(plain, DelayTime::create(0.05f), CallFuncN::create(r, &Receiver::onNode),
                                   CallFuncND::create(r, &Receiver::onNodeData, &data), nullptr));
  EXPECT_EQ(r->getReferenceCount(), 4u);
  r->release();  // only the actions hold it now
  frames(1);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_FALSE(seen.destroyed);
  frames(2);
  EXPECT_EQ(seen.node, node);
  EXPECT_EQ(seen.data, &data);
  EXPECT_TRUE(seen.destroyed) << "the finished actions died and released it";
}

TEST_F(Engine_Actions, CallableCallbacksGetTheNodeAndData) {
  Node* seen = nullptr;
  void* seenData = nullptr;
  int plain = 0;
  int data = 0;
  node->runAction(Spawn::create(CallFunc::create([&] { ++plain; }),
                                CallFuncN::create([&](Node* n) { seen = n; }),
                                CallFuncND::create([&](Node*, void* d) { seenData = d; }, &data), nullptr));
  frames(1);
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(seen, node);
  EXPECT_EQ(seenData, &data);
}

// Each case removes something from inside a call-back in the actions step; the member after the
// call-back, the node's other action run after it, and a later sibling's action must not run.
enum class Removal { OwnNode, Parent, ReplaceScene, RemoveSelfAction };

void PrintTo(Removal r, std::ostream* os) {
  const char* names[] = {"OwnNode", "Parent", "ReplaceScene", "RemoveSelfAction"};
  *os << names[static_cast<int>(r)];
}

class Engine_ActionsRemoval : public testing_actions::ActionsTest,
                              public ::testing::WithParamInterface<Removal> {};

TEST_P(Engine_ActionsRemoval, CallbackRemovingItsNodeLeavesNothingToRun) {
  Node* parent = Node::create();
  Node* child = Node::create();
  scene->addChild(parent);
  parent->addChild(child);
  frames(1);
  long nodesBefore = counters().liveNodes;
  long actionsBefore = counters().runningActions;

  bool after = false;
  bool otherAction = false;
  bool parentAction = false;
  FiniteTimeAction* remove = nullptr;
  switch (GetParam()) {
    case Removal::OwnNode:
      remove = CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(true); });
      break;
    case Removal::Parent:
      remove = CallFuncN::create([](Node* n) { n->getParent()->removeFromParentAndCleanup(true); });
      break;
    case Removal::ReplaceScene:
      remove = CallFunc::create([] { Director::getInstance()->replaceScene(Scene::create()); });
      break;
    case Removal::RemoveSelfAction:
      remove = RemoveSelf::create(true);
      break;
  }
  // The replaced scene keeps running until the scene step, so there a delay separates the member.
  FiniteTimeAction* gap = DelayTime::create(GetParam() == Removal::ReplaceScene ? 0.05f : 0);
  child->runAction(Sequence::create(DelayTime::create(0.05f), remove, gap,
                                    CallFunc::create([&] { after = true; }), MoveBy::create(1, Vec2(1, 1)),
                                    nullptr));
  child->runAction(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { otherAction = true; }), nullptr));
  parent->runAction(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { parentAction = true; }), nullptr));
  EXPECT_EQ(counters().runningActions, actionsBefore + 3);

  frames(30);
  EXPECT_FALSE(after);
  EXPECT_FALSE(otherAction);
  switch (GetParam()) {
    case Removal::OwnNode:
    case Removal::RemoveSelfAction:
      EXPECT_TRUE(parentAction) << "the parent was not removed";
      EXPECT_EQ(counters().liveNodes, nodesBefore - 1);
      EXPECT_EQ(counters().runningActions, actionsBefore);
      break;
    case Removal::Parent:
      EXPECT_FALSE(parentAction);
      EXPECT_EQ(counters().liveNodes, nodesBefore - 2);
      EXPECT_EQ(counters().runningActions, actionsBefore);
      break;
    case Removal::ReplaceScene:
      EXPECT_FALSE(parentAction);
      EXPECT_NE(Director::getInstance()->getRunningScene(), scene);
      EXPECT_EQ(counters().runningActions, actionsBefore);
      // The old scene with its three nodes is gone; the new scene took its place.
      EXPECT_EQ(counters().liveNodes, nodesBefore - 4 + 1);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Engine_Actions, Engine_ActionsRemoval,
                         ::testing::Values(Removal::OwnNode, Removal::Parent, Removal::ReplaceScene,
                                           Removal::RemoveSelfAction),
                         [](const ::testing::TestParamInfo<Removal>& info) {
                           return ::testing::PrintToString(info.param);
                         });

TEST_F(Engine_Actions, RemoveSelfWithoutCleanupKeepsTheNodesOtherActions) {
  node->retain();
  node->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(false), nullptr));
  node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
  frames(3);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "no clean-up: the move waits";
  frames(10);
  // Frame 3 removed it before the move's turn: two steps taken, none since.
  EXPECT_NEAR(node->getPositionX(), 20, 1e-3) << "not running: not stepped";
  scene->addChild(node);
  node->release();
  frames(3);
  EXPECT_LT(node->getPositionX(), 60);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(Engine_Actions, CallbackStoppingAllActionsOfItsNodeEndsTheSequence) {
  int runs = 0;
  node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] {
                                                           ++runs;
                                                           node->stopAllActions();
                                                         }),
                                                         CallFunc::create([&] { runs += 100; }), nullptr)));
  frames(5);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
