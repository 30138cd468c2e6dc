// The bridge tests' fixture and the table of every QKJni bridge function with the Java call it
// must make, shared by the bridge, facade and desktop Java side tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopJavaSide.h"
#include "app/bridge/QKJni.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"

// The recording Java side of the session, or the desktop one once a test installs it.
class Game_Bridge : public engine::test::EngineTest {
 protected:
  // The backend found at install time goes back first, then the fixture lets go of the desktop
  // side, and the base teardown runs last. With desktop_ null, because nothing was installed or
  // removeDesktop already ran, the backend is left alone.
  void TearDown() override {
    if (desktop_) engine::JavaBridge::setBackend(previous_);
    desktop_.reset();
    EngineTest::TearDown();
  }

  // The Java calls `operation` makes, as the recording journal writes them.
  std::vector<std::string> journalOf(const std::function<void()>& operation) {
    // Clearing first means the result holds only what `operation` did. Java calls made earlier in
    // the test are gone from the journal afterwards, so a test that needs them must read them
    // before.
    driver().java().clearJournal();
    operation();
    return driver().java().journal();
  }

  // The reference stays good until removeDesktop, another installDesktop or TearDown drops the
  // object. While it is installed, Java calls go to it and not to the recording side, so journalOf
  // has nothing new to show.
  DesktopJavaSide& installDesktop(std::string version = "1.0", double videoSeconds = 2.0) {
    // A second install must first put the recording side back. Otherwise previous_ would become
    // the first desktop side, and the recording one would not return at the end of the test.
    removeDesktop();
    desktop_ = std::make_shared<DesktopJavaSide>(std::move(version), videoSeconds);
    // setBackend hands back the backend it replaces, and that return value is what removeDesktop
    // and TearDown restore.
    previous_ = engine::JavaBridge::setBackend(desktop_);
    return *desktop_;
  }
  // Puts the recording side back and drops the desktop one (which waits for its video thread).
  void removeDesktop() {
    if (!desktop_) return;
    engine::JavaBridge::setBackend(previous_);
    desktop_.reset();
  }

 private:
  // Null means no desktop side is installed. TearDown and removeDesktop both use this as their
  // test for having something to undo.
  std::shared_ptr<DesktopJavaSide> desktop_;
  // Meaningful only while desktop_ is set, since it is the backend that the desktop side
  // displaced.
  std::shared_ptr<engine::JavaBackend> previous_;
};

