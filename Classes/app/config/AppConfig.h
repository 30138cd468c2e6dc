// The remote configuration's facade singleton. For now it only records what start-up and the
// foreground refresh ask of it; the full class hands the app version to its worker, fetches the
// version and configuration documents, caches them and answers the configuration switches.
// Created on first use, never destroyed.
#pragma once

#include <string>

class AppConfig {
 public:
  static AppConfig* getInstance();

  // Stores the version and starts a refresh.
  void doGetConfig(const std::string& appVersion);
  // Asks for a refresh; the full class throttles it itself.
  void refreshConfig();

  // --- What was asked so far ---
  int getConfigCalls() const { return getConfigCalls_; }
  int refreshCalls() const { return refreshCalls_; }
  const std::string& appVersion() const { return appVersion_; }

 private:
  AppConfig() = default;

  int getConfigCalls_ = 0;  // doGetConfig calls
  int refreshCalls_ = 0;    // refreshes, including the one doGetConfig starts
  std::string appVersion_;
};
