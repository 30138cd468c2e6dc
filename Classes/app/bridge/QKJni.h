// The native half of the app's Java class QKJni: one free function per static Java method the game
// uses, each looking the method up by name and JNI signature and calling it synchronously. Nothing
// is kept between calls; a method that cannot be found makes its function do nothing and answer
// false or an empty text. Null texts from the game are sent as empty texts.
#pragma once

#include <string>

// "com/tessel/velto/template/QKJni"
extern const char* const kQKJniClassPath;

// --- Ads ---
void showMCAdStickeeJNI(bool show, int value);
void loadInmobiJNI();
void showInmobiJNI(bool show);
void loadADJNI();
void removeADJNI();
void showADJNI(bool show);
void showMoreAppJNI();
void loadChartBoostJNI();
void showTJJNI();
bool isCacheRewardedVideoJNI();
void loadRewardVideoJNI();  // Java method "loadRewardedVideo"
void showUnityAdsJNI();
void moveAdTopJNI();
void moveAdDownJNI();
void showADInterstritialJNI();

// --- Sharing and pictures ---
bool canShareJNI();
void showPickPhotoWindowJNI();
void saveToAlbumWithFileJNI(const char* path);
void shareByEmailWithFileJNI(const char* path);
void showNativeShareUIJNI(const char* text, const char* imagePath);
void showLoadingIndicatorJNI();
void hideLoadingIndicatorJNI();
std::string getAlbumPathJNI();

// --- App and device services ---
void showExitConfirmDlgJNI();
void openFullVersionURLJNI();
void openZyphrUrlJNI();
void addToScreenJNI();
bool isChargingBoostOpenJNI();
void showChargingBoostAlertJNI();
bool isAppInstalledJNI(const char* bundleId);
std::string getAppVersionJNI();
void showPrivacyPolicyJNI();

// --- Rewards ---
bool shouldShowRewardJNI();
void loadRewardRequestJNI(const char* text);
void cancleRewardRequestJNI();
// Has no Java method: does nothing.
void openRewardUrlJNI(const char* text1, const char* text2, const char* text3, const char* text4);

// --- Analytics ---
void logFlurryTimedEventJNI(const char* name);
void logFlurryEventJNI(const char* name);
void endFlurryTimedEventJNI(const char* name);

// --- Local notifications ---
void setLocalNotificationJNI(int id, const char* text1, const char* text2, int seconds);
void cancelLocalNotificationJNI(int id);
void cancelIssuedNotificationJNI(int id);
