// The facades QKAD, QKSharers and QKSpread: which Java calls each operation makes (seen in the
// recording journal), what they answer, and the operations that never reach the Java side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "BridgeTestSupport.h"
#include "app/bridge/QKAD.h"
#include "app/bridge/QKSharers.h"
#include "app/bridge/QKSpread.h"

namespace {

using engine::JavaValue;
using Journal = std::vector<std::string>;

// `expected` is the whole journal of `run`, in order, so an extra, missing or reordered Java call
// fails the case as much as a wrong argument does.
struct FacadeCase {
  const char* operation;
  std::function<void()> run;
  Journal expected;
};

// The expected lines are written as the recording side prints them: name, bracketed arguments,
// texts in quotes. Facade and Java names often differ, for example showRewardedVideo ends in
// loadRewardedVideo and moveAdToBottom in moveAdDown, so a wrongly wired facade is caught by its
// line.
TEST_F(Game_Bridge, EachOperationMakesItsJavaCall) {
  const std::vector<FacadeCase> cases = {
      {"QKAD::showStickee", [] { QKAD::showStickee(false, 2); }, {"showMCAdStickee(false, 2)"}},
      {"QKAD::showInmobi", [] { QKAD::showInmobi(); }, {"showInmobi(true)"}},
      {"QKAD::loadAD", [] { QKAD::loadAD(); }, {"loadAD()"}},
      {"QKAD::removeAD", [] { QKAD::removeAD(); }, {"removeAD()"}},
      {"QKAD::showAD",
       [] {
         // Both flags run in one case, which shows that the argument is passed on and not fixed.
         QKAD::showAD(true);
         QKAD::showAD(false);
       },
       {"showAD(true)", "showAD(false)"}},
      {"QKAD::showRewardedVideo", [] { QKAD::showRewardedVideo(); }, {"loadRewardedVideo()"}},
      {"QKAD::showUnityAds", [] { QKAD::showUnityAds(); }, {"showUnityAds()"}},
      {"QKAD::showInterstritial", [] { QKAD::showInterstritial(); }, {"showADInterstritial()"}},
      {"QKAD::moveAdToTop", [] { QKAD::moveAdToTop(); }, {"moveAdTop()"}},
      {"QKAD::moveAdToBottom", [] { QKAD::moveAdToBottom(); }, {"moveAdDown()"}},
      {"QKAD::logFlurryEvent", [] { QKAD::logFlurryEvent("Hall"); }, {"logFlurryEvent(\"Hall\")"}},
      {"QKAD::logFlurryTimedEvent",
       [] { QKAD::logFlurryTimedEvent("Mini"); },
       {"logFlurryTimedEvent(\"Mini\")"}},
      {"QKAD::endFlurryTimedEvent",
       [] { QKAD::endFlurryTimedEvent("Mini"); },
       {"endFlurryTimedEvent(\"Mini\")"}},
      {"QKSharers::showNativeShareUI",
       [] { QKSharers::showNativeShareUI("", "/w/screen.png"); },
       {"showNativeShareUI(\"\", \"/w/screen.png\")"}},
      {"QKSharers::saveToAlbumWithFile",
       [] { QKSharers::saveToAlbumWithFile("/w/a.png"); },
       {"saveToAlbumWithFile(\"/w/a.png\")"}},
      {"QKSharers::shareByEmailWithFile",
       [] { QKSharers::shareByEmailWithFile("/w/a.png"); },
       {"shareByEmailWithFile(\"/w/a.png\")"}},
      {"QKSharers::showPickPhotoWindow", [] { QKSharers::showPickPhotoWindow(); }, {"showPickPhotoWindow()"}},
      {"QKSharers::showLoadingIndicator",
       [] { QKSharers::showLoadingIndicator(); },
       {"showLoadingIndicator()"}},
      {"QKSharers::hideLoadingIndicator",
       [] { QKSharers::hideLoadingIndicator(); },
       {"hideLoadingIndicator()"}},
      {"QKSpread::showMoreApp", [] { QKSpread::showMoreApp(); }, {"showMoreApp()"}},
      {"QKSpread::loadChartBoost",
       [] {
         // Either flag value gives the same call without arguments, so the flag does not reach the
         // Java side.
         QKSpread::loadChartBoost(false);
         QKSpread::loadChartBoost(true);
       },
       {"loadChartBoost()", "loadChartBoost()"}},
      {"QKSpread::openZyphrUrl", [] { QKSpread::openZyphrUrl(); }, {"openZyphrUrl()"}},
      {"QKSpread::addToScreen", [] { QKSpread::addToScreen(); }, {"addToScreen()"}},
      {"QKSpread::showChargingBoostAlert",
       [] { QKSpread::showChargingBoostAlert(); },
       {"showChargingBoostAlert()"}},
      {"QKSpread::showPrivacyPolicy", [] { QKSpread::showPrivacyPolicy(); }, {"showPrivacyPolicy()"}},
      {"QKSpread::loadRewardRequest", [] { QKSpread::loadRewardRequest("r"); }, {"loadRewardRequest(\"r\")"}},
      {"QKSpread::cancleRewardRequest", [] { QKSpread::cancleRewardRequest(); }, {"cancleRewardRequest()"}},
      {"QKSpread::cancelLocalNotification",
       [] { QKSpread::cancelLocalNotification(4); },
       {"cancelLocalNotification(4)"}},
      // The facade's text becomes the second Java text; the first stays empty; its last int is dropped.
      {"QKSpread::setLocalNotification",
       [] { QKSpread::setLocalNotification("Hi", 5, 59.9, 0); },
       {"setLocalNotification(5, \"\", \"Hi\", 59)"}},
      {"QKSpread::cancelBonusNotification",
       [] { QKSpread::cancelBonusNotification(); },
       {"cancelLocalNotification(1)", "cancelLocalNotification(2)", "cancelLocalNotification(3)"}},
  };
  for (const FacadeCase& c : cases) {
    SCOPED_TRACE(c.operation);
    // journalOf clears the journal for each case, so the cases do not depend on their order.
    // EXPECT rather than ASSERT lets the remaining cases run after a failure.
    EXPECT_EQ(journalOf(c.run), c.expected);
  }
}

// The values scripted here all differ from the false or empty text that an unscripted query gives,
// so a facade that dropped its answer would fail.
TEST_F(Game_Bridge, QueriesPassTheJavaAnswersOn) {
  driver().java().answer("isCacheRewardedVideo", JavaValue(true));
  driver().java().answer("shouldShowReward", JavaValue(true));
  driver().java().answer("isChargingBoostOpen", JavaValue(true));
  driver().java().answer("getAppVersion", JavaValue("2.0.3"));
  driver().java().answer("getAlbumPath", JavaValue("/sdcard/Pictures"));
  // The answer is worked out from the argument. Asking for one matching and one other bundle id
  // then proves both that the id arrives and that the result is not a constant.
  driver().java().answer("isAppInstalled", [](const engine::JavaArgs& args) {
    return JavaValue(args.at(0).asString() == "com.maker.spa2");
  });

  EXPECT_TRUE(QKAD::isCacheRewardedVideo());
  EXPECT_TRUE(QKSpread::shouldShowReward());
  EXPECT_TRUE(QKSpread::isChargingBoostOpen());
  EXPECT_EQ(QKSpread::getAppVersion(), "2.0.3");
  EXPECT_EQ(QKSpread::getAlbumPath(), "/sdcard/Pictures");
  EXPECT_TRUE(QKSpread::isAppInstalled("com.maker.spa2"));
  EXPECT_FALSE(QKSpread::isAppInstalled("com.maker.other"));
}

TEST_F(Game_Bridge, WithoutTheJavaSideQueriesAnswerFalseOrEmpty) {
  // From here the Java methods count as absent. The two answers scripted next are there to prove
  // that absence wins over a script.
  driver().java().setDefaultPresent(false);
  driver().java().answer("isCacheRewardedVideo", JavaValue(true));
  driver().java().answer("getAppVersion", JavaValue("2.0.3"));
  EXPECT_FALSE(QKAD::isCacheRewardedVideo());
  EXPECT_FALSE(QKSpread::isAppInstalled("com.maker.spa2"));
  EXPECT_FALSE(QKSpread::shouldShowReward());
  EXPECT_FALSE(QKSpread::isChargingBoostOpen());
  EXPECT_EQ(QKSpread::getAppVersion(), "");
  EXPECT_EQ(QKSpread::getAlbumPath(), "");
  // Operations without a result must also return quietly. With the Java side present, this one
  // line would make six calls: three cancels and three sets.
  QKSpread::scheduleBonusNotification(3600);
  QKAD::showAD(true);
  // The journal was not cleared in this test, so this covers the queries above as well: a call to
  // an absent method is not recorded.
  EXPECT_TRUE(driver().java().calls().empty());
}

TEST_F(Game_Bridge, OperationsThatStayOnTheNativeSideMakeNoJavaCall) {
  const Journal none;
  // All these operations share one journal, so a failure prints the stray call itself. The null
  // path and the null data with length 0 must be accepted without a crash.
  EXPECT_EQ(journalOf([] {
              QKAD::cacheInterstritial();
              QKSpread::saveStartGameFlurryEvent();
              QKSpread::saveDrawEvent();
              QKSpread::schedulePrincessNotification();
              QKSpread::cancelPrincessNotification();
              QKSpread::showRewardDownloadView1();
              QKSpread::showRewardDownloadView4();
              QKSpread::showRewardDownloadView8();
              QKSharers::hideActivity();
              QKSharers::pictureDidSave(1);
              QKSharers::showActivity("wait");
              QKSharers::shareToTwitterWithFile("/w/a.png");
              QKSharers::shareToFaceBookWithFile(nullptr);
              QKSharers::photoIsPickedWithPath("/w/a.png");
              QKSharers::photoIsPickedWithData(nullptr, 0);
            }),
            none);
  // Nothing is scripted, and an unscripted Java query would say false, so these `true` answers do
  // not come from the recording side's default.
  EXPECT_TRUE(QKAD::hasMoreApps());
  EXPECT_TRUE(QKSharers::isSupportNativeShare());
}

TEST_F(Game_Bridge, OpenUrlOnlyLogsAroundItsNativeCall) {
  EXPECT_EQ(journalOf([] { QKSpread::openUrl("a", "b", "c", "d", "e"); }), Journal());
  // A copy, so that both searches and the position arithmetic below use iterators of one and the
  // same vector.
  const std::vector<std::string> lines = driver().logLines();
  const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find(">>>>>>openRewardUrl1") != l.npos;
  });
  const auto second = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find(">>>>>>openRewardUrl2") != l.npos;
  });
  // The end iterator is not the position of a line, so both markers must be found before their
  // order means anything.
  ASSERT_NE(first, lines.end());
  ASSERT_NE(second, lines.end());
  // The positions are counted from the start of the log: a marker 1 at index 4 must come before a
  // marker 2 at index 5 or later.
  EXPECT_LT(first - lines.begin(), second - lines.begin());
}

