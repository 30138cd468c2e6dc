#include "app/config/AppConfig.h"

AppConfig* AppConfig::getInstance() {
  static AppConfig* instance = new AppConfig();
  return instance;
}

void AppConfig::doGetConfig(const std::string& appVersion) {
  ++getConfigCalls_;
  appVersion_ = appVersion;
  refreshConfig();
}

void AppConfig::refreshConfig() { ++refreshCalls_; }
