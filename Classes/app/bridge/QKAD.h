// Ads and analytics for the whole game, over the QKJni bridge functions. Static members only: no
// instances, no state. A missing Java side makes every call do nothing and every query answer false.
#pragma once

class QKAD {
 public:
  QKAD() = delete;

  // --- Banner and ad units ---
  static void loadAD();
  static void removeAD();
  static void showAD(bool show);
  static void showStickee(bool show, int value);  // the int goes to the Java side unchanged
  static void showInmobi();                       // always shows
  static void moveAdToTop();
  static void moveAdToBottom();

  // --- Interstitials and videos ---
  static void cacheInterstritial();  // does nothing
  static void showInterstritial();
  static bool isCacheRewardedVideo();
  // Asks for a rewarded video; its end comes back from the Java side as a video-completed call.
  static void showRewardedVideo();
  static void showUnityAds();
  static bool hasMoreApps();  // always true

  // --- Analytics ---
  static void logFlurryEvent(const char* name);
  static void logFlurryTimedEvent(const char* name);
  static void endFlurryTimedEvent(const char* name);
};
