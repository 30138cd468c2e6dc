// Calls from the Java side's AppConfig. Each entry method takes the entry on offer afresh: the
// engine thread may redraw the list between two calls, so no entry is kept between them. Every
// method holds an EngineSession::Call for its whole run, so the store and the configuration it
// reads cannot be destroyed under it; with no session it answers its default at once.
#include "app/bridge/natives/AppConfigNatives.h"

#include <string>

#include "app/bridge/natives/JniStrings.h"
#include "app/config/AppConfig.h"
#include "app/config/AppConfigData.h"
#include "app/config/CustomCBData.h"
#include "engine/base/EngineSession.h"

namespace {

// The entry on offer, or the default entry (id -1, empty texts) when it is not available.
CustomCBData availableEntry() {
  CustomCBData entry = AppConfig::getInstance()->getCustomCBData();
  if (!entry.isAvailable()) return CustomCBData::defaultEntry();
  return entry;
}

jboolean toJava(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

// The answers with no session: what a configuration that was never read gives.
const AppConfigData kNoSession;

// Runs `read` inside the session's gate, or answers `fallback` when no session runs.
template <class T, class Read>
T inSession(const char* who, T fallback, Read read) {
  engine::EngineSession::Call call(who);
  if (!call) return fallback;
  return read();
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsStickee(JNIEnv*, jobject) {
  return inSession<jboolean>("AppConfig.getIsStickee", toJava(kNoSession.isStickee),
                             [] { return toJava(AppConfig::getInstance()->getIsStickee()); });
}

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsFriendGame(JNIEnv*, jobject) {
  return inSession<jboolean>("AppConfig.getIsFriendGame", toJava(kNoSession.isFriendGame),
                             [] { return toJava(AppConfig::getInstance()->getIsFriendGame()); });
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getFriendGameRate(JNIEnv*, jobject) {
  return inSession<jfloat>("AppConfig.getFriendGameRate", kNoSession.friendGameRate,
                           [] { return AppConfig::getInstance()->getFriendGameRate(); });
}

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsMoreGame(JNIEnv*, jobject) {
  return inSession<jboolean>("AppConfig.getIsMoreGame", toJava(kNoSession.isMoreGame),
                             [] { return toJava(AppConfig::getInstance()->getIsMoreGame()); });
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getShowCBRateMiniGame(JNIEnv*, jobject) {
  return inSession<jfloat>("AppConfig.getShowCBRateMiniGame", kNoSession.showCBRateMiniGame,
                           [] { return AppConfig::getInstance()->getShowCBRateMiniGame(); });
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getShowCBRateGame(JNIEnv*, jobject) {
  return inSession<jfloat>("AppConfig.getShowCBRateGame", kNoSession.showCBRateGame,
                           [] { return AppConfig::getInstance()->getShowCBRateGame(); });
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getHBannerShowTime(JNIEnv*, jobject) {
  return inSession<jfloat>("AppConfig.getHBannerShowTime", kNoSession.hBannerShowTime,
                           [] { return AppConfig::getInstance()->getHBannerShowTime(); });
}

JNIEXPORT jint JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataTheId(JNIEnv*, jobject) {
  return inSession<jint>("AppConfig.getCustomCBDataTheId", CustomCBData::defaultEntry().id,
                         [] { return availableEntry().id; });
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataName(JNIEnv* env, jobject) {
  // With no session the default entry's empty text still crosses as a Java string.
  const std::string text = inSession<std::string>("AppConfig.getCustomCBDataName", std::string(),
                                                  [] { return availableEntry().name; });
  return QZBridge::stringToJava(env, text);
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataBundleId(JNIEnv* env,
                                                                                           jobject) {
  // With no session the default entry's empty text still crosses as a Java string.
  const std::string text = inSession<std::string>("AppConfig.getCustomCBDataBundleId", std::string(),
                                                  [] { return availableEntry().bundleId; });
  return QZBridge::stringToJava(env, text);
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataStoreURL(JNIEnv* env,
                                                                                           jobject) {
  // With no session the default entry's empty text still crosses as a Java string.
  const std::string text = inSession<std::string>("AppConfig.getCustomCBDataStoreURL", std::string(),
                                                  [] { return availableEntry().storeURL; });
  return QZBridge::stringToJava(env, text);
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataLocalImagePath(JNIEnv* env,
                                                                                                 jobject) {
  // With no session the default entry's empty text still crosses as a Java string.
  const std::string text = inSession<std::string>("AppConfig.getCustomCBDataLocalImagePath", std::string(),
                                                  [] { return availableEntry().getLocalImagePath(); });
  return QZBridge::stringToJava(env, text);
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_AppConfig_setCurrentCustomCBShowed(JNIEnv*, jobject) {
  engine::EngineSession::Call call("AppConfig.setCurrentCustomCBShowed");
  if (!call) return;
  AppConfig::getInstance()->setCurrentCustomCBShowed();
}

}  // extern "C"
