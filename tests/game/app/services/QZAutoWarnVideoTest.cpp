// The video banner: deferred show and removal on the notification node, one banner at a time,
// slide timing, the play button through the Java side, touches reaching the scene below, and
// requests arriving from another thread while frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/services/QZAutoWarnVideo.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/testing/TouchCounter.h"
#include "engine/widgets/Menu.h"
#include "state/GameSharedService.h"

namespace {

using engine::test::TouchCounter;

// Each test asks the banner singleton to show or remove itself, then steps frames by hand, because
// a request takes effect only when a later frame runs it. The bar is looked up in the node tree by
// its picture, so the checks see what is really attached, and hasBanner is compared with that.
// Analytics events and video requests are read back from the recorded Java journal. The singleton
// can carry state from one test to the next, so requests, flags and slides must be followed
// through in order, and SetUp checks that no banner is left over.
constexpr const char* kBar = "awv/bar.png";
// A full slide is stepped as 1 + 24 + 1 = 26 frames: one that runs the deferred request, the slide
// itself and one spare.
constexpr int kSlideFrames = 24;  // 0.4 s at 60 frames per second

// Only whole lines match, so a journal entry with other arguments is not counted.
int count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& s : lines) n += s == line ? 1 : 0;
  return n;
}

class Game_VideoBanner : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Nothing of an earlier session's banner or pending requests may be left.
    EXPECT_FALSE(banner()->hasBanner());
    // This node is never entered, so adding a child to it does not start that child.
    root_ = engine::Node::create();
    engine::Director::getInstance()->setNotificationNode(root_);
    // The banner depends on this second registration: clearing it alone is enough to stop a build,
    // even though the director still holds the node.
    GameSharedService::getGameInstance()->setNotificationRootNode(root_);
    engine::Scene* scene = engine::Scene::create();
    // Counts the touches that get past the banner; zero means the banner swallowed them.
    below_ = TouchCounter::create();
    scene->addChild(below_);
    driver().runScene(scene);
  }

  static QZAutoWarnVideo* banner() { return QZAutoWarnVideo::getInstance(); }
  // Null while no bar is attached, so barWidth() may only be called with a banner up.
  engine::Node* bar() { return driver().findByPicture(kBar); }
  std::size_t bars() { return driver().findAllByPicture(kBar).size(); }
  float winWidth() { return engine::Director::getInstance()->getWinSize().width; }
  float barWidth() { return bar()->getContentSize().width; }
  // Rebuilds the journal's text for the call, quotes included, because count() compares whole
  // lines.
  int flurry(const std::string& event) {
    return count(driver().java().journal(), "logFlurryEvent(\"" + event + "\")");
  }
  int videoRequests() { return count(driver().java().journal(), "loadRewardedVideo()"); }
  // Show, build at the next frame and let the bar come to rest.
  void showAndSettle() {
    // A failed assertion here leaves only this helper; the calling test carries on.
    banner()->showWarnVideo();
    driver().step(1 + kSlideFrames + 1);
    ASSERT_NE(bar(), nullptr);
  }
  void removeAndFinish() {
    // The first frame runs the removal, the next 24 slide the bar out, and the last leaves room
    // for the detaching.
    banner()->removeWarn();
    driver().step(1 + kSlideFrames + 1);
  }
  // The picture is a child of the menu item, so the tappable node is its parent. The picture must
  // exist, as the lookup is dereferenced at once.
  engine::Node* playItem() { return driver().findByPicture("awv/f1.png")->getParent(); }
  engine::Node* closeItem() { return driver().findByPicture("awv/x1.png")->getParent(); }

  engine::Node* root_ = nullptr;
  TouchCounter* below_ = nullptr;
};

