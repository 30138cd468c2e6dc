// The desktop stand-in for the Java side: every QKJni method is there and logged, the answers the
// game relies on, a rewarded video that reports from its own thread, and the exit confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/QKAD.h"
#include "app/bridge/QKSharers.h"
#include "app/bridge/QKSpread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/host/Application.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/Device.h"
#include "engine/services/UserDefault.h"
#include "game/app/bridge/BridgeTestSupport.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kUnlock[] = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";

size_t unlocksPosted(engine::test::TestDriver& driver) {
  const std::vector<std::string>& posted = driver.notificationsPosted();
  return static_cast<size_t>(std::count(posted.begin(), posted.end(), kUnlock));
}

// Waits, without stepping the engine, until the video's thread is done.
bool waitUntilNotPlaying(const DesktopJavaSide& side, std::chrono::seconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (side.isVideoPlaying()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST_F(Game_Bridge, EveryQKJniMethodIsPresentAndLogsItsArguments) {
  GameSharedService::getGameInstance();  // made on the engine thread, as the launch does
  installDesktop("3.4.5", 0.01);         // nobody answers the exit question: the game goes on
  for (const qkjni_test::BridgeCall& row : qkjni_test::allBridgeCalls()) {
    SCOPED_TRACE(row.function);
    driver().clearLog();
    row.call();
    std::string expected = std::string("desktop Java side: QKJni.") + row.method + "(";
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
  EXPECT_FALSE(engine::JavaBridge::findStatic("com/tessel/velto/template/QKJni", "showAD", "(I)V"));
  EXPECT_FALSE(engine::JavaBridge::findStatic("com/tessel/velto/template/QKJni", "buyItem", "()V"));
  EXPECT_FALSE(engine::JavaBridge::findStatic("com/tessel/velto/template/Other", "showAD", "(Z)V"));
  EXPECT_TRUE(engine::JavaBridge::findStatic("com/tessel/velto/template/QKJni", "showAD", "(Z)V"));
}

// The video's thread reports through the exported native method, which only hands the unlock
// to the engine's next frame: nothing is posted until the engine steps.
TEST_F(Game_Bridge, ARewardedVideoReportsFromAnotherThreadAfterItsLength) {
  GameSharedService::getGameInstance();  // made on the engine thread, as the launch does
  DesktopJavaSide& side = installDesktop("1.0", 0.15);
  std::mutex noticeMutex;
  std::vector<std::string> notices;
  engine::Device::setNoticeHandler([&](const std::string& text) {
    std::lock_guard<std::mutex> lock(noticeMutex);
    notices.push_back(text);
  });
  driver().step(1);
  const size_t nodes = engine::Director::getInstance()->nodesInDrawOrder().size();
  const Clock::time_point start = Clock::now();
  QKAD::showRewardedVideo();
  EXPECT_TRUE(side.isVideoPlaying());
  QKAD::showRewardedVideo();  // one at a time: dropped
  EXPECT_TRUE(driver().logContains("a rewarded video is already playing"));

  EXPECT_EQ(engine::Director::getInstance()->nodesInDrawOrder().size(), nodes)
      << "the video shows outside the game's scenes";
  ASSERT_TRUE(waitUntilNotPlaying(side, std::chrono::seconds(10)));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
  {
    std::lock_guard<std::mutex> lock(noticeMutex);
    EXPECT_EQ(notices, (std::vector<std::string>{"rewarded video playing", ""}));
  }
  EXPECT_TRUE(driver().logContains("desktop Java side: rewarded video completed"));
  EXPECT_EQ(unlocksPosted(driver()), 0u);
  driver().step(1);
  EXPECT_EQ(unlocksPosted(driver()), 1u);

  // Once it has ended, the next request plays again.
  QKAD::showRewardedVideo();
  ASSERT_TRUE(waitUntilNotPlaying(side, std::chrono::seconds(10)));
  driver().step(2);
  EXPECT_EQ(unlocksPosted(driver()), 2u);
  engine::Device::setNoticeHandler(nullptr);
}

TEST_F(Game_Bridge, AVideoStillPlayingWhenTheSideGoesAwayNeverReports) {
  DesktopJavaSide& side = installDesktop();  // the real two seconds
  QKAD::showRewardedVideo();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(side.isVideoPlaying());

  const Clock::time_point before = Clock::now();
  removeDesktop();  // stops the video and waits for its thread
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
  driver().step(2);
  EXPECT_EQ(unlocksPosted(driver()), 0u);
  EXPECT_TRUE(driver().logContains("rewarded video stopped before its end"));
}

// The end of the engine session stops a playing video and waits for its thread, so no video
// thread reports into a session that is gone; a video asked for in the next session plays.
TEST_F(Game_Bridge, TheSessionsEndStopsAPlayingVideoAndJoinsItsThread) {
  DesktopJavaSide& side = installDesktop("1.0", 30.0);
  QKAD::showRewardedVideo();
  EXPECT_TRUE(side.isVideoPlaying());
  const Clock::time_point before = Clock::now();
  engine::Director::reset();
  EXPECT_FALSE(side.isVideoPlaying());
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
  EXPECT_TRUE(driver().logContains("rewarded video stopped before its end"));
  engine::Director::getInstance();
  QKAD::showRewardedVideo();
  EXPECT_TRUE(side.isVideoPlaying());
}

// The box's answer is injected where the window's Yes/No box would give it: no (also Escape or
// closing the box) keeps playing, and the question can be asked again; only yes ends the game.
TEST_F(Game_Bridge, TheExitQuestionEndsTheGameOnlyOnYes) {
  installDesktop();
  std::vector<std::string> asked;
  bool answer = false;
  engine::Device::setQuestionHandler([&](const std::string& message, const std::string& title) {
    asked.push_back(title + ": " + message);
    return answer;
  });
  showExitConfirmDlgJNI();
  showExitConfirmDlgJNI();
  EXPECT_EQ(asked, (std::vector<std::string>(2, "Exit: Do you want to leave the game?")));
  EXPECT_TRUE(driver().logContains("desktop Java side: exit answered no"));
  driver().step(2);
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());

  answer = true;
  showExitConfirmDlgJNI();
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
  engine::Device::setQuestionHandler(nullptr);
}

// The whole program's way out: the game on the engine's host, Escape on the title, yes to the
// question. The run ends there, and what the game stored without flushing is on disk.
TEST_F(Game_Bridge, YesToTheExitQuestionEndsTheHostRunWithTheStoreOnDisk) {
  installDesktop();
  engine::Device::setQuestionHandler([](const std::string&, const std::string&) { return true; });
  engine::Director* director = engine::Director::getInstance();
  engine::Node* presser = engine::Node::create();
  presser->retain();
  unsigned long pressedAt = 0;
  director->getScheduler()->schedule(
      [&](float) {
        engine::UserDefault::getInstance()->setIntegerForKey("CURRENT_PERSON_INDEX", 2);
        pressedAt = director->getTotalFrames();
        director->getEventDispatcher()->queueKey(engine::KeyCode::Back, true);
        director->getEventDispatcher()->queueKey(engine::KeyCode::Back, false);
      },
      presser, "escape", 0, 0, 2.0f, false);
  int code = -1;
  unsigned long frames = 0;
  {
    GameApplication game;
    char program[] = "spa", null[] = "--null", framesFlag[] = "--frames", many[] = "1000";
    char* argv[] = {program, null, framesFlag, many};
    std::string error;
    const engine::HostOptions options = engine::parseHostOptions(4, argv, &error);
    ASSERT_EQ(error, "");
    engine::Node* counter = engine::Node::create();
    counter->retain();
    director->getScheduler()->schedule([&](float) { frames = director->getTotalFrames(); }, counter, "count",
                                       0, engine::Node::kRepeatForever, 0, false);
    code = engine::Host().run(*engine::Application::getInstance(), options);
    counter->release();
  }
  presser->release();
  engine::Device::setQuestionHandler(nullptr);
  EXPECT_EQ(code, 0);
  ASSERT_GT(pressedAt, 0u);
  EXPECT_TRUE(driver().logContains("desktop Java side: exit answered yes"));
  EXPECT_LT(frames, 1000u) << "the question's yes ended the run";
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("CURRENT_PERSON_INDEX"), 2);
}

TEST_F(Game_Bridge, TheShareSheetLogsThePicturesPath) {
  installDesktop();
  QKSharers::showNativeShareUI("", "/tmp/w/screen.png");
  EXPECT_TRUE(driver().logContains("QKJni.showNativeShareUI(\"\", \"/tmp/w/screen.png\")"));
}

}  // namespace
