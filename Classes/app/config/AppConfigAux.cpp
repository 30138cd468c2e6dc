/*
 * Keeps the remote configuration and the cross-promotion list, refreshes both over HTTP and picks
 * the entry to offer. An attempt starts two chains: the version document, which leads to the
 * configuration and then its list when the version differs, and at once the list of the
 * configuration in force. Answers are parsed and checked before they replace the copy in memory
 * and the text in AppServiceStore; on first use the data comes from that store or, failing that,
 * from the shipped files. One recursive mutex guards the state, because locked methods call one
 * another and callbacks run with it held. Availability of entries is the exception: it is tested
 * on copies, outside the lock.
 */
#include "app/config/AppConfigAux.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/config/CustomCBImageDownload.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"
#include "rapidjson/document.h"
#include "state/AppServiceStore.h"

// Build settings (Classes/CMakeLists.txt); empty means the document is never fetched.
#ifndef SPA_CONFIG_ENDPOINT
#define SPA_CONFIG_ENDPOINT ""
#endif
#ifndef SPA_CROSS_PROMOTION_ENDPOINT
#define SPA_CROSS_PROMOTION_ENDPOINT ""
#endif

namespace {

const char* const kPlatform = "android";
const char* const kConfigAsset = "Configs/JSON/appconfig.json";
const char* const kCustomCBAsset = "Configs/JSON/ccbconfig.json";
// More entries than any real list holds only cost icon look-ups and downloads.
constexpr std::size_t kMaxListEntries = 100;

// Lets endSession find the instance without calling getInstance, which would create one that was
// never used and register the session hook again.
AppConfigAux*& instanceSlot() {
  static AppConfigAux* instance = nullptr;
  return instance;
}

// The C library's 48-bit generator (srand48/lrand48), kept local so that no global C state is
// shared with anything else.
class Rand48 {
 public:
  // The low 32 bits of the seed become the upper part of the 48-bit state, above a fixed 16-bit
  // tail: seed 1 gives 0x1330E.
  explicit Rand48(long seed) : x_((static_cast<std::uint64_t>(seed) & 0xffffffffULL) << 16 | 0x330EULL) {}
  long next() {
    // The product may wrap at 64 bits without harm, since the mask keeps just the low 48. The
    // shift by 17 then leaves 31 bits, so the result is not negative even where long has 32 bits.
    x_ = (0x5DEECE66DULL * x_ + 0xBULL) & ((1ULL << 48) - 1);
    return static_cast<long>(x_ >> 17);
  }

 private:
  std::uint64_t x_;
};

// An http or https folder URL without a trailing slash, or empty.
std::string sanitizeEndpoint(const std::string& url) {
  // An unset endpoint is a normal state and passes without a log line; a refused one is logged and
  // becomes empty too, which switches its documents off.
  if (url.empty()) return url;
  std::string out = url;
  while (!out.empty() && out.back() == '/') out.pop_back();
  // Checked without the trailing slashes, so that a bare "http://" is refused too.
  bool ok = engine::HttpClient::isSchemeAllowed(out);
  // Refuses spaces, control characters and DEL. The cast matters: with a signed char, bytes above
  // 0x7f would be negative and would be refused as well.
  for (char c : out) ok = ok && static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
  if (!ok) {
    engine::logError("AppConfigAux: endpoint refused, only http and https URLs are used: %s", url.c_str());
    return "";
  }
  return out;
}

// One path element: everything but the unreserved characters is percent-escaped.
std::string escapePathElement(const std::string& text) {
  // A slash is escaped too, so a text cannot add a level to the path: "1.0/2 b" becomes
  // "1.0%2F2%20b".
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Unsigned, so that the shift below yields an index from 0 to 15; a negative char would index
    // outside the table.
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xf];
    }
  }
  return out;
}