TEST_F(Game_VideoBanner, TwoShowsBeforeTheNextFrameBuildOneBannerEnteredOnTheNotificationNode) {
  banner()->showWarnVideo();
  // Both requests are queued before either has built anything, so the second must notice the first
  // one's banner when it runs, not when it is made.
  banner()->showWarnVideo();
  // Never inside the call, and it still counts as absent until built.
  EXPECT_EQ(bar(), nullptr);
  EXPECT_FALSE(banner()->hasBanner());
  driver().step();
  EXPECT_EQ(bars(), 1u);
  EXPECT_TRUE(banner()->hasBanner());
  EXPECT_EQ(flurry("DisplayAutoVideoButton"), 1);

  engine::Node* holder = bar()->getParent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->getParent(), root_);
  EXPECT_EQ(holder->getLocalZOrder(), 1);
  // Since the root is not running, the holder runs only if it was entered explicitly. Without
  // that, the slide would not advance.
  EXPECT_FALSE(root_->isRunning());
  EXPECT_TRUE(holder->isRunning());
  EXPECT_TRUE(bar()->isRunning());
  // The whole subtree is walked, because one node with a lower global order could be drawn beneath
  // the scene even if the holder is on top.
  holder->walkInDrawOrder([](engine::Node* n) { EXPECT_EQ(n->getGlobalZOrder(), FLT_MAX); });

  // A few more frames would reveal a second build that was merely late.
  driver().step(5);
  EXPECT_EQ(bars(), 1u);
  EXPECT_EQ(flurry("DisplayAutoVideoButton"), 1);
  // Left shown with a removal pending: the next test must start without either.
  banner()->removeWarn();
}

