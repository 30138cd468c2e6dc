/*
 * Drives the notification centre through its shared instance: a test registers observers under a
 * target, a name and an optional sender, posts, then compares what was heard, in order. Watcher
 * handlers report through the global gCalls, which the fixture points at its own calls_; lambdas
 * push into calls_ directly, so both kinds land in one list. Tests that post more than once clear
 * the list in between. Watchers unregister themselves when destroyed, so those living on a test's
 * stack need no clean-up by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/NotificationCenter.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

std::vector<std::string>* gCalls = nullptr;  // what observers saw, in order

class Watcher : public Ref {
 public:
  explicit Watcher(std::string id) : id_(std::move(id)) {}
  // Asks for the instance afresh instead of keeping a pointer, because one test destroys the
  // centre while its watchers are still alive.
  ~Watcher() override { NotificationCenter::getInstance()->removeAllObservers(this); }
  void onThing(Ref* object) {
    gCalls->push_back(id_);
    // A plain pointer without a retain, so it does not disturb the reference count checked later
    // and is good only while the sender lives.
    lastObject = object;
  }
  void onOther(Ref*) { gCalls->push_back(id_ + "-other"); }
  Ref* lastObject = nullptr;

 private:
  std::string id_;
};

class Payload : public Ref {};

class Engine_Notifications : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Fetched once per test; after destroyInstance this pointer must not be used again.
    nc_ = NotificationCenter::getInstance();
    gCalls = &calls_;
  }
  void TearDown() override {
    // calls_ dies with the fixture object, so the global must not go on pointing at it.
    gCalls = nullptr;
    EngineTest::TearDown();
  }
  NotificationCenter* nc_ = nullptr;
  std::vector<std::string> calls_;
};

TEST_F(Engine_Notifications, ObserversRunInRegistrationOrderWithTheObject) {
  engine::RefPtr<Watcher> a(new Watcher("a")), b(new Watcher("b")), c(new Watcher("c"));
  a->release(), b->release(), c->release();  // RefPtr holds the only reference
  Payload* object = new Payload();
  // b goes in before a, so the expected order "b", "a" can come neither from the ids nor from the
  // order of creation.
  nc_->addObserver(b.get(), &Watcher::onThing, "thing");
  nc_->addObserver(a.get(), &Watcher::onThing, "thing");
  nc_->addObserver(
      c.get(), [&](Ref* o) { calls_.push_back(o == object ? "fn-with-object" : "fn"); }, "thing");
  nc_->addObserver(a.get(), &Watcher::onOther, "other");
  nc_->postNotification("thing", object);
  EXPECT_EQ(calls_, (std::vector<std::string>{"b", "a", "fn-with-object"}));
  EXPECT_EQ(a->lastObject, object);
  calls_.clear();
  nc_->postNotification("other");
  nc_->postNotification("nobody listens");
  EXPECT_EQ(calls_, (std::vector<std::string>{"a-other"}));
  // The journal records each post, also the one that reached nobody.
  EXPECT_EQ(nc_->postedNames(), (std::vector<std::string>{"thing", "other", "nobody listens"}));
  nc_->clearJournal();
  EXPECT_TRUE(nc_->postedNames().empty());
  // Back at the count that new gave it: the centre holds no reference to a sender once the post is
  // over.
  EXPECT_EQ(object->getReferenceCount(), 1u);
  object->release();
}

// A game running for hours posts without end: the journal keeps a window of the latest names.
TEST_F(Engine_Notifications, TheJournalKeepsABoundedWindowOfTheLatestNames) {
  // The extra 3 keeps the last post off a whole multiple of the window, so the size is checked
  // part way between trims.
  const std::size_t posts = 5 * engine::kJournalWindow + 3;
  for (std::size_t i = 0; i < posts; ++i) nc_->postNotification("tick " + std::to_string(i));
  const std::vector<std::string>& names = nc_->postedNames();
  EXPECT_GE(names.size(), engine::kJournalWindow);
  EXPECT_LT(names.size(), 2 * engine::kJournalWindow);
  EXPECT_EQ(names.back(), "tick " + std::to_string(posts - 1));
  // With 10 posts and 4 names kept, the front must be "tick 6" and the back "tick 9".
  EXPECT_EQ(names.front(), "tick " + std::to_string(posts - names.size()));  // in order, none skipped
}

TEST_F(Engine_Notifications, TheSameTargetAndNameIsKeptOnceTheFirstWins) {
  Watcher a("a");
  nc_->addObserver(&a, &Watcher::onThing, "thing");
  nc_->addObserver(&a, &Watcher::onOther, "thing");  // ignored
  nc_->addObserver(
      &a, [&](Ref*) { calls_.push_back("fn"); }, "thing");  // ignored too
  nc_->addObserver(&a, &Watcher::onOther, "other");
  nc_->postNotification("thing");
  EXPECT_EQ(calls_, std::vector<std::string>{"a"});
  // One entry for "thing" and one for "other"; the two ignored registrations left nothing to
  // count.
  EXPECT_EQ(nc_->removeAllObservers(&a), 2);
  EXPECT_EQ(nc_->removeAllObservers(&a), 0);
  nc_->addObserver(&a, &Watcher::onOther, "thing");  // free again after removal
  nc_->removeObserver(&a, "other");                  // not there: harmless
  calls_.clear();
  nc_->postNotification("thing");
  EXPECT_EQ(calls_, std::vector<std::string>{"a-other"});
}

TEST_F(Engine_Notifications, TheSenderFilterPicksWhoHears) {
  Payload p, q;
  Watcher any("any"), onlyP("onlyP"), onlyQ("onlyQ");
  nc_->addObserver(&any, &Watcher::onThing, "thing", nullptr);
  nc_->addObserver(&onlyP, &Watcher::onThing, "thing", &p);
  // p and q have the same type, so only the object's identity can tell them apart. A post without
  // a sender reaches the unfiltered observer alone.
  nc_->addObserver(&onlyQ, &Watcher::onThing, "thing", &q);
  struct Case {
    Ref* object;
    std::vector<std::string> heard;
  } cases[] = {
      {&p, {"any", "onlyP"}},
      {&q, {"any", "onlyQ"}},
      {nullptr, {"any"}},
  };
  for (const Case& c : cases) {
    calls_.clear();
    nc_->postNotification("thing", c.object);
    EXPECT_EQ(calls_, c.heard);
  }
}

TEST_F(Engine_Notifications, ChangesDuringAPostAreSafe) {
  Watcher first("first"), second("second"), third("third"), late("late");
  nc_->addObserver(
      &first,
      [&](Ref*) {
        calls_.push_back("first");
        // The handler goes on using its captures after this removal, so the running function has
        // to outlive its own registration.
        nc_->removeObserver(&first, "thing");                 // itself
        nc_->removeObserver(&second, "thing");                // one not yet called
        nc_->addObserver(&late, &Watcher::onThing, "thing");  // waits for the next post
      },
      "thing");
  nc_->addObserver(&second, &Watcher::onThing, "thing");
  nc_->addObserver(&third, &Watcher::onThing, "thing");
  nc_->postNotification("thing");
  // Removal counts at once, even for an observer registered when the post began, while an addition
  // waits. The second post then finds third, with late behind it.
  EXPECT_EQ(calls_, (std::vector<std::string>{"first", "third"}));
  calls_.clear();
  nc_->postNotification("thing");
  EXPECT_EQ(calls_, (std::vector<std::string>{"third", "late"}));
}

TEST_F(Engine_Notifications, AHandlerMayPostAgainAndDestroyTheCentre) {
  Watcher a("a"), b("b");
  nc_->addObserver(
      &a,
      [&](Ref*) {
        calls_.push_back("outer");
        nc_->postNotification("inner");
        NotificationCenter::destroyInstance();  // the running post still finishes
      },
      "outer");
  nc_->addObserver(&b, &Watcher::onThing, "outer");
  nc_->addObserver(&b, &Watcher::onThing, "inner");
  nc_->postNotification("outer");
  // The outer handler logs "outer", its nested post gives the first "b", and the outer post,
  // resumed after the centre was destroyed, gives the second.
  EXPECT_EQ(calls_, (std::vector<std::string>{"outer", "b", "b"}));
  NotificationCenter* fresh = NotificationCenter::getInstance();
  EXPECT_EQ(fresh->observerCount(), 0u);
  EXPECT_TRUE(fresh->postedNames().empty());
}

// The handler drops the last outside reference to its own target; the centre's retain keeps it
// alive until the call returns, then its destructor unregisters it and the post goes on.
TEST_F(Engine_Notifications, AHandlerThatReleasesItsOwnTarget) {
  struct SelfReleasing : Watcher {
    SelfReleasing(bool* inCall, bool* diedInCall)
        : Watcher("self"), inCall_(inCall), diedInCall_(diedInCall) {}
    // Runs before the Watcher part is destroyed and notes whether the handler was still on the
    // stack at that moment.
    ~SelfReleasing() override { *diedInCall_ = *inCall_; }
    void onThing(Ref*) {
      *inCall_ = true;
      release();
      gCalls->push_back("self");  // still alive here
      *inCall_ = false;
    }
    bool* inCall_;
    bool* diedInCall_;
  };
  // diedInCall starts true, so the later EXPECT_FALSE also proves that the destructor ran at all.
  bool inCall = false, diedInCall = true;
  auto* self = new SelfReleasing(&inCall, &diedInCall);
  Watcher after("after");
  nc_->addObserver(self, &SelfReleasing::onThing, "thing");
  nc_->addObserver(self, &Watcher::onOther, "other");  // a base class handler on a derived target
  nc_->addObserver(&after, &Watcher::onThing, "thing");
  nc_->postNotification("thing");
  EXPECT_FALSE(diedInCall);
  EXPECT_EQ(calls_, (std::vector<std::string>{"self", "after"}));
  // The object is gone by now; self serves only as a key and must not be dereferenced.
  EXPECT_FALSE(nc_->hasObserver(self, "thing"));
  // Only after's entry is left: self's "other" registration went too, though that name was never
  // posted.
  EXPECT_EQ(nc_->observerCount(), 1u);
}

TEST_F(Engine_Notifications, ObserversWithoutAHandlerAreRefused) {
  services_test::LogCapture log;
  Watcher a("a");
  // The cast picks the member handler overload. This call and the next two each lack something to
  // call, a handler or an object to call it on, and each logs one line.
  nc_->addObserver(&a, static_cast<engine::SEL_CallFuncO>(nullptr), "thing");
  nc_->addObserver(static_cast<Watcher*>(nullptr), &Watcher::onThing, "thing");
  nc_->addObserver(&a, std::function<void(Ref*)>(), "thing");
  EXPECT_EQ(nc_->observerCount(), 0u);
  EXPECT_EQ(log.lines().size(), 3u);
  // A function needs no target to run on, so null is a valid key here. No destructor will
  // unregister it, hence the removal by hand below.
  nc_->addObserver(
      nullptr, [&](Ref*) { calls_.push_back("fn"); }, "thing");  // fine: keyed by null
  nc_->postNotification("thing");
  EXPECT_EQ(calls_, std::vector<std::string>{"fn"});
  nc_->removeObserver(nullptr, "thing");
  EXPECT_EQ(nc_->observerCount(), 0u);
}

}  // namespace
