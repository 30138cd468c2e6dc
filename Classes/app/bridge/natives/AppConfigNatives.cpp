// Calls from the Java side's AppConfig. Each entry method takes the entry on offer afresh: the
// engine thread may redraw the list between two calls, so no entry is kept between them.
#include "app/bridge/natives/AppConfigNatives.h"

#include <string>

#include "app/bridge/natives/JniStrings.h"
#include "app/config/AppConfig.h"
#include "app/config/CustomCBData.h"

namespace {

// The entry on offer, or the default entry (id -1, empty texts) when it is not available.
CustomCBData availableEntry() {
  CustomCBData entry = AppConfig::getInstance()->getCustomCBData();
  if (!entry.isAvailable()) return CustomCBData::defaultEntry();
  return entry;
}

jboolean toJava(bool value) { return value ? JNI_TRUE : JNI_FALSE; }

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsStickee(JNIEnv*, jobject) {
  return toJava(AppConfig::getInstance()->getIsStickee());
}

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsFriendGame(JNIEnv*, jobject) {
  return toJava(AppConfig::getInstance()->getIsFriendGame());
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getFriendGameRate(JNIEnv*, jobject) {
  return AppConfig::getInstance()->getFriendGameRate();
}

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsMoreGame(JNIEnv*, jobject) {
  return toJava(AppConfig::getInstance()->getIsMoreGame());
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getShowCBRateMiniGame(JNIEnv*, jobject) {
  return AppConfig::getInstance()->getShowCBRateMiniGame();
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getShowCBRateGame(JNIEnv*, jobject) {
  return AppConfig::getInstance()->getShowCBRateGame();
}

JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getHBannerShowTime(JNIEnv*, jobject) {
  return AppConfig::getInstance()->getHBannerShowTime();
}

JNIEXPORT jint JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataTheId(JNIEnv*, jobject) {
  return availableEntry().id;
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataName(JNIEnv* env, jobject) {
  return QZBridge::stringToJava(env, availableEntry().name);
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataBundleId(JNIEnv* env,
                                                                                           jobject) {
  return QZBridge::stringToJava(env, availableEntry().bundleId);
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataStoreURL(JNIEnv* env,
                                                                                           jobject) {
  return QZBridge::stringToJava(env, availableEntry().storeURL);
}

JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataLocalImagePath(JNIEnv* env,
                                                                                                 jobject) {
  return QZBridge::stringToJava(env, availableEntry().getLocalImagePath());
}

JNIEXPORT void JNICALL Java_com_tessel_velto_template_AppConfig_setCurrentCustomCBShowed(JNIEnv*, jobject) {
  AppConfig::getInstance()->setCurrentCustomCBShowed();
}

}  // extern "C"