// A usable document: not empty, not too big or deep, valid JSON, not null.
bool parseDocument(const std::string& text, rapidjson::Document& doc, const char* what) {
  // Empty text is what a failed response or a missing stored document looks like here, so it is
  // turned down without an error line. The checks that follow run from the cheapest on and come
  // before the parse, which therefore works on text of bounded size and depth.
  if (text.empty()) return false;
  if (text.size() > AppConfigAux::kMaxDocumentBytes) {
    engine::logError("AppConfigAux: %s document refused, %zu bytes", what, text.size());
    return false;
  }
  // The parse below never sees deeper documents.
  if (!engine::jsonDepthWithin(text, AppConfigAux::kMaxDocumentDepth)) {
    engine::logError("AppConfigAux: %s document refused, nested too deep", what);
    return false;
  }
  if (!engine::jsonExponentsInRange(text)) {
    engine::logError("AppConfigAux: %s document refused, a number's exponent is out of range", what);
    return false;
  }
  // The iterative mode keeps nesting off the call stack. The size is passed along, so the text's
  // end does not depend on a terminator.
  doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (doc.HasParseError()) {
    engine::logError("AppConfigAux: %s document is not JSON (offset %zu)", what, doc.GetErrorOffset());
    return false;
  }
  if (doc.IsNull()) {
    engine::logError("AppConfigAux: %s document is null", what);
    return false;
  }
  return true;
}

// What reading the "ads" keys found: keys present, and keys taken with their type.
struct KeyCount {
  int present = 0;
  int applied = 0;
};

void readBool(const rapidjson::Value& ads, const char* key, bool& out, KeyCount& count) {
  auto it = ads.FindMember(key);
  // An absent key counts as neither present nor applied and leaves the value as it was; a key of
  // the wrong type also leaves it, but counts as present. parseAppConfig judges the document by
  // that difference.
  if (it == ads.MemberEnd()) return;
  ++count.present;
  if (!it->value.IsBool()) return;
  out = it->value.GetBool();
  ++count.applied;
}

// Any JSON number that fits a float.
void readNumber(const rapidjson::Value& ads, const char* key, bool integerOnly, float& out, KeyCount& count) {
  auto it = ads.FindMember(key);
  if (it == ads.MemberEnd()) return;
  ++count.present;
  if (!it->value.IsNumber()) return;
  // RapidJSON types a number by how it is written: 5 is an integer and passes, while 5.0 and 5e0
  // are doubles and are ignored when an integer is asked for. The unsigned test admits values
  // above the signed 64-bit range.
  if (integerOnly && !(it->value.IsInt64() || it->value.IsUint64())) return;
  const double value = it->value.GetDouble();
  // Tested before the cast, because converting a double beyond the range of float is undefined
  // behaviour.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) {
    engine::logError("AppConfigAux: \"%s\" out of range, ignored", key);
    return;
  }
  out = static_cast<float>(value);
  ++count.applied;
}