// The old notifications with ids 1 to 3 are all cancelled before the first new one is set. A
// cancel placed after its set would remove the notification just scheduled.
TEST_F(Game_Bridge, BonusNotificationsAreCancelledThenSetOneDayApart) {
  // The quotes belong to the journal's way of writing texts, not to the message itself.
  const std::string msg = "\"Your Daily Bonus is ready! Get it Now!\"";
  // Each id is 86400 seconds after the one before: 3600, then 3600 + 86400 = 90000, then 3600 +
  // 172800 = 176400.
  EXPECT_EQ(journalOf([] { QKSpread::scheduleBonusNotification(3600); }),
            (Journal{"cancelLocalNotification(1)", "cancelLocalNotification(2)", "cancelLocalNotification(3)",
                     "setLocalNotification(1, \"\", " + msg + ", 3600)",
                     "setLocalNotification(2, \"\", " + msg + ", 90000)",
                     "setLocalNotification(3, \"\", " + msg + ", 176400)"}));
  const auto calls = driver().java().callsTo("setLocalNotification");
  ASSERT_EQ(calls.size(), 3u);
  // The journal lines do not show signatures, so this is checked on the recorded call.
  EXPECT_EQ(calls[2].signature, "(ILjava/lang/String;Ljava/lang/String;I)V");
}

