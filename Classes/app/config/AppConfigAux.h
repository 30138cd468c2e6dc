// The remote configuration's worker: builds the URLs, sends the version, configuration and
// cross-promotion list requests, handles their responses on the engine thread, caches what it
// fetched (the version as a value of the key-value store, the configuration and the list as the
// store's documents, in files of their own) and holds the configuration and the list in use. One recursive
// lock guards all of that: the Java side reads through it from its own threads. Never destroyed;
// its state is cleared when the engine session ends (Director::reset), so every session starts
// as a fresh run. Requests are not retained after sending; the HTTP client owns them.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/config/AppConfigData.h"
#include "app/config/CustomCBData.h"
#include "engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine

class AppConfigAux : public engine::Ref {
 public:
  using VersionCallback = std::function<void(const std::string& version)>;
  using AppConfigCallback = std::function<void(const AppConfigData& data, const std::string& raw)>;
  using CustomCBCallback = std::function<void(const std::vector<CustomCBData>& list, const std::string& raw)>;

  // Retries of the version document and the refresh throttle.
  static constexpr float kRetryDelaySeconds = 45.f;
  static constexpr float kRefreshThrottleSeconds = 90.f;
  static constexpr int kMaxAttempts = 3;

  static AppConfigAux* getInstance();
  AppConfigAux();
  ~AppConfigAux() override;

  virtual std::string getAppVersion() const;
  virtual void setAppVersion(std::string version);

  // --- Cached state (read from the store on first use) ---
  virtual std::string getLocalAppConfigVersion();
  virtual void setLocalAppConfigVersion(const std::string& version);
  virtual AppConfigData getLocalAppConfigData();
  virtual void setLocalAppConfigData(const AppConfigData& data, const std::string& raw);
  virtual std::vector<CustomCBData> getLocalCustomCBDatas();
  virtual void setLocalCustomCBDatas(const std::vector<CustomCBData>& list, const std::string& raw);

  // --- Refresh ---
  void refreshConfig();
  void doRefreshConfig(float dt);  // one attempt; also the retry timer's handler

  // --- Endpoints (build settings by default; the host and tests override them) ---
  // Only http and https folder URLs are used; anything else counts as no endpoint.
  void setEndpoints(const std::string& config, const std::string& crossPromotion);
  std::string getConfigEndpoint() const;
  std::string getCrossPromotionEndpoint() const;
  std::string getAppConfigVersionURL() const;
  std::string getAppConfigURL() const;
  std::string getCustomCBConfigURL(const std::string& listVersion) const;

  // --- Requests and their handlers (engine thread) ---
  void requestWebAppConfigVersion(VersionCallback callback);
  void requestWebAppConfig(AppConfigCallback callback);
  void requestWebCustomCBConfig(const std::string& listVersion, CustomCBCallback callback);
  void webAppConfigVersionCallback(engine::HttpClient* client, engine::HttpResponse* response);
  void webAppConfigCallback(engine::HttpClient* client, engine::HttpResponse* response);
  void webCustomCBConfigCallback(engine::HttpClient* client, engine::HttpResponse* response);
  std::string getResponseResult(engine::HttpClient* client, engine::HttpResponse* response) const;

  // --- Documents ---
  // Unusable (empty, failed, too big or deep, not JSON, null) is retried later; a document that is
  // not an object or has no "ver" text is taken as no news.
  enum class VersionDocument { Unusable, WithoutVersion, WithVersion };
  VersionDocument parseAppConfigVersion(const std::string& text, std::string& version) const;
  bool parseAppConfig(const std::string& text, AppConfigData& data) const;
  bool parseCustomCBConfig(const std::string& text, std::vector<CustomCBData>& list) const;

  // --- Cross-promotion choice ---
  void randomCustomCBWeight() const;  // clears the shown marks and redraws the list's weights
  // These two run the installed checker (the Java side) without holding the lock.
  CustomCBData getShowingCustomCBData();
  void setCurrentCustomCBShowed();

  // --- For tests ---
  std::size_t pendingCallbackCount() const;  // all three kinds
  int getAttemptCount() const;

  // Documents above this size, or nested deeper than this, are refused unread.
  static constexpr std::size_t kMaxDocumentBytes = 1 << 20;
  static constexpr int kMaxDocumentDepth = 64;

 private:
  static void endSession();
  void hookSession();  // caller holds mutex_
  // Puts a fetched list in use unless the configuration has moved to another list version.
  void takeCustomCBList(const std::string& listVersion, const std::vector<CustomCBData>& list,
                        const std::string& raw, bool fetchIcons);
  void resetLocked();
  const engine::HttpRequest* sendLocked(const std::string& url,
                                        void (AppConfigAux::*handler)(engine::HttpClient*,
                                                                      engine::HttpResponse*));

  mutable std::recursive_mutex mutex_;  // guards everything below
  std::string appVersion_;
  std::string localAppConfigVersion_;                // empty: not yet read from the store
  AppConfigData localAppConfigData_;                 // the configuration in use
  mutable std::vector<CustomCBData> customCBDatas_;  // the list in use; the draw rewrites weights
  std::map<const engine::HttpRequest*, VersionCallback> versionCallbacks_;
  std::map<const engine::HttpRequest*, AppConfigCallback> appConfigCallbacks_;
  std::map<const engine::HttpRequest*, CustomCBCallback> customCBCallbacks_;
  int lastAttemptTime_ = 0;  // whole seconds since the epoch
  int attemptCount_ = 0;     // since the last refreshConfig
  std::string configEndpoint_;
  std::string crossPromotionEndpoint_;
  bool sessionHooked_ = false;
};