TEST_F(Game_VideoBanner, ShowWhileSlidingInShownOrSlidingOutDoesNothing) {
  struct Case {
    const char* phase;
    int framesAfterShow;
    bool removing;
  };
  // Frames are counted from the one that builds the bar. Of a 24-frame slide, 10 is midway and 40
  // is 16 frames past its end.
  const Case cases[] = {{"building frame", 0, false},
                        {"sliding in", 10, false},
                        {"shown", 40, false},
                        {"sliding out", 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    banner()->showWarnVideo();
    driver().step(1 + c.framesAfterShow);
    if (c.removing) {
      banner()->removeWarn();
      // One frame runs the removal and four move the bar, so it is still attached when the next
      // show arrives.
      driver().step(5);
    }
    ASSERT_EQ(bars(), 1u);
    engine::Node* first = bar();
    banner()->showWarnVideo();
    driver().step(3);
    EXPECT_EQ(bars(), 1u);
    // Comparing pointers tells an untouched bar from one that was taken down and rebuilt, which
    // the count alone would not show.
    EXPECT_EQ(bar(), first);
    EXPECT_TRUE(banner()->hasBanner());
    removeAndFinish();
    // Another slide's length, so that a bar brought back by the ignored show would be seen here
    // and not spill into the next case.
    driver().step(kSlideFrames);
    ASSERT_EQ(bars(), 0u);
  }
  // Four cases with two shows each log 4 events, not 8: an ignored show is not reported.
  EXPECT_EQ(flurry("DisplayAutoVideoButton"), 4);
}

TEST_F(Game_VideoBanner, RemoveWithoutABannerDoesNothingAndAPendingShowStillSlidesIn) {
  banner()->removeWarn();
  driver().step(3);
  EXPECT_EQ(bars(), 0u);

  // The banner is built by the deferred show itself, so this removal finds none.
  banner()->showWarnVideo();
  // The show is still queued and no banner exists yet, so this call has nothing to remove and does
  // not cancel the show.
  banner()->removeWarn();
  driver().step();
  ASSERT_EQ(bars(), 1u);
  const float start = bar()->getPositionX();
  driver().step(kSlideFrames + 1);
  ASSERT_EQ(bars(), 1u);
  // Had the removal taken hold, the bar would now be off to the right or gone; instead it rests at
  // the window's edge.
  EXPECT_FLOAT_EQ(bar()->getPositionX(), winWidth());
  EXPECT_LT(bar()->getPositionX(), start);
}

TEST_F(Game_VideoBanner, ManuallyClosedFlagStopsTheDeferredShow) {
  EXPECT_FALSE(banner()->getManuallyCloseWarn());
  banner()->setManuallyCloseWarn(true);
  banner()->showWarnVideo();
  driver().step(3);
  EXPECT_EQ(bars(), 0u);
  // The event belongs to a banner that is really built, so a blocked show must not log it.
  EXPECT_EQ(flurry("DisplayAutoVideoButton"), 0);
  // Clearing the flag and asking again is enough; the blocked request leaves nothing behind that
  // stops the next one.
  banner()->setManuallyCloseWarn(false);
  banner()->showWarnVideo();
  driver().step();
  EXPECT_EQ(bars(), 1u);
}

TEST_F(Game_VideoBanner, WithoutANotificationNodeNothingIsBuiltAndALaterShowStillWorks) {
  GameSharedService::getGameInstance()->setNotificationRootNode(nullptr);
  banner()->showWarnVideo();
  driver().step(3);
  EXPECT_EQ(bars(), 0u);
  EXPECT_FALSE(banner()->hasBanner());
  EXPECT_TRUE(driver().logContains("no notification node"));
  EXPECT_EQ(flurry("DisplayAutoVideoButton"), 0);

  // The failed attempt must not leave the banner marked as pending or present, or this second show
  // would be ignored.
  GameSharedService::getGameInstance()->setNotificationRootNode(root_);
  banner()->showWarnVideo();
  driver().step();
  EXPECT_EQ(bars(), 1u);
}

TEST_F(Game_VideoBanner, SlidesInFromTheRightEdgeAndOutAgainInPointFourSeconds) {
  banner()->showWarnVideo();
  driver().step();
  ASSERT_NE(bar(), nullptr);
  const float w = winWidth();
  const float bw = barWidth();
  const float h = engine::Director::getInstance()->getWinSize().height;
  // With the anchor on the right edge, x is where the bar's right side lies. For a window 640 wide
  // and a bar 200 wide, it starts at x = 840, with its left side at 640 just out of view, and
  // rests at x = 640.
  EXPECT_EQ(bar()->getAnchorPoint(), engine::Vec2(1, 0.5f));
  EXPECT_FLOAT_EQ(bar()->getPositionX(), w + bw);
  EXPECT_FLOAT_EQ(bar()->getPositionY(), h / 2);

  // After 22 of the 24 frames the bar must still be moving; the 3 frames that follow make 25 and
  // must have brought it to rest.
  driver().step(kSlideFrames - 2);
  EXPECT_GT(bar()->getPositionX(), w);
  EXPECT_LT(bar()->getPositionX(), w + bw);
  driver().step(3);
  EXPECT_FLOAT_EQ(bar()->getPositionX(), w);
  EXPECT_FLOAT_EQ(bar()->getPositionY(), h / 2);
  driver().step(60);
  EXPECT_FLOAT_EQ(bar()->getPositionX(), w);

  banner()->removeWarn();
  // This frame only starts the removal, so the bar is still attached.
  driver().step();
  ASSERT_NE(bar(), nullptr);
  driver().step(kSlideFrames - 2);
  ASSERT_NE(bar(), nullptr);
  EXPECT_GT(bar()->getPositionX(), w);
  // The banner counts as present until the slide out has ended, which is why a show during that
  // time is ignored.
  EXPECT_TRUE(banner()->hasBanner());
  driver().step(3);
  EXPECT_EQ(bar(), nullptr);
  EXPECT_FALSE(banner()->hasBanner());
  // The holder must go along with the bar, or empty nodes would pile up on the root.
  EXPECT_TRUE(root_->getChildren().empty());
}

TEST_F(Game_VideoBanner, PartsSitInTheBarWhereTheLayoutPutsThem) {
  showAndSettle();
  const engine::Size bs = bar()->getContentSize();
  engine::Node* playMenu = playItem()->getParent();
  engine::Node* overlay = driver().findByPicture("awv/bar1.png");
  engine::Node* closeMenu = closeItem()->getParent();
  ASSERT_NE(overlay, nullptr);
  struct Case {
    const char* what;
    engine::Node* node;
    engine::Vec2 position;
    bool visible;
  };
  // Positions are measured from the bar's lower left corner; the play menu sits 24 units right of
  // the middle.
  const Case cases[] = {{"play menu", playMenu, engine::Vec2(bs.width / 2 + 24, bs.height / 2), true},
                        {"blinking overlay", overlay, engine::Vec2(0, 0), true},
                        {"close menu", closeMenu, engine::Vec2(142, 127), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.node->getParent(), bar());
    EXPECT_FLOAT_EQ(c.node->getPositionX(), c.position.x);
    EXPECT_FLOAT_EQ(c.node->getPositionY(), c.position.y);
    EXPECT_EQ(c.node->isVisible(), c.visible);
  }
  EXPECT_EQ(overlay->getAnchorPoint(), engine::Vec2(0, 0));
  // The overlay is added after the play button, the close menu last.
  const std::vector<engine::Node*>& order = bar()->getChildren();
  // Child order decides which part is drawn on top here, so the overlay covers the play button
  // without being a touch target itself.
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], playMenu);
  EXPECT_EQ(order[1], overlay);
  EXPECT_EQ(order[2], closeMenu);
}

