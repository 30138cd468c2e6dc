/*
 * Turns plain C++ calls into static Java calls through the engine's JavaBridge. Calls with a
 * common shape (no argument, one text, one int, a bool answer, a text answer) go through a shared
 * helper; the others look their method up themselves. Each signature string must agree with the
 * arguments passed beside it and with the Java declaration, so a change to one needs a change to
 * all three.
 */
#include "app/bridge/QKJni.h"

#include "engine/base/Log.h"
#include "engine/services/JavaBridge.h"

const char* const kQKJniClassPath = "com/tessel/velto/template/QKJni";

namespace {

// Looked up on every call: the Java side may appear or go away between calls.
engine::JavaMethod findMethod(const char* method, const char* signature) {
  // Name and signature must both match, since Java tells overloads apart by signature. The handle
  // of a method that was not found tests false, and the callers skip the call on that.
  return engine::JavaBridge::findStatic(kQKJniClassPath, method, signature);
}

const char* textOrEmpty(const char* method, const char* text) {
  // The result is the caller's own pointer or a literal, so nothing has to be freed, and it stays
  // valid as long as the caller's text does.
  if (text != nullptr) return text;
  engine::log("QKJni.%s: null text sent as an empty text", method);
  return "";
}

void callVoid(const char* method) {
  if (engine::JavaMethod m = findMethod(method, "()V")) m.call();
}

bool callBool(const char* method) {
  engine::JavaMethod m = findMethod(method, "()Z");
  // False stands for a Java answer of false and for a missing method alike; callers cannot tell
  // the two apart.
  return m ? m.callBool() : false;
}

void callText(const char* method, const char* text) {
  engine::JavaMethod m = findMethod(method, "(Ljava/lang/String;)V");
  // The text is looked at only once the method is found, so without a Java side a null text leaves
  // no log line.
  if (m) m.call(textOrEmpty(method, text));
}

void callInt(const char* method, int value) {
  if (engine::JavaMethod m = findMethod(method, "(I)V")) m.call(value);
}

std::string queryText(const char* method) {
  engine::JavaMethod m = findMethod(method, "()Ljava/lang/String;");
  // As with callBool, an empty text can mean a missing method as well as an empty answer.
  return m ? m.callString() : std::string();
}

}  // namespace

void showMCAdStickeeJNI(bool show, int value) {
  if (engine::JavaMethod m = findMethod("showMCAdStickee", "(ZI)V")) m.call(show, value);
}

void loadInmobiJNI() { callVoid("loadInmobi"); }

void showInmobiJNI(bool show) {
  if (engine::JavaMethod m = findMethod("showInmobi", "(Z)V")) m.call(show);
}

void loadADJNI() { callVoid("loadAD"); }
void removeADJNI() { callVoid("removeAD"); }

void showADJNI(bool show) {
  if (engine::JavaMethod m = findMethod("showAD", "(Z)V")) m.call(show);
}

void showMoreAppJNI() { callVoid("showMoreApp"); }
void loadChartBoostJNI() { callVoid("loadChartBoost"); }
void showTJJNI() { callVoid("showTJ"); }
bool isCacheRewardedVideoJNI() { return callBool("isCacheRewardedVideo"); }
void loadRewardVideoJNI() { callVoid("loadRewardedVideo"); }
void showUnityAdsJNI() { callVoid("showUnityAds"); }
void moveAdTopJNI() { callVoid("moveAdTop"); }
void moveAdDownJNI() { callVoid("moveAdDown"); }
void showADInterstritialJNI() { callVoid("showADInterstritial"); }

bool canShareJNI() { return callBool("canShare"); }
void showPickPhotoWindowJNI() { callVoid("showPickPhotoWindow"); }
void saveToAlbumWithFileJNI(const char* path) { callText("saveToAlbumWithFile", path); }
void shareByEmailWithFileJNI(const char* path) { callText("shareByEmailWithFile", path); }

void showNativeShareUIJNI(const char* text, const char* imagePath) {
  const char* method = "showNativeShareUI";
  // Two String parameters are written one after the other with no separator; each ends at its own
  // semicolon.
  engine::JavaMethod m = findMethod(method, "(Ljava/lang/String;Ljava/lang/String;)V");
  if (m) m.call(textOrEmpty(method, text), textOrEmpty(method, imagePath));
}

void showLoadingIndicatorJNI() { callVoid("showLoadingIndicator"); }
void hideLoadingIndicatorJNI() { callVoid("hideLoadingIndicator"); }
std::string getAlbumPathJNI() { return queryText("getAlbumPath"); }

void showExitConfirmDlgJNI() { callVoid("showExitConfirmDlg"); }
void openFullVersionURLJNI() { callVoid("openFullVersionURL"); }
void openZyphrUrlJNI() { callVoid("openZyphrUrl"); }
void addToScreenJNI() { callVoid("addToScreen"); }
bool isChargingBoostOpenJNI() { return callBool("isChargingBoostOpen"); }
void showChargingBoostAlertJNI() { callVoid("showChargingBoostAlert"); }

bool isAppInstalledJNI(const char* bundleId) {
  const char* method = "isAppInstalled";
  // The one query here that sends an argument, so it cannot use callBool. A null id is asked about
  // as an empty text.
  engine::JavaMethod m = findMethod(method, "(Ljava/lang/String;)Z");
  return m ? m.callBool(textOrEmpty(method, bundleId)) : false;
}

std::string getAppVersionJNI() { return queryText("getAppVersion"); }
void showPrivacyPolicyJNI() { callVoid("showPrivacyPolicy"); }

bool shouldShowRewardJNI() { return callBool("shouldShowReward"); }
void loadRewardRequestJNI(const char* text) { callText("loadRewardRequest", text); }
void cancleRewardRequestJNI() { callVoid("cancleRewardRequest"); }
// Drops its texts without a lookup or a log line.
void openRewardUrlJNI(const char*, const char*, const char*, const char*) {}

void logFlurryTimedEventJNI(const char* name) { callText("logFlurryTimedEvent", name); }
void logFlurryEventJNI(const char* name) { callText("logFlurryEvent", name); }
void endFlurryTimedEventJNI(const char* name) { callText("endFlurryTimedEvent", name); }

void setLocalNotificationJNI(int id, const char* text1, const char* text2, int seconds) {
  const char* method = "setLocalNotification";
  // The id comes first and the delay last. Both are ints, so swapping them would still compile and
  // still match the signature.
  engine::JavaMethod m = findMethod(method, "(ILjava/lang/String;Ljava/lang/String;I)V");
  if (m) m.call(id, textOrEmpty(method, text1), textOrEmpty(method, text2), seconds);
}

// Takes the id that was given to setLocalNotificationJNI; the bonus reminders in QKSpread pair the
// two calls this way.
void cancelLocalNotificationJNI(int id) { callInt("cancelLocalNotification", id); }
void cancelIssuedNotificationJNI(int id) { callInt("cancelIssuedNotification", id); }