// The list version names a file on the promotion server: a short plain token only.
bool isPlainVersion(const char* text, std::size_t length) {
  // The length comes from the JSON value and not from a terminator, so a NUL inside the text is
  // seen by the loop and refused. "2.1-b" passes; "a/b", an empty text and 33 characters do not.
  if (length < 1 || length > 32) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The entries of a parsed list document; the list is replaced only when there is at least one.
bool readEntries(const rapidjson::Value& doc, std::vector<CustomCBData>& list) {
  if (!doc.IsArray()) return false;
  // Collected apart, so that a document without entries leaves the caller's list untouched.
  std::vector<CustomCBData> entries;
  for (const rapidjson::Value& element : doc.GetArray()) {
    // Tested before an element is read: a list of exactly 100 is taken whole and without a log
    // line, and the 101st element ends the loop.
    if (entries.size() == kMaxListEntries) {
      engine::logError("AppConfigAux: cross-promotion list cut at %zu entries", kMaxListEntries);
      break;
    }
    CustomCBData entry;
    entry.readFrom(element);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return false;
  list = std::move(entries);
  return true;
}

// Moves the callback of a request out of its map. An unknown request gives an empty function,
// which the handlers test before calling; that is the case for an answer whose callback
// resetLocked has cleared. A template, because the three maps hold different callback types.
template <class Map>
typename Map::mapped_type takePending(Map& pending, const engine::HttpRequest* request) {
  typename Map::mapped_type callback;
  auto it = pending.find(request);
  if (it != pending.end()) {
    callback = std::move(it->second);
    pending.erase(it);
  }
  return callback;
}

// A missing response gives a null key, which matches no pending callback, since the maps are keyed
// by requests made with new.
const engine::HttpRequest* requestOf(engine::HttpResponse* response) {
  return response != nullptr ? response->getHttpRequest() : nullptr;
}

}  // namespace

AppConfigAux* AppConfigAux::getInstance() {
  static AppConfigAux* instance = [] {
    AppConfigAux* made = new AppConfigAux();
    instanceSlot() = made;
    return made;
  }();
  // The hook is looked at on every call and not just at creation: the instance outlives a session,
  // and endSession clears the flag so that the first use in the next session registers again.
  std::lock_guard<std::recursive_mutex> lock(instance->mutex_);
  instance->hookSession();
  return instance;
}

// No lock is needed here, as no other thread can reach the object before the constructor ends.
AppConfigAux::AppConfigAux() { resetLocked(); }

AppConfigAux::~AppConfigAux() = default;

// Called with the mutex held; the flag keeps one session from registering the service twice.
void AppConfigAux::hookSession() {
  if (sessionHooked_) return;
  sessionHooked_ = true;
  engine::registerSessionService(&AppConfigAux::endSession);
}

// Empties the object and keeps it, so pointers and callbacks that captured it stay valid after the
// session.
void AppConfigAux::endSession() {
  AppConfigAux* self = instanceSlot();
  if (self == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(self->mutex_);
  self->resetLocked();
  self->sessionHooked_ = false;
}

// The caller holds the mutex, apart from the constructor. Emptied fields mean "not loaded yet", so
// the next getter reads the stored documents again, and a zero attempt time lets the next refresh
// pass the throttle. Endpoints set at run time go back to the build settings.
void AppConfigAux::resetLocked() {
  appVersion_.clear();
  localAppConfigVersion_.clear();
  localAppConfigData_ = AppConfigData();
  customCBDatas_.clear();
  versionCallbacks_.clear();
  appConfigCallbacks_.clear();
  customCBCallbacks_.clear();
  lastAttemptTime_ = 0;
  attemptCount_ = 0;
  configEndpoint_ = sanitizeEndpoint(SPA_CONFIG_ENDPOINT);
  crossPromotionEndpoint_ = sanitizeEndpoint(SPA_CROSS_PROMOTION_ENDPOINT);
}

std::string AppConfigAux::getAppVersion() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return appVersion_;
}

void AppConfigAux::setAppVersion(std::string version) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  appVersion_ = std::move(version);
}

// --- Cached state ---

std::string AppConfigAux::getLocalAppConfigVersion() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An empty version stands for "not loaded", so while the store has none either, each call asks
  // it again.
  if (localAppConfigVersion_.empty()) localAppConfigVersion_ = AppServiceStore::getConfigVersion();
  return localAppConfigVersion_;
}

void AppConfigAux::setLocalAppConfigVersion(const std::string& version) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  localAppConfigVersion_ = version;
  AppServiceStore::setConfigVersion(version);
}

AppConfigData AppConfigAux::getLocalAppConfigData() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The stored document wins over the shipped file. When the text cannot be used, the data keeps
  // its defaults and stays marked as not loaded, so the next call tries again.
  if (!localAppConfigData_) {
    std::string text = AppServiceStore::getConfigDocument();
    if (text.empty()) text = engine::FileUtils::getInstance()->getStringFromFile(kConfigAsset);
    parseAppConfig(text, localAppConfigData_);
  }
  return localAppConfigData_;
}

void AppConfigAux::setLocalAppConfigData(const AppConfigData& data, const std::string& raw) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  localAppConfigData_ = data;
  // The text as received is stored, not the parsed values, so a later start puts it through the
  // same checks as a fresh answer.
  AppServiceStore::setConfigDocument(raw);
}

std::vector<CustomCBData> AppConfigAux::getLocalCustomCBDatas() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An empty list counts as not loaded. The weights are drawn straight after loading, before a
  // caller can see the entries, so the copies handed out carry their ranking.
  if (customCBDatas_.empty()) {
    std::string text = AppServiceStore::getCustomCBDocument();
    if (text.empty()) text = engine::FileUtils::getInstance()->getStringFromFile(kCustomCBAsset);
    parseCustomCBConfig(text, customCBDatas_);
    randomCustomCBWeight();
  }
  return customCBDatas_;
}

void AppConfigAux::setLocalCustomCBDatas(const std::vector<CustomCBData>& list, const std::string& raw) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  customCBDatas_ = list;
  // New entries need weights before they can be ranked. Drawing them also clears the shown marks,
  // so a new list starts a fresh round.
  randomCustomCBWeight();
  AppServiceStore::setCustomCBDocument(raw);
}

