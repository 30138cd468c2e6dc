// Reference counting, the pool, the retaining containers and the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefContainers.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

// Checks that references are given up at the right moment: an object that bumps a counter as it
// dies goes through the autorelease pool and the retaining containers, and the counter is read
// after each step. The counter belongs to the test and so outlives the objects that point at it. A
// node is followed by its reference count instead, and the log is tested by swapping in a sink
// that records lines.
struct Counted : Ref {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

TEST(Engine_Base, PoolReleasesWhatNobodyRetained) {
  int deaths = 0;
  auto* kept = new Counted(&deaths);
  auto* dropped = new Counted(&deaths);
  kept->autorelease();
  dropped->autorelease();
  // This second reference carries the object through the drain, which gives up one for each
  // autorelease.
  kept->retain();
  AutoreleasePool::instance().drain();
  EXPECT_EQ(deaths, 1);
  kept->release();
  EXPECT_EQ(deaths, 2);
}

TEST(Engine_Base, RetainingContainersKeepMembersAliveUntilTheyLeave) {
  int deaths = 0;
  {
    RefVector<Counted> array;
    RefMap<std::string, Counted> dict;
    auto* a = new Counted(&deaths);
    auto* b = new Counted(&deaths);
    array.pushBack(a);
    dict.insert("b", b);
    // Gives up the reference from new, so that the containers are the only owners.
    a->release();
    b->release();
    EXPECT_EQ(deaths, 0);
    RefVector<Counted> copy = array;
    array.eraseObject(a);
    EXPECT_EQ(deaths, 0) << "the copy still holds it";
    copy.clear();
    EXPECT_EQ(deaths, 1);
    auto* c = new Counted(&deaths);
    dict.insert("b", c);  // replaces: the old member goes
    c->release();
    EXPECT_EQ(deaths, 2);
    array.pushBack(nullptr);
    EXPECT_TRUE(array.empty());
  }
  // The last death is c, which dict held until the scope closed.
  EXPECT_EQ(deaths, 3);
}

TEST(Engine_Base, NodeInAnArraySurvivesRemovalFromTheTree) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  RefVector<Node> held;
  held.pushBack(child);
  parent->removeChild(child, true);
  Director::reset();  // drains the pool: only the array holds the child now
  EXPECT_EQ(held.at(0)->getReferenceCount(), 1u);
  EXPECT_EQ(held.at(0)->getParent(), nullptr);
  held.clear();
  Director::reset();
}

TEST(Engine_Base, LogTakesDataAsArgumentsAndAssertionsGoOn) {
  std::vector<std::pair<LogLevel, std::string>> lines;
  LogSink old = setLogSink([&](LogLevel level, const std::string& s) { lines.emplace_back(level, s); });
  setLogEcho(false);
  log("HTTP Status Code: %ld, tag = %s", 404L, "%s%n");
  bool after = false;
  ENGINE_ASSERT(1 == 2, "sizes differ");
  after = true;
  // Restored before the checks: a failing ASSERT returns at once, and the sink refers to the local
  // vector.
  setLogSink(old);
  setLogEcho(true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].second, "HTTP Status Code: 404, tag = %s%n");
  EXPECT_EQ(lines[1].first, LogLevel::Error);
  EXPECT_NE(lines[1].second.find("sizes differ"), std::string::npos);
  EXPECT_NE(lines[1].second.find("function:TestBody line:"), std::string::npos);
  EXPECT_TRUE(after);
}

}  // namespace
