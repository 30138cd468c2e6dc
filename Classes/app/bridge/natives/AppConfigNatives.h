// The native methods of the Java class com.tessel.velto.template.AppConfig, exported under the
// JNI naming rule: the configuration switches and the cross-promotion entry on offer. They run on
// the calling Java thread; AppConfigAux guards the state they share with the engine thread, and
// each holds the engine session's gate (EngineSession::Call) while it reads, so the session cannot
// end under it. With no session running (before the first, while one ends, after the last) each
// answers its default at once and logs a line: the switches as a configuration never read
// (AppConfigData's defaults), the entry as the default entry (-1, empty texts), and marking the
// entry shown does nothing. The installed checker they reach must not wait for the engine thread.
#pragma once

#include <jni.h>

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsStickee(JNIEnv* env, jobject self);
JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsFriendGame(JNIEnv* env,
                                                                                    jobject self);
JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getFriendGameRate(JNIEnv* env,
                                                                                    jobject self);
JNIEXPORT jboolean JNICALL Java_com_tessel_velto_template_AppConfig_getIsMoreGame(JNIEnv* env, jobject self);
JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getShowCBRateMiniGame(JNIEnv* env,
                                                                                        jobject self);
JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getShowCBRateGame(JNIEnv* env,
                                                                                    jobject self);
JNIEXPORT jfloat JNICALL Java_com_tessel_velto_template_AppConfig_getHBannerShowTime(JNIEnv* env,
                                                                                     jobject self);

// The entry on offer, taken afresh by each call: -1 or "" when it is not available.
JNIEXPORT jint JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataTheId(JNIEnv* env,
                                                                                     jobject self);
JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataName(JNIEnv* env,
                                                                                       jobject self);
JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataBundleId(JNIEnv* env,
                                                                                           jobject self);
JNIEXPORT jstring JNICALL Java_com_tessel_velto_template_AppConfig_getCustomCBDataStoreURL(JNIEnv* env,
                                                                                           jobject self);
JNIEXPORT jstring JNICALL
Java_com_tessel_velto_template_AppConfig_getCustomCBDataLocalImagePath(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_com_tessel_velto_template_AppConfig_setCurrentCustomCBShowed(JNIEnv* env,
                                                                                         jobject self);

}  // extern "C"
