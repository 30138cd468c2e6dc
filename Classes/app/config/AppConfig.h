// The remote configuration's facade: start-up hands it the app version, the foreground return
// asks it to refresh, and the Java side's native methods read the switches and the entry on
// offer through it. No data of its own: everything lives in AppConfigAux. Never destroyed.
#pragma once

#include <string>

#include "app/config/CustomCBData.h"

class AppConfig {
 public:
  static AppConfig* getInstance();

  // Hands the version to the worker, then refreshes.
  void doGetConfig(const std::string& appVersion);
  void refreshConfig();

  // --- The configuration in use (read from the cache or the shipped file on first use) ---
  virtual bool getIsFriendGame() const;
  virtual bool getIsMoreGame() const;
  virtual bool getIsRatingPage() const;
  virtual float getShowCBRateMiniGame() const;
  virtual float getShowCBRateGame() const;
  virtual float getHBannerShowTime() const;
  virtual bool getIsStickee() const;
  virtual float getFriendGameRate() const;

  // --- Cross-promotion ---
  CustomCBData getCustomCBData() const;  // the entry on offer now
  void setCurrentCustomCBShowed() const;

 private:
  AppConfig() = default;
  ~AppConfig() = default;
};