// --- Refresh ---

void AppConfigAux::refreshConfig() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Reset before the throttle test, so that even a refused call gives a pending retry its full
  // number of attempts again.
  attemptCount_ = 0;
  const int now = static_cast<int>(engine::Clock::now());
  // Measured from the start of the last attempt, retries included. A gap exactly equal to the
  // limit is still refused.
  if (static_cast<float>(now - lastAttemptTime_) <= kRefreshThrottleSeconds) return;
  // A retry still waiting is cancelled, since the attempt made right here takes its place.
  engine::Director::getInstance()->getScheduler()->unschedule(
      engine::scheduleSelector(&AppConfigAux::doRefreshConfig), this);
  doRefreshConfig(0);
}

void AppConfigAux::doRefreshConfig(float /*dt*/) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Ends the chain of retries: each unusable version document schedules this method again, and
  // nothing but refreshConfig or a session end sets the count back.
  if (attemptCount_ >= kMaxAttempts) return;
  ++attemptCount_;
  lastAttemptTime_ = static_cast<int>(engine::Clock::now());

  // The callbacks run later, from the response handlers and with the mutex held. They may capture
  // this because the instance is not destroyed.
  requestWebAppConfigVersion([this](const std::string& remoteVersion) {
    const std::string localVersion = getLocalAppConfigVersion();
    engine::log("线上配置版本: %s, 本地配置版本: %s", remoteVersion.c_str(), localVersion.c_str());
    // Any difference triggers the fetch, not just a higher version, so the server can also go back
    // to an earlier configuration.
    if (remoteVersion == localVersion) return;
    // The version is captured by value, because the handler's text is gone by the time this second
    // answer arrives. If the configuration cannot be used, this callback does not run and the old
    // version stays recorded, so a later attempt asks again.
    requestWebAppConfig([this, remoteVersion](const AppConfigData& data, const std::string& raw) {
      // The text first: a version on disk must never stand beside an older configuration, or the
      // new one would not be fetched again after a crash between the two flushes.
      setLocalAppConfigData(data, raw);
      setLocalAppConfigVersion(remoteVersion);
      const std::string listVersion = data.ccbVersion;
      requestWebCustomCBConfig(listVersion, [this, listVersion](const std::vector<CustomCBData>& list,
                                                                const std::string& listRaw) {
        takeCustomCBList(listVersion, list, listRaw, false);
      });
    });
  });

  // The list in force is asked for without waiting for the version answer, so its content can
  // change under the same version. Unlike the list that follows a new configuration, this one also
  // starts the icon downloads.
  const std::string listVersion = getLocalAppConfigData().ccbVersion;
  requestWebCustomCBConfig(
      listVersion, [this, listVersion](const std::vector<CustomCBData>& list, const std::string& raw) {
        takeCustomCBList(listVersion, list, raw, true);
      });
}

void AppConfigAux::takeCustomCBList(const std::string& listVersion, const std::vector<CustomCBData>& list,
                                    const std::string& raw, bool fetchIcons) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The attempt's list and a new configuration's list are in flight together: the one that
  // answers last must not bring back the list of a version no longer in force.
  if (getLocalAppConfigData().ccbVersion != listVersion) {
    // For example, an attempt asks for list "3", then a new configuration names "4": the late
    // answer for "3" ends here, and neither its icons nor its text are kept.
    engine::log("AppConfigAux: the list for version %s came after the configuration moved on; dropped",
                listVersion.c_str());
    return;
  }
  // Starts the downloads of the icons not found locally.
  if (fetchIcons)
    for (const CustomCBData& entry : list) entry.getLocalImagePath();
  setLocalCustomCBDatas(list, raw);
}

// --- Endpoints and URLs ---

void AppConfigAux::setEndpoints(const std::string& config, const std::string& crossPromotion) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Applies to requests made from now on; those in flight keep the URL they were sent with.
  configEndpoint_ = sanitizeEndpoint(config);
  crossPromotionEndpoint_ = sanitizeEndpoint(crossPromotion);
}

std::string AppConfigAux::getConfigEndpoint() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return configEndpoint_;
}

std::string AppConfigAux::getCrossPromotionEndpoint() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return crossPromotionEndpoint_;
}

