// Promotion, local notifications and device services for the whole game, over the QKJni bridge
// functions. Static members only; the two bonus-notification numbers below are the only state,
// set at load and never written. Several members are kept for their callers and do nothing.
#pragma once

#include <string>

extern int kBonusNotificationFirstId;  // 1
extern int kBonusNotificationCount;    // 3

class QKSpread {
 public:
  QKSpread() = delete;

  // --- Promotion ---
  static void showMoreApp();
  static void loadChartBoost(bool unused);  // always calls
  static void openZyphrUrl();
  static void addToScreen();
  static bool isAppInstalled(const char* bundleId);

  // --- Device services ---
  static std::string getAppVersion();  // empty without a Java side
  static std::string getAlbumPath();
  static bool isChargingBoostOpen();
  static void showChargingBoostAlert();
  static void showPrivacyPolicy();

  // --- Rewards ---
  static bool shouldShowReward();
  static void loadRewardRequest(const char* text);
  static void cancleRewardRequest();
  // Logs around a reward link call that has no Java method; only the first four texts go on.
  static void openUrl(const char* text1, const char* text2, const char* text3, const char* text4,
                      const char* text5);

  // --- Local notifications ---
  // The Java side gets (id, "", text, delay in whole seconds); the last int is not used.
  static void setLocalNotification(const char* text, int id, double delay, int unused);
  static void cancelLocalNotification(int id);
  // Daily-bonus reminders: cancels the old ones, then one per day starting `seconds` from now.
  static void scheduleBonusNotification(int seconds);
  static void cancelBonusNotification();

  // --- Do nothing ---
  static void saveStartGameFlurryEvent();
  static void saveDrawEvent();
  static void schedulePrincessNotification();
  static void cancelPrincessNotification();
  static void showRewardDownloadView1();
  static void showRewardDownloadView2();
  static void showRewardDownloadView3();
  static void showRewardDownloadView4();
  static void showRewardDownloadView5();
  static void showRewardDownloadView6();
  static void showRewardDownloadView7();
  static void showRewardDownloadView8();
};
