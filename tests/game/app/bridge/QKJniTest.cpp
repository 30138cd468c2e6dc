// The bridge functions against the recording Java side: names, signatures, argument order and
// values, answers passed back, a missing Java side, and null texts from the game.
#include <gtest/gtest.h>

#include "BridgeTestSupport.h"
#include "app/bridge/QKJni.h"

namespace {

using engine::JavaType;
using engine::JavaValue;
using qkjni_test::allBridgeCalls;
using qkjni_test::BridgeCall;

// Each row is checked in full: class path, method name, signature, arguments and the value that
// comes back.
TEST_F(Game_Bridge, EveryBridgeFunctionCallsItsJavaMethodAndPassesTheAnswerBack) {
  const std::vector<BridgeCall> table = allBridgeCalls();
  // A row lost from the table would otherwise go unnoticed, since the loop would simply check
  // fewer functions.
  ASSERT_EQ(table.size(), 41u);
  for (const BridgeCall& row : table) {
    SCOPED_TRACE(row.function);
    driver().java().clearJournal();
    // Scripts are kept apart from the journal. Dropping both means that a row can only get the
    // answer scripted for it.
    driver().java().clearAnswers();
    // Void rows stay unscripted; for them the last check compares one Void value with another.
    if (row.answer.type() != JavaType::Void) driver().java().answer(row.method, row.answer);

    const JavaValue got = row.call();

    const std::vector<engine::JavaCall> calls = driver().java().calls();
    // Must stop the row here if it fails, because calls[0] does not exist when nothing was
    // recorded.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].classPath, "com/tessel/velto/template/QKJni");
    EXPECT_EQ(calls[0].method, row.method);
    EXPECT_EQ(calls[0].signature, row.signature);
    EXPECT_EQ(calls[0].args, row.args);
    EXPECT_EQ(got, row.answer);
  }
}

TEST_F(Game_Bridge, QueriesAnswerFalseOrEmptyWhenTheJavaSideSaysSo) {
  // Unscripted: the Java side's own zero comes back, not a stale or invented value.
  EXPECT_FALSE(isCacheRewardedVideoJNI());
  EXPECT_FALSE(isAppInstalledJNI("com.maker.other"));
  EXPECT_EQ(getAppVersionJNI(), "");
  // A scripted empty text must give the same result as no script at all, which the line above
  // covers for another text query.
  driver().java().answer("getAlbumPath", [](const engine::JavaArgs&) { return JavaValue(""); });
  EXPECT_EQ(getAlbumPathJNI(), "");
  driver().java().answer("isAppInstalled", [](const engine::JavaArgs& args) {
    return JavaValue(args.at(0).asString() == "com.maker.a");
  });
  EXPECT_TRUE(isAppInstalledJNI("com.maker.a"));
  EXPECT_FALSE(isAppInstalledJNI("com.maker.b"));
}

TEST_F(Game_Bridge, AMissingJavaSideMakesEveryFunctionDoNothingAndAnswerZero) {
  driver().java().setDefaultPresent(false);
  for (const BridgeCall& row : allBridgeCalls()) {
    SCOPED_TRACE(row.function);
    // Scripted answers must not leak through a method that is not there.
    if (row.answer.type() != JavaType::Void) driver().java().answer(row.method, row.answer);
    const JavaValue got = row.call();
    // The expected zero follows the row's type: Void for functions without a result, false for the
    // boolean queries and an empty text for the text ones.
    EXPECT_EQ(got, JavaValue::zero(row.answer.type()));
  }
  EXPECT_TRUE(driver().java().calls().empty());
  EXPECT_TRUE(driver().logContains("showAD"));  // the lookup says what it missed
}

TEST_F(Game_Bridge, AMethodMissingOnlyByNameOrSignatureIsLookedUpAgainNextTime) {
  driver().java().setPresent("getAppVersion", false);
  driver().java().answer("getAppVersion", JavaValue("3.0"));
  // The answer "3.0" is already scripted, so the empty text comes from the method being absent.
  EXPECT_EQ(getAppVersionJNI(), "");
  showADJNI(true);  // the others are still there
  EXPECT_EQ(driver().java().journal(), std::vector<std::string>{"showAD(true)"});

  driver().java().setPresent("getAppVersion", true);
  // Nothing was scripted again in between, so getting "3.0" now proves that the earlier miss was
  // not remembered.
  EXPECT_EQ(getAppVersionJNI(), "3.0");

  // A Java side whose method has another signature is as good as missing.
  driver().java().setPresent(kQKJniClassPath, "showAD", "(Z)V", false);
  driver().java().clearJournal();
  // The same function succeeded earlier in this test, so its earlier lookup must not hide that the
  // method has since gone.
  showADJNI(false);
  EXPECT_TRUE(driver().java().calls().empty());
}

TEST_F(Game_Bridge, NullTextsFromTheGameAreSentAsEmptyTexts) {
  saveToAlbumWithFileJNI(nullptr);
  shareByEmailWithFileJNI(nullptr);
  showNativeShareUIJNI(nullptr, nullptr);
  // The Java side receives the same line for an empty text and for null, so it cannot tell them
  // apart.
  showNativeShareUIJNI("", nullptr);
  loadRewardRequestJNI(nullptr);
  logFlurryTimedEventJNI(nullptr);
  logFlurryEventJNI(nullptr);
  endFlurryTimedEventJNI(nullptr);
  setLocalNotificationJNI(1, nullptr, nullptr, 5);
  driver().java().answer("isAppInstalled", JavaValue(true));
  // A null bundle id does not cut the query short: it is still asked, and its scripted answer
  // comes back.
  EXPECT_TRUE(isAppInstalledJNI(nullptr));
  // Has no entry in the expected list: it must survive four nulls and add no Java call.
  openRewardUrlJNI(nullptr, nullptr, nullptr, nullptr);

  const std::vector<std::string> expected = {
      "saveToAlbumWithFile(\"\")",     "shareByEmailWithFile(\"\")", "showNativeShareUI(\"\", \"\")",
      "showNativeShareUI(\"\", \"\")", "loadRewardRequest(\"\")",    "logFlurryTimedEvent(\"\")",
      "logFlurryEvent(\"\")",          "endFlurryTimedEvent(\"\")",  "setLocalNotification(1, \"\", \"\", 5)",
      "isAppInstalled(\"\")",
  };
  EXPECT_EQ(driver().java().journal(), expected);
  EXPECT_TRUE(driver().logContains("QKJni.logFlurryEvent: null text sent as an empty text"));
}

TEST_F(Game_Bridge, TextsCrossTheBridgeUnchanged) {
  // Holds a four-byte UTF-8 character, quotes and percent signs. A text wrongly used as a format
  // string would be altered at "%s".
  const std::string text = "Spa \xF0\x9F\x92\x85 \"quoted\" %s 100%";
  logFlurryEventJNI(text.c_str());
  const std::vector<engine::JavaCall> calls = driver().java().calls();
  ASSERT_EQ(calls.size(), 1u);
  // Compared through the argument and not through the journal line, which puts quotes of its own
  // around a text.
  EXPECT_EQ(calls[0].args.at(0).asString(), text);
}

}  // namespace
