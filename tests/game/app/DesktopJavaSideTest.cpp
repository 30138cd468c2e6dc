// The desktop stand-in for the Java side: every QKJni method is there and logged, the answers the
// game relies on, a rewarded video that reports from its own thread, and the exit confirmation.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "BridgeTestSupport.h"
#include "app/bridge/QKAD.h"
#include "app/bridge/QKSharers.h"
#include "app/bridge/QKSpread.h"
#include "engine/scene/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for one report from another thread.
struct Completion {
  // Guards the three fields below, which the reporting thread writes and the test thread reads.
  std::mutex mutex;
  std::condition_variable done;
  int count = 0;
  std::thread::id thread;
  Clock::time_point at;

  // The callback holds a bare pointer to this object, so the object must outlive every thread that
  // may still call it. Tests that start a video therefore remove the desktop side before their
  // Completion is destroyed.
  std::function<void()> hook() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex);
      ++count;
      thread = std::this_thread::get_id();
      at = Clock::now();
      done.notify_all();
    };
  }
  // Counts reports since construction, not since the last wait: the second report is awaited with
  // n = 2. Testing the count under the lock means a report that came before the call is not missed
  // and a spurious wake-up is ignored. Returns false when the limit passes first.
  bool waitFor(int n, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex);
    return done.wait_for(lock, limit, [&] { return count >= n; });
  }
};

TEST_F(Game_Bridge, EveryQKJniMethodIsPresentAndLogsItsArguments) {
  DesktopJavaSide& side = installDesktop("3.4.5", 0.01);
  // Both callbacks are set so that going through all the rows has no side effect: the video's
  // report is swallowed, and the answer no keeps the director running, as the last check confirms.
  side.onVideoCompleted = [] {};
  side.confirmExit = [] { return false; };
  for (const qkjni_test::BridgeCall& row : qkjni_test::allBridgeCalls()) {
    SCOPED_TRACE(row.function);
    // Cleared for each row, so that a match can only come from this row's call.
    driver().clearLog();
    row.call();
    std::string expected = std::string("desktop Java side: QKJni.") + row.method + "(";
    // Arguments are joined with a comma and a space. The closing bracket is added in the check
    // below, so a logged call with an extra argument does not match.
    for (size_t i = 0; i < row.args.size(); ++i) expected += (i ? ", " : "") + row.args[i].toString();
    EXPECT_TRUE(driver().logContains(expected + ")")) << expected;
  }
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(Game_Bridge, AnswersTheQueriesTheGameReliesOn) {
  installDesktop("3.4.5");
  EXPECT_EQ(QKSpread::getAppVersion(), "3.4.5");
  EXPECT_TRUE(QKAD::isCacheRewardedVideo());
  EXPECT_FALSE(QKSpread::isAppInstalled("com.maker.other"));
  EXPECT_FALSE(QKSpread::shouldShowReward());
  EXPECT_EQ(QKSpread::getAlbumPath(), "");

  installDesktop();  // the default version
  EXPECT_EQ(QKSpread::getAppVersion(), "1.0");
}

TEST_F(Game_Bridge, RefusesWhatQKJniDoesNotHave) {
  installDesktop();
  // The signature is part of the lookup: showAD taking an int (I) is refused, while the same name
  // taking a boolean (Z) is found in the last check. That last one also shows that the refusals do
  // not come from a lookup that always fails.
  EXPECT_FALSE(engine::JavaBridge::findStatic("com/tessel/velto/template/QKJni", "showAD", "(I)V"));
  EXPECT_FALSE(engine::JavaBridge::findStatic("com/tessel/velto/template/QKJni", "buyItem", "()V"));
  EXPECT_FALSE(engine::JavaBridge::findStatic("com/tessel/velto/template/Other", "showAD", "(Z)V"));
  EXPECT_TRUE(engine::JavaBridge::findStatic("com/tessel/velto/template/QKJni", "showAD", "(Z)V"));
}

TEST_F(Game_Bridge, ARewardedVideoReportsFromAnotherThreadAfterItsLength) {
  // The second argument is the video's length in seconds, 0.15 here, which is the 150 ms checked
  // below.
  DesktopJavaSide& side = installDesktop("1.0", 0.15);
  Completion completion;
  side.onVideoCompleted = completion.hook();

  const Clock::time_point start = Clock::now();
  QKAD::showRewardedVideo();
  EXPECT_TRUE(side.isVideoPlaying());
  QKAD::showRewardedVideo();  // one at a time: dropped
  EXPECT_TRUE(driver().logContains("a rewarded video is already playing"));

  ASSERT_TRUE(completion.waitFor(1, std::chrono::seconds(10)));
  EXPECT_NE(completion.thread, std::this_thread::get_id());
  // Only a lower bound is checked, since a busy machine may deliver the report late.
  EXPECT_GE(completion.at - start, std::chrono::milliseconds(150));

  // Once it has ended, the next request plays again.
  while (side.isVideoPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  QKAD::showRewardedVideo();
  ASSERT_TRUE(completion.waitFor(2, std::chrono::seconds(10)));
  // Longer than the 150 ms video, so a surplus report from the dropped request would have time to
  // arrive and raise the count above 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  removeDesktop();  // before `completion` goes away
  std::lock_guard<std::mutex> lock(completion.mutex);
  EXPECT_EQ(completion.count, 2);
}

TEST_F(Game_Bridge, AVideoStillPlayingWhenTheSideGoesAwayNeverReports) {
  DesktopJavaSide& side = installDesktop();  // the real two seconds
  Completion completion;
  side.onVideoCompleted = completion.hook();
  QKAD::showRewardedVideo();
  // 300 ms is well inside the two seconds, so the video is still running when the side is removed.
  EXPECT_FALSE(completion.waitFor(1, std::chrono::milliseconds(300)));  // still playing

  const Clock::time_point before = Clock::now();
  removeDesktop();  // stops the video and waits for its thread
  // About 1.7 s of the video remain at this point; returning in under a second shows that the
  // removal cuts it short instead of waiting for its end.
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
  std::lock_guard<std::mutex> lock(completion.mutex);
  EXPECT_EQ(completion.count, 0);
}

TEST_F(Game_Bridge, TheExitConfirmationEndsTheGameOnlyOnYes) {
  DesktopJavaSide& side = installDesktop();
  int asked = 0;
  side.confirmExit = [&] {
    ++asked;
    return false;
  };
  showExitConfirmDlgJNI();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(driver().logContains("message box: Exit"));
  // The question was asked and answered no, so the director must still be running before the
  // second half tries yes.
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());

  side.confirmExit = nullptr;  // unset answers yes
  showExitConfirmDlgJNI();
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(Game_Bridge, TheShareSheetLogsThePicturesPath) {
  installDesktop();
  // The empty first argument must still show up in the log, as a pair of quotes.
  QKSharers::showNativeShareUI("", "/tmp/w/screen.png");
  EXPECT_TRUE(driver().logContains("QKJni.showNativeShareUI(\"\", \"/tmp/w/screen.png\")"));
}

}  // namespace
