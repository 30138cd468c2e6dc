/*
 * Passes ad and analytics calls straight on to the bridge functions. Two members stay on this
 * side: one does nothing, the other gives a fixed answer.
 */
#include "app/bridge/QKAD.h"

#include "app/bridge/QKJni.h"

void QKAD::loadAD() { loadADJNI(); }
void QKAD::removeAD() { removeADJNI(); }
void QKAD::showAD(bool show) { showADJNI(show); }
void QKAD::showStickee(bool show, int value) { showMCAdStickeeJNI(show, value); }
void QKAD::showInmobi() { showInmobiJNI(true); }
void QKAD::moveAdToTop() { moveAdTopJNI(); }
void QKAD::moveAdToBottom() { moveAdDownJNI(); }

void QKAD::cacheInterstritial() {}
void QKAD::showInterstritial() { showADInterstritialJNI(); }
bool QKAD::isCacheRewardedVideo() { return isCacheRewardedVideoJNI(); }
// Makes no test for a cached video; a caller that wants one asks isCacheRewardedVideo first.
void QKAD::showRewardedVideo() { loadRewardVideoJNI(); }
void QKAD::showUnityAds() { showUnityAdsJNI(); }
bool QKAD::hasMoreApps() { return true; }

void QKAD::logFlurryEvent(const char* name) { logFlurryEventJNI(name); }
void QKAD::logFlurryTimedEvent(const char* name) { logFlurryTimedEventJNI(name); }
void QKAD::endFlurryTimedEvent(const char* name) { endFlurryTimedEventJNI(name); }