std::string AppConfigAux::getAppConfigVersionURL() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An empty URL tells the request methods to send nothing. With version 1.2 the result is the
  // endpoint followed by /android/config/1.2.ver.json; the configuration itself lies beside it as
  // 1.2.json.
  if (configEndpoint_.empty()) return "";
  return configEndpoint_ + "/" + escapePathElement(kPlatform) + "/config/" + escapePathElement(appVersion_) +
         ".ver.json";
}

std::string AppConfigAux::getAppConfigURL() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (configEndpoint_.empty()) return "";
  return configEndpoint_ + "/" + escapePathElement(kPlatform) + "/config/" + escapePathElement(appVersion_) +
         ".json";
}

std::string AppConfigAux::getCustomCBConfigURL(const std::string& listVersion) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // List version 7 gives the cross-promotion endpoint followed by /android/7.json. This endpoint
  // is separate from the configuration's, so either can be switched off alone.
  if (crossPromotionEndpoint_.empty()) return "";
  return crossPromotionEndpoint_ + "/" + escapePathElement(kPlatform) + "/" + escapePathElement(listVersion) +
         ".json";
}

// --- Requests ---

const engine::HttpRequest* AppConfigAux::sendLocked(const std::string& url,
                                                    void (AppConfigAux::*handler)(engine::HttpClient*,
                                                                                  engine::HttpResponse*)) {
  // Made with new (not autoreleased) so that any thread may send; the client holds it from here.
  engine::HttpRequest* request = new engine::HttpRequest();
  // The caller must hold the mutex until it has stored the callback under the returned pointer.
  // The handlers take the same mutex, so an answer that arrives on another thread right after the
  // send still finds its callback.
  request->setRequestType(engine::HttpRequest::Type::Get);
  request->setUrl(url);
  request->setResponseCallback(this, handler);
  engine::HttpClient::getInstance()->send(request);
  request->release();
  return request;  // only its identity is kept: the key of the pending callback
}

void AppConfigAux::requestWebAppConfigVersion(VersionCallback callback) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::string url = getAppConfigVersionURL();
  // Without an endpoint the callback is dropped uncalled, and no retry follows because no response
  // will come.
  if (url.empty()) {
    engine::log("AppConfigAux: no configuration endpoint set, the version document is not fetched");
    return;
  }
  versionCallbacks_[sendLocked(url, &AppConfigAux::webAppConfigVersionCallback)] = std::move(callback);
}

void AppConfigAux::requestWebAppConfig(AppConfigCallback callback) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::string url = getAppConfigURL();
  if (url.empty()) {
    engine::log("AppConfigAux: no configuration endpoint set, the configuration is not fetched");
    return;
  }
  appConfigCallbacks_[sendLocked(url, &AppConfigAux::webAppConfigCallback)] = std::move(callback);
}

void AppConfigAux::requestWebCustomCBConfig(const std::string& listVersion, CustomCBCallback callback) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const std::string url = getCustomCBConfigURL(listVersion);
  if (url.empty()) {
    engine::log("AppConfigAux: no cross-promotion endpoint set, the list is not fetched");
    return;
  }
  customCBCallbacks_[sendLocked(url, &AppConfigAux::webCustomCBConfigCallback)] = std::move(callback);
}

// --- Responses ---
// Each handler takes its pending callback out first, so that a failed or unusable response never
// leaves it behind.

void AppConfigAux::webAppConfigVersionCallback(engine::HttpClient* client, engine::HttpResponse* response) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  VersionCallback callback = takePending(versionCallbacks_, requestOf(response));
  std::string version;
  // The outcome decides what follows. A failed request or broken JSON is unusable and is tried
  // again after a delay, while valid JSON without a version text ends the attempt quietly.
  switch (parseAppConfigVersion(getResponseResult(client, response), version)) {
    case VersionDocument::Unusable:
      // A pending retry is not doubled: scheduling it again only sets its interval.
      engine::Director::getInstance()->getScheduler()->schedule(
          engine::scheduleSelector(&AppConfigAux::doRefreshConfig), this, 0, 0, kRetryDelaySeconds, false);
      return;
    case VersionDocument::WithoutVersion:
      return;
    case VersionDocument::WithVersion:
      if (callback) callback(version);
      return;
  }
}