TEST_F(Game_VideoBanner, PlayButtonAsksForAVideoOnEveryPressAndTheBannerStays) {
  showAndSettle();
  engine::Node* first = bar();
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE(press);
    driver().tap(playItem());
    driver().step();
    // The journal is never cleared, so the totals must equal the number of presses so far.
    EXPECT_EQ(flurry("ClickAutoVideoButton"), press);
    EXPECT_EQ(videoRequests(), press);
  }
  driver().step(60);
  EXPECT_EQ(bar(), first);
  EXPECT_EQ(below_->began, 0);
}

TEST_F(Game_VideoBanner, TouchesOutsideThePlayButtonReachTheSceneBelow) {
  showAndSettle();
  // The close menu is there but hidden, so it takes no touch.
  engine::Node* closeMenu = closeItem()->getParent();
  // Being a real menu, it would take touches if it were visible; hiding it is what lets them
  // through.
  ASSERT_NE(dynamic_cast<engine::Menu*>(closeMenu), nullptr);
  EXPECT_FALSE(closeMenu->isVisible());

  const engine::Rect box = bar()->getBoundingBox();
  const engine::Vec2 points[] = {
      driver().worldCenter(closeItem()),                   // the hidden close button
      engine::Vec2(box.getMinX() + 5, box.getMinY() + 5),  // bar and blinking overlay, off the button
      engine::Vec2(box.getMinX() + 5, box.getMaxY() - 5),
      engine::Vec2(box.getMinX() - 100, box.getMidY()),  // beside the bar
      engine::Vec2(40, 40),                              // far from it
  };
  int expected = 0;
  for (const engine::Vec2& p : points) {
    driver().tap(p);
    driver().step();
    // Each tap must add exactly one, which catches a swallowed touch as well as one delivered
    // twice.
    EXPECT_EQ(below_->began, ++expected) << p.x << "," << p.y;
  }
  EXPECT_EQ(flurry("ClickAutoVideoCloseButton"), 0);
  EXPECT_EQ(videoRequests(), 0);
  EXPECT_TRUE(banner()->hasBanner());

  driver().tap(playItem());
  driver().step();
  // The play button swallows its touch, so the count stays at 5 from the five points above.
  EXPECT_EQ(below_->began, expected);
  EXPECT_EQ(videoRequests(), 1);
}