// Converting a double to int is undefined in C++ when the value is NaN or out of range, so the
// facade has to deal with such delays before any cast. This test fixes what each of them becomes.
TEST_F(Game_Bridge, NotificationDelaysAreTruncatedAndKeptInRange) {
  struct DelayCase {
    double delay;
    int sent;
  };
  // Truncation goes toward zero, so -1.7 gives -1 where rounding down would give -2. Values beyond
  // either end stop at that end: 1e12 becomes 2147483647. NaN compares false with both limits, so
  // a range check alone would let it through, and it must come out as 0.
  const DelayCase cases[] = {
      {59.9, 59},
      {0.0, 0},
      {-1.7, -1},
      {1e12, std::numeric_limits<int>::max()},
      {-1e12, std::numeric_limits<int>::min()},
      {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.delay);
    // Without this the calls of earlier cases would still be counted, and the size check below
    // would fail from the second case on.
    driver().java().clearJournal();
    QKSpread::setLocalNotification("x", 5, c.delay, 0);
    const auto calls = driver().java().callsTo("setLocalNotification");
    ASSERT_EQ(calls.size(), 1u);
    // The delay is the fourth Java argument, after the id and the two texts.
    EXPECT_EQ(calls[0].args.at(3), JavaValue(c.sent));
  }

  // A start near the int limit must not wrap to a past time for the later days.
  driver().java().clearJournal();
  // The start is 2147483637, only 10 below the limit. It must be sent unchanged, while adding
  // 86400 or 172800 would overflow an int, so both later days are held at 2147483647.
  QKSpread::scheduleBonusNotification(std::numeric_limits<int>::max() - 10);
  const auto calls = driver().java().callsTo("setLocalNotification");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].args.at(3), JavaValue(std::numeric_limits<int>::max() - 10));
  EXPECT_EQ(calls[1].args.at(3), JavaValue(std::numeric_limits<int>::max()));
  EXPECT_EQ(calls[2].args.at(3), JavaValue(std::numeric_limits<int>::max()));
}

}  // namespace