void AppConfigAux::webAppConfigCallback(engine::HttpClient* client, engine::HttpResponse* response) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  AppConfigCallback callback = takePending(appConfigCallbacks_, requestOf(response));
  const std::string text = getResponseResult(client, response);
  // Starts from the defaults and not from the configuration in force, so a key the server leaves
  // out goes back to its default.
  AppConfigData data;
  // A failed download arrives here as empty text. Nothing is stored and no retry is scheduled;
  // that is done for the version document alone.
  if (!parseAppConfig(text, data)) return;
  if (callback) callback(data, text);
}

void AppConfigAux::webCustomCBConfigCallback(engine::HttpClient* client, engine::HttpResponse* response) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  CustomCBCallback callback = takePending(customCBCallbacks_, requestOf(response));
  const std::string text = getResponseResult(client, response);
  rapidjson::Document doc;
  if (!parseDocument(text, doc, "cross-promotion")) return;
  std::vector<CustomCBData> list;
  readEntries(doc, list);  // none when it is not an array or holds nothing
  // Called even with an empty list, so a server that answers [] withdraws the entries on offer,
  // provided the list version is still the one in force.
  if (callback) callback(list, text);
}

// The body of a good answer, or "" for a failure of any kind. The parsers refuse empty text, so
// their callers need no separate error path.
std::string AppConfigAux::getResponseResult(engine::HttpClient* /*client*/,
                                            engine::HttpResponse* response) const {
  if (response == nullptr) return "";
  const engine::HttpRequest* request = response->getHttpRequest();
  engine::log("HTTP Status Code: %ld, tag = %s", response->getResponseCode(),
              request != nullptr ? request->getTag().c_str() : "");
  // Both tests are needed: a completed transfer can still carry an error page, and success codes
  // other than 200, such as 204, count as failures too.
  if (!response->isSucceed() || response->getResponseCode() != 200) {
    engine::log("network data read fail!");
    engine::log("error buffer: %s", response->getErrorBuffer());
    return "";
  }
  const std::vector<char>* data = response->getResponseData();
  return std::string(data->begin(), data->end());
}

// --- Documents ---

bool AppConfigAux::parseAppConfig(const std::string& text, AppConfigData& data) const {
  rapidjson::Document doc;
  if (!parseDocument(text, doc, "configuration")) return false;
  if (!doc.IsObject()) return false;
  auto adsMember = doc.FindMember("ads");
  if (adsMember == doc.MemberEnd() || !adsMember->value.IsObject()) {
    engine::logError("AppConfigAux: configuration document without an \"ads\" object");
    return false;
  }
  const rapidjson::Value& ads = adsMember->value;
  // Worked on as a copy, so a refusal further down leaves the caller's data as it was. Keys that
  // are absent or unusable keep the values found in it.
  AppConfigData read = data;
  KeyCount count;
  readBool(ads, "stickee", read.isStickee, count);
  readBool(ads, "friendGame", read.isFriendGame, count);
  readBool(ads, "moreGame", read.isMoreGame, count);
  readBool(ads, "ratingPage", read.isRatingPage, count);
  readNumber(ads, "friendGameRate", false, read.friendGameRate, count);
  readNumber(ads, "showCBRateMiniGame", false, read.showCBRateMiniGame, count);
  readNumber(ads, "showCBRateGame", false, read.showCBRateGame, count);
  readNumber(ads, "HBannerShowTime", true, read.hBannerShowTime, count);
  auto ccb = ads.FindMember("ccbVersion");
  if (ccb != ads.MemberEnd()) {
    ++count.present;
    // The version becomes part of a URL, hence the strict form. A refused one keeps the former
    // value while the other keys still apply.
    if (ccb->value.IsString() && isPlainVersion(ccb->value.GetString(), ccb->value.GetStringLength())) {
      read.ccbVersion.assign(ccb->value.GetString(), ccb->value.GetStringLength());
      ++count.applied;
    } else if (ccb->value.IsString()) {
      engine::logError("AppConfigAux: \"ccbVersion\" refused, not a plain version text");
    }
  }
  // A document whose every key is unusable is broken, not a request for the defaults: it must not
  // replace the configuration in force.
  if (count.present > 0 && count.applied == 0) {
    engine::logError("AppConfigAux: configuration document refused, no \"ads\" key has its type");
    return false;
  }
  data = read;
  // Marks the data as loaded, which stops getLocalAppConfigData from reading the document again.
  data.isValid = true;
  return true;
}

