/*
 * Forwards its calls to AppConfigAux, which holds the data and does the locking, so the facade
 * itself keeps no state.
 */
#include "app/config/AppConfig.h"

#include "app/config/AppConfigAux.h"

namespace {
// A copy of the whole configuration, loaded first if none is in use yet. Each getter takes its own
// copy, so two getters called in a row may answer from different configurations when a refresh
// lands between them.
AppConfigData configInUse() { return AppConfigAux::getInstance()->getLocalAppConfigData(); }
}  // namespace

AppConfig* AppConfig::getInstance() {
  static AppConfig* instance = new AppConfig();
  return instance;
}

void AppConfig::doGetConfig(const std::string& appVersion) {
  // The version goes first because the refresh builds its configuration URLs from it.
  AppConfigAux::getInstance()->setAppVersion(appVersion);
  refreshConfig();
}

void AppConfig::refreshConfig() { AppConfigAux::getInstance()->refreshConfig(); }

bool AppConfig::getIsFriendGame() const { return configInUse().isFriendGame; }
bool AppConfig::getIsMoreGame() const { return configInUse().isMoreGame; }
bool AppConfig::getIsRatingPage() const { return configInUse().isRatingPage; }
float AppConfig::getShowCBRateMiniGame() const { return configInUse().showCBRateMiniGame; }
float AppConfig::getShowCBRateGame() const { return configInUse().showCBRateGame; }
float AppConfig::getHBannerShowTime() const { return configInUse().hBannerShowTime; }
bool AppConfig::getIsStickee() const { return configInUse().isStickee; }
float AppConfig::getFriendGameRate() const { return configInUse().friendGameRate; }

CustomCBData AppConfig::getCustomCBData() const {
  return AppConfigAux::getInstance()->getShowingCustomCBData();
}

void AppConfig::setCurrentCustomCBShowed() const { AppConfigAux::getInstance()->setCurrentCustomCBShowed(); }
