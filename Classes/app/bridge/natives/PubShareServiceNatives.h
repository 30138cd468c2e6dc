// The native methods of the Java class com.tessel.velto.template.PubShareService, exported under
// the JNI naming rule. The video and banner calls only hand work to the engine thread's next
// frame; the rest finish at once on the calling Java thread. The object argument is never used,
// so the methods may be static or instance methods on the Java side.
#pragma once

#include <jni.h>

extern "C" {

JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_pictureDidSave(JNIEnv* env,
                                                                                     jobject self,
                                                                                     jint result);
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_changeTotalMoney(JNIEnv* env,
                                                                                       jobject self,
                                                                                       jint total);
// Strings: icon address, app name, app address, app id, local address. The flag is not used.
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_didReceiveRewardResponse(
    JNIEnv* env, jobject self, jboolean flag, jstring iconUrl, jstring appName, jstring appUrl, jstring appId,
    jstring localUrl);
JNIEXPORT void JNICALL
Java_com_tessel_velto_template_PubShareService_didFailToReceiveRewardResponse(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_didCompleteVideo(JNIEnv* env,
                                                                                       jobject self);
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_showWarnVideo(JNIEnv* env,
                                                                                    jobject self);
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_removeWarnVideo(JNIEnv* env,
                                                                                      jobject self);
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_onUnityAdsVideoCompleted(JNIEnv* env,
                                                                                               jobject self);
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_endDirector(JNIEnv* env, jobject self);
// The name is the Java side's own spelling.
JNIEXPORT void JNICALL Java_com_tessel_velto_template_PubShareService_setWritablePaht(JNIEnv* env,
                                                                                      jobject self,
                                                                                      jstring path);

}  // extern "C"