// Before the mend, the second removal ran another slide and removal on a bar the first took away.
TEST_F(Game_VideoBanner, RemoveDuringTheSlideOutIsIgnored) {
  showAndSettle();
  const float w = winWidth();
  const float bw = barWidth();
  banner()->removeWarn();
  driver().step(10);
  banner()->removeWarn();  // the banner node still exists: handed over, ignored when it runs
  banner()->removeWarn();
  // With the 10 frames before, this makes 22 since the first removal. The 3 below bring it to 25,
  // one to start and 24 to slide. A slide restarted at frame 10 would still be under way then.
  driver().step(kSlideFrames - 10 - 2);
  ASSERT_NE(bar(), nullptr);
  EXPECT_LT(bar()->getPositionX(), w + bw);
  driver().step(3);
  EXPECT_EQ(bar(), nullptr);
  EXPECT_FALSE(banner()->hasBanner());
  // Nothing keeps moving or calls back later.
  driver().step(2 * kSlideFrames);
  EXPECT_TRUE(root_->getChildren().empty());
  EXPECT_FALSE(banner()->hasBanner());
  // A removal pending while the first one finishes finds no bar either.
  showAndSettle();
  banner()->removeWarn();
  // One frame starts the removal and 23 slide, so the bar is one frame from the end when the next
  // removal is queued.
  driver().step(kSlideFrames);
  banner()->removeWarn();
  driver().step(3);
  EXPECT_EQ(bar(), nullptr);
}

TEST_F(Game_VideoBanner, AfterARemovalTheNextShowBuildsANewBanner) {
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    showAndSettle();
    EXPECT_FLOAT_EQ(bar()->getPositionX(), winWidth());
    EXPECT_EQ(bars(), 1u);
    removeAndFinish();
    EXPECT_EQ(bars(), 0u);
    EXPECT_TRUE(root_->getChildren().empty());
    EXPECT_EQ(flurry("DisplayAutoVideoButton"), round);
  }
}

TEST_F(Game_VideoBanner, RequestsFromAnotherThreadWhileFramesRun) {
  // One request from a foreign thread, handed to the engine thread's next frame.
  std::thread([] { QZAutoWarnVideo::getInstance()->showWarnVideo(); }).join();
  EXPECT_EQ(bars(), 0u);
  driver().step();
  EXPECT_EQ(bars(), 1u);
  std::thread([] { QZAutoWarnVideo::getInstance()->removeWarn(); }).join();
  driver().step(1 + kSlideFrames + 1);
  EXPECT_EQ(bars(), 0u);

  std::atomic<bool> done{false};
  // Pairs of shows and removals at sub-frame intervals land at arbitrary points of a slide. The
  // sleeps add up to at least 400 × 350 µs = 0.14 s.
  std::thread java([&done] {
    for (int i = 0; i < 400; ++i) {
      QZAutoWarnVideo* b = QZAutoWarnVideo::getInstance();
      b->showWarnVideo();
      b->showWarnVideo();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      b->removeWarn();
      b->removeWarn();
      std::this_thread::sleep_for(std::chrono::microseconds(150));
    }
    done = true;
  });
  int frames = 0;
  while (!done.load()) {
    driver().step();
    ++frames;
    ASSERT_LE(bars(), 1u) << "frame " << frames;
  }
  java.join();
  // The thread has ended, so one frame for the last requests and a full slide bring the banner to
  // a stable state.
  driver().step(1 + kSlideFrames + 1);
  EXPECT_LE(bars(), 1u);
  // Whether a banner survives depends on timing, so either result is accepted, but the flag, the
  // bar and the root's child count must agree.
  EXPECT_EQ(banner()->hasBanner(), bar() != nullptr);
  EXPECT_EQ(root_->getChildren().size(), bars());
  // Whatever the race left, the usual path still works.
  removeAndFinish();
  EXPECT_EQ(bars(), 0u);
  showAndSettle();
  EXPECT_EQ(bars(), 1u);
}

}  // namespace