namespace qkjni_test {

// One row drives a whole check. For isAppInstalledJNI the test scripts `true` for
// "isAppInstalled", runs `call`, then expects one Java call with the row's signature and
// {"com.maker.other"} as arguments, and `true` back. With the Java side missing, only the type of
// `answer` counts, because it selects the zero to expect.
struct BridgeCall {
  const char* function;
  std::function<engine::JavaValue()> call;  // the bridge function's answer (void: Void)
  // Not always the bridge name without its JNI ending: loadRewardVideoJNI must call
  // "loadRewardedVideo".
  const char* method;
  // A JNI type descriptor, with the parameters in brackets and the result after them: "(ZI)V"
  // takes a boolean and an int and returns void.
  const char* signature;
  engine::JavaArgs args;     // as the Java side must receive them
  // Its type decides whether the tests script an answer at all, so a function with a result needs
  // a value here that differs from zero. With false or an empty text, a lost answer would look the
  // same as one passed back.
  engine::JavaValue answer;  // scripted on the Java side (Void for calls without result)
};

// The table is built afresh on each call, and its rows hold no fixture state, so they run against
// whichever backend is installed. QKJniTest pins the row count at 41, so adding or removing a row
// means changing that number too. openRewardUrlJNI has no row because it leaves no Java call, as
// the null text test there shows.
inline std::vector<BridgeCall> allBridgeCalls() {
  using engine::JavaValue;
  const char* S = "(Ljava/lang/String;)V";
  // Adapts a void function to the row's type. The JavaValue() it returns is Void, equal to the
  // empty `answer` of such rows. The inner lambda copies the pointer f, because it outlives this
  // call's parameter.
  auto v = [](void (*f)()) {
    return [f] {
      f();
      return JavaValue();
    };
  };
  // The C++ bool is wrapped again as a Java value, so it can be compared with the scripted `true`
  // in both type and value.
  auto b = [](bool (*f)()) { return [f] { return JavaValue(f()); }; };
  auto t = [](std::string (*f)()) { return [f] { return JavaValue(f()); }; };
  return {
      {"showMCAdStickeeJNI",
       [] {
         showMCAdStickeeJNI(true, 2);
         return JavaValue();
       },
       "showMCAdStickee",
       "(ZI)V",
       {true, 2},
       {}},
      {"loadInmobiJNI", v(loadInmobiJNI), "loadInmobi", "()V", {}, {}},
      {"showInmobiJNI",
       [] {
         showInmobiJNI(false);
         return JavaValue();
       },
       "showInmobi",
       "(Z)V",
       {false},
       {}},
      {"loadADJNI", v(loadADJNI), "loadAD", "()V", {}, {}},
      {"removeADJNI", v(removeADJNI), "removeAD", "()V", {}, {}},
      {"showADJNI",
       [] {
         showADJNI(true);
         return JavaValue();
       },
       "showAD",
       "(Z)V",
       {true},
       {}},
      {"showMoreAppJNI", v(showMoreAppJNI), "showMoreApp", "()V", {}, {}},
      {"loadChartBoostJNI", v(loadChartBoostJNI), "loadChartBoost", "()V", {}, {}},
      {"showTJJNI", v(showTJJNI), "showTJ", "()V", {}, {}},
      {"isCacheRewardedVideoJNI", b(isCacheRewardedVideoJNI), "isCacheRewardedVideo", "()Z", {}, true},
      {"loadRewardVideoJNI", v(loadRewardVideoJNI), "loadRewardedVideo", "()V", {}, {}},
      {"showUnityAdsJNI", v(showUnityAdsJNI), "showUnityAds", "()V", {}, {}},
      {"canShareJNI", b(canShareJNI), "canShare", "()Z", {}, true},
      {"showPickPhotoWindowJNI", v(showPickPhotoWindowJNI), "showPickPhotoWindow", "()V", {}, {}},
      {"saveToAlbumWithFileJNI",
       [] {
         saveToAlbumWithFileJNI("/data/a.png");
         return JavaValue();
       },
       "saveToAlbumWithFile",
       S,
       {"/data/a.png"},
       {}},
      {"shareByEmailWithFileJNI",
       [] {
         shareByEmailWithFileJNI("/data/b.png");
         return JavaValue();
       },
       "shareByEmailWithFile",
       S,
       {"/data/b.png"},
       {}},
      {"showNativeShareUIJNI",
       [] {
         // Two different texts, so that swapping them on the way would show.
         showNativeShareUIJNI("look", "/w/screen.png");
         return JavaValue();
       },
       "showNativeShareUI",
       "(Ljava/lang/String;Ljava/lang/String;)V",
       {"look", "/w/screen.png"},
       {}},
      {"showExitConfirmDlgJNI", v(showExitConfirmDlgJNI), "showExitConfirmDlg", "()V", {}, {}},
      {"moveAdTopJNI", v(moveAdTopJNI), "moveAdTop", "()V", {}, {}},
      {"moveAdDownJNI", v(moveAdDownJNI), "moveAdDown", "()V", {}, {}},
      {"showLoadingIndicatorJNI", v(showLoadingIndicatorJNI), "showLoadingIndicator", "()V", {}, {}},
      {"hideLoadingIndicatorJNI", v(hideLoadingIndicatorJNI), "hideLoadingIndicator", "()V", {}, {}},
      {"openFullVersionURLJNI", v(openFullVersionURLJNI), "openFullVersionURL", "()V", {}, {}},
      {"shouldShowRewardJNI", b(shouldShowRewardJNI), "shouldShowReward", "()Z", {}, true},
      {"loadRewardRequestJNI",
       [] {
         loadRewardRequestJNI("offer-7");
         return JavaValue();
       },
       "loadRewardRequest",
       S,
       {"offer-7"},
       {}},
      {"cancleRewardRequestJNI", v(cancleRewardRequestJNI), "cancleRewardRequest", "()V", {}, {}},
      {"showADInterstritialJNI", v(showADInterstritialJNI), "showADInterstritial", "()V", {}, {}},
      {"openZyphrUrlJNI", v(openZyphrUrlJNI), "openZyphrUrl", "()V", {}, {}},
      {"addToScreenJNI", v(addToScreenJNI), "addToScreen", "()V", {}, {}},
      {"logFlurryTimedEventJNI",
       [] {
         logFlurryTimedEventJNI("MiniGames");
         return JavaValue();
       },
       "logFlurryTimedEvent",
       S,
       {"MiniGames"},
       {}},
      {"logFlurryEventJNI",
       [] {
         logFlurryEventJNI("Hall");
         return JavaValue();
       },
       "logFlurryEvent",
       S,
       {"Hall"},
       {}},
      {"endFlurryTimedEventJNI",
       [] {
         endFlurryTimedEventJNI("MiniGames");
         return JavaValue();
       },
       "endFlurryTimedEvent",
       S,
       {"MiniGames"},
       {}},
      {"setLocalNotificationJNI",
       [] {
         // All four values differ, so a mixed-up order shows, and the negative last one proves
         // that the sign survives.
         setLocalNotificationJNI(7, "title", "body", -3);
         return JavaValue();
       },
       "setLocalNotification",
       "(ILjava/lang/String;Ljava/lang/String;I)V",
       {7, "title", "body", -3},
       {}},
      {"cancelLocalNotificationJNI",
       [] {
         cancelLocalNotificationJNI(2);
         return JavaValue();
       },
       "cancelLocalNotification",
       "(I)V",
       {2},
       {}},
      {"cancelIssuedNotificationJNI",
       [] {
         cancelIssuedNotificationJNI(9);
         return JavaValue();
       },
       "cancelIssuedNotification",
       "(I)V",
       {9},
       {}},
      {"getAlbumPathJNI", t(getAlbumPathJNI), "getAlbumPath", "()Ljava/lang/String;", {}, "/sdcard/DCIM"},
      {"isChargingBoostOpenJNI", b(isChargingBoostOpenJNI), "isChargingBoostOpen", "()Z", {}, true},
      {"showChargingBoostAlertJNI", v(showChargingBoostAlertJNI), "showChargingBoostAlert", "()V", {}, {}},
      {"isAppInstalledJNI",
       [] { return JavaValue(isAppInstalledJNI("com.maker.other")); },
       "isAppInstalled",
       "(Ljava/lang/String;)Z",
       {"com.maker.other"},
       true},
      {"getAppVersionJNI", t(getAppVersionJNI), "getAppVersion", "()Ljava/lang/String;", {}, "4.2.1 ünï"},
      {"showPrivacyPolicyJNI", v(showPrivacyPolicyJNI), "showPrivacyPolicy", "()V", {}, {}},
  };
}

}  // namespace qkjni_test