AppConfigAux::VersionDocument AppConfigAux::parseAppConfigVersion(const std::string& text,
                                                                  std::string& version) const {
  rapidjson::Document doc;
  if (!parseDocument(text, doc, "version")) return VersionDocument::Unusable;
  if (!doc.IsObject()) return VersionDocument::WithoutVersion;
  auto ver = doc.FindMember("ver");
  // A number does not count: "ver": 5 is treated like a missing version. The text is compared and
  // stored but not put into a URL, so its characters are not restricted.
  if (ver == doc.MemberEnd() || !ver->value.IsString()) {
    engine::log("AppConfigAux: version document without a \"ver\" text");
    return VersionDocument::WithoutVersion;
  }
  version.assign(ver->value.GetString(), ver->value.GetStringLength());
  return VersionDocument::WithVersion;
}

bool AppConfigAux::parseCustomCBConfig(const std::string& text, std::vector<CustomCBData>& list) const {
  rapidjson::Document doc;
  return parseDocument(text, doc, "cross-promotion") && readEntries(doc, list);
}

// --- Cross-promotion choice ---

void AppConfigAux::randomCustomCBWeight() const {
  // Deals the numbers 0 to n-1 out to the n entries, each number once, so no two weights of a draw
  // are equal. With 7 as the random number and three entries: 7 % 3 = 1 takes weight 1 and leaves
  // {0, 2}, 7 % 2 = 1 takes 2, and the last entry gets 0.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  CustomCBData::clearShownMarks();
  std::vector<int> pool;
  for (std::size_t i = 0; i < customCBDatas_.size(); ++i) pool.push_back(static_cast<int>(i));
  for (CustomCBData& entry : customCBDatas_) {
    // Seeded anew before every draw, so the draws of one second share one number.
    Rand48 generator(static_cast<long>(engine::Clock::now()));
    // The pool starts with one number per entry and loses one per turn, so it is not empty here
    // and the remainder is defined. An empty list skips the loop.
    const std::size_t index = static_cast<unsigned long>(generator.next()) % pool.size();
    entry.weight = pool[index];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

namespace {

// The available entry ranked first; of equal ones the first in list order.
const CustomCBData* firstAvailable(const std::vector<CustomCBData>& list) {
  // The result points into the given list, so it is valid just as long as that list is neither
  // changed nor destroyed.
  const CustomCBData* best = nullptr;
  for (const CustomCBData& entry : list) {
    if (!entry.isAvailable()) continue;
    if (best == nullptr || entry < *best) best = &entry;
  }
  return best;
}

}  // namespace

// Availability asks the installed checker, that is the Java side, which may be waiting for the
// engine thread: it is tested on copies, without our lock.
CustomCBData AppConfigAux::getShowingCustomCBData() {
  // Must be called without the mutex held: it is recursive, so a caller's own lock would stay in
  // force during the availability tests.
  std::vector<CustomCBData> list = getLocalCustomCBDatas();
  const CustomCBData* chosen = firstAvailable(list);
  if (chosen == nullptr) {
    {
      // No entry is available, so the shown marks are cleared and the weights drawn anew for one
      // more try. The copy is taken under the same lock, so it carries exactly these weights; the
      // block then ends the lock before availability is tested again.
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      randomCustomCBWeight();
      list = customCBDatas_;
    }
    chosen = firstAvailable(list);
  }
  // When the second try finds nothing either, the caller gets the default entry and not an error.
  return chosen != nullptr ? *chosen : CustomCBData::defaultEntry();
}

void AppConfigAux::setCurrentCustomCBShowed() {
  // The entry is chosen afresh, not remembered from an earlier getter call. It is the same one as
  // long as the list, the weights and the availability have not changed in between.
  const CustomCBData entry = getShowingCustomCBData();
  // Tested again because the choice may be the default entry, and since availability can change
  // between the two steps. Marks are kept by bundle id, not by position in the list.
  if (entry.isAvailable()) CustomCBData::markShown(entry.bundleId);
}

// --- For tests ---

std::size_t AppConfigAux::pendingCallbackCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // One for each request whose answer has not been handled yet; a session end brings it to zero.
  return versionCallbacks_.size() + appConfigCallbacks_.size() + customCBCallbacks_.size();
}

int AppConfigAux::getAttemptCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Counts the first attempt as well as the retries since the last refreshConfig call, throttled
  // calls included.
  return attemptCount_;
}
