// The remote configuration's worker against a loopback server: what is fetched and when, what is
// cached, the retries and the throttle, and bad answers that must leave the last good
// configuration in force. Frames are stepped on the test thread, the engine thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/config/AppConfig.h"
#include "app/config/AppConfigAux.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueFileSystem.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "rapidjson/document.h"
#include "support/LoopbackServer.h"

namespace {

using test_support::LoopbackServer;

// SetUp gives the worker the base "/cfg" and the application version "2.0", and the worker adds
// the rest. Routes and hit counts are looked up by this exact text, so a change in how the path is
// built shows up as a 404 and a count of 0.
const char* const kVersionPath = "/cfg/android/config/2.0.ver.json";
const char* const kConfigPath = "/cfg/android/config/2.0.json";

// A good configuration that differs from the shipped file in every field.
const char* const kGoodConfig =
    R"({"ads":{"friendGame":false,"moreGame":false,"ratingPage":true,"showCBRateMiniGame":0.25,)"
    R"("showCBRateGame":0.75,"HBannerShowTime":5,"stickee":true,"friendGameRate":0.125,"ccbVersion":"1.0.0"}})";

// Two entries, so that a size of 2 tells this list from the shipped one, which has 3, and ids 1
// and 2 tell it from the lists with id 9.
const char* const kTwoEntries =
    R"([{"id":1,"name":"A","bundleId":"com.tessel.velto.bubblerush",)"
    R"("imageURL":"https://promo.example.com/icons/bubblerush_icon.png","storeURL":"s1"},)"
    R"({"id":2,"name":"B","bundleId":"com.tessel.velto.nailstudio",)"
    R"("imageURL":"https://promo.example.com/icons/nailstudio_icon.png","storeURL":"s2"}])";

// What the server does for one path.
struct Reply {
  // Normal and Late send status and body; Truncated sends the body under a fixed 200 status; Hang
  // and Silent use neither.
  enum Mode { Normal, Truncated, Hang, Silent, Late };
  int status = 200;
  std::string body;
  Mode mode = Normal;
};

class Config_Worker : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions options;
    // No test here looks at the picture, so frames are stepped without drawing.
    options.draw = false;
    return options;
  }

  void SetUp() override {
    EngineTest::SetUp();
    // The server must exist before the endpoints are set, because both URLs come from it. Its
    // handler captures this fixture and reads routes_.
    server_ = std::make_unique<LoopbackServer>(
        [this](int fd, const std::string& path, const std::atomic<bool>& stop) { serve(fd, path, stop); });
    aux()->setEndpoints(server_->url("/cfg"), server_->url("/ccb"));
    aux()->setAppVersion("2.0");
    // Short enough that the hanging server costs about a second.
    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->setTimeoutForConnect(1);
    client->setTimeoutForRead(1);
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Members are destroyed in reverse order of declaration, so left to the destructor the server
    // would outlive routes_ and the mutex its handler uses. Resetting it here ends it while both
    // still exist.
    server_.reset();
  }

  // Static, so that the captureless lambda in settle() can call it.
  static AppConfigAux* aux() { return AppConfigAux::getInstance(); }
  engine::UserDefault* store() { return driver().store(); }

  // A later call for the same path replaces the reply, which lets a test change the server's
  // answer between two refreshes.
  void route(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(routesMutex_);
    routes_[path] = std::move(reply);
  }
  void route(const std::string& path, const std::string& body) {
    route(path, Reply{200, body, Reply::Normal});
  }
  int hits(const std::string& path) const { return server_->hits(path); }

  // Steps frames until every request in flight was answered (or a few seconds passed).
  bool settle(double seconds = 4) {
    // False means the time ran out, which is why callers assert on it. A scheduled retry is not a
    // pending callback: settle() can succeed while retryPending() is true, so tests check the two
    // separately.
    return driver().stepUntil([] { return aux()->pendingCallbackCount() == 0; }, seconds);
  }

  bool retryPending() const {
    // The scheduler finds the timer by selector and target together, so this must name the same
    // method and the same object the worker scheduled.
    return engine::Director::getInstance()->getScheduler()->isScheduled(
        engine::scheduleSelector(&AppConfigAux::doRefreshConfig), aux());
  }

  // Cached configuration "5" with kGoodConfig, as a previous run left it.
  void cacheGoodConfig() {
    // The version is a plain value and the text a document of its own. A server answering "5" then
    // means no news, and one answering "6" means a fetch.
    store()->setStringForKey("kAppConfigVersionCache", "5");
    store()->setDocumentForKey("kAppConfigCache", kGoodConfig);
    store()->flush();
  }
  // Because each value differs from the shipped file, falling back to that file fails here as
  // surely as taking values from a bad answer.
  void expectGoodConfigInForce() {
    AppConfig* config = AppConfig::getInstance();
    EXPECT_FALSE(config->getIsFriendGame());
    EXPECT_FALSE(config->getIsMoreGame());
    EXPECT_TRUE(config->getIsRatingPage());
    EXPECT_FLOAT_EQ(config->getShowCBRateMiniGame(), 0.25f);
    EXPECT_FLOAT_EQ(config->getShowCBRateGame(), 0.75f);
    EXPECT_FLOAT_EQ(config->getHBannerShowTime(), 5.f);
    EXPECT_TRUE(config->getIsStickee());
    EXPECT_FLOAT_EQ(config->getFriendGameRate(), 0.125f);
  }

  std::unique_ptr<LoopbackServer> server_;

 private:
  void serve(int fd, const std::string& path, const std::atomic<bool>& stop) {
    // A path without a route answers 404. Tests rely on this: where the list's path is not routed,
    // its request fails and nothing is cached under kCustomCBCache.
    Reply reply{404, "missing", Reply::Normal};
    {
      // The reply is copied and the lock released before anything is sent. Held through the
      // switch, it would make route() and other lookups wait for a hanging or late answer.
      std::lock_guard<std::mutex> lock(routesMutex_);
      auto it = routes_.find(path);
      if (it != routes_.end()) reply = it->second;
    }
    switch (reply.mode) {
      case Reply::Normal:
        LoopbackServer::respond(fd, reply.status, reply.body);
        break;
      case Reply::Truncated:
        // The header promises 100 bytes more than follow: a body of 200 bytes is announced as 300.
        // The connection then ends early, and the client has to treat the 200 answer as a failed
        // read.
        LoopbackServer::sendText(
            fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.body.size() + 100) +
                    "\r\nConnection: close\r\n\r\n" + reply.body);
        break;
      case Reply::Hang:
        // No answer is written, so the client's read timeout of one second is what ends the
        // request.
        LoopbackServer::idle(fd, stop, 10);
        break;
      case Reply::Silent:
        break;  // closes without a word
      case Reply::Late:
        // 400 ms is well inside the one-second read timeout, so the answer still succeeds but
        // comes after those sent at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        LoopbackServer::respond(fd, reply.status, reply.body);
        break;
    }
  }

  std::mutex routesMutex_;
  std::map<std::string, Reply> routes_;
};

// The version document's reading, outside its response handler: what is retried, what is no
// news, and the version text taken whole (a NUL inside included).
TEST_F(Config_Worker, TheVersionDocumentIsRetriedIgnoredOrRead) {
  using V = AppConfigAux::VersionDocument;
  struct Case {
    const char* text;
    V expected;
    const char* version;
  };
  for (const Case& c :
       {Case{"", V::Unusable, ""}, Case{"{\"ver\":", V::Unusable, ""}, Case{"null", V::Unusable, ""},
        Case{"[\"7\"]", V::WithoutVersion, ""}, Case{"{\"ver\":7}", V::WithoutVersion, ""},
        Case{"{\"v\":\"7\"}", V::WithoutVersion, ""}, Case{"{\"ver\":\"7\"}", V::WithVersion, "7"}}) {
    std::string version;
    // The string starts empty in each round, so the check after this one also shows that nothing
    // is written to it when no version was found.
    EXPECT_EQ(AppConfigAux::getInstance()->parseAppConfigVersion(c.text, version), c.expected) << c.text;
    EXPECT_EQ(version, c.version) << c.text;
  }
  std::string version;
  ASSERT_EQ(AppConfigAux::getInstance()->parseAppConfigVersion(R"({"ver":"1\u0000b"})", version),
            V::WithVersion);
  // The length 3 is needed: built from the pointer alone, the expected string would end at the NUL
  // and be just "1".
  EXPECT_EQ(version, std::string("1\0b", 3));
}

TEST_F(Config_Worker, ACachedConfigurationIsInForceBeforeTheNetworkAnswers) {
  cacheGoodConfig();
  // The version "5" in this body is never sent, since the mode is Hang. The request times out, so
  // the second check below covers a failed fetch as well.
  route(kVersionPath, Reply{200, R"({"ver":"5"})", Reply::Hang});
  AppConfig::getInstance()->doGetConfig("2.0");
  // No frame has been stepped yet, so no response can have been handled and the values can only
  // come from the cache.
  expectGoodConfigInForce();
  ASSERT_TRUE(settle());
  expectGoodConfigInForce();
  EXPECT_EQ(aux()->pendingCallbackCount(), 0u);
}

struct VersionCase {
  const char* name;
  const char* cachedVersion;
  std::string versionDocument;
  // Whether the configuration is expected to be requested after the version document was read.
  bool fetchesConfiguration;
  bool retries;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in place of
// the raw bytes. It must stay in the same namespace as VersionCase.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class Config_WorkerVersions : public Config_Worker, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(Config_WorkerVersions, FetchTheConfigurationOnlyForANewVersionText) {
  const VersionCase& c = GetParam();
  store()->setStringForKey("kAppConfigVersionCache", c.cachedVersion);
  route(kVersionPath, c.versionDocument);
  route(kConfigPath, kGoodConfig);
  route("/ccb/android/1.0.0.json", kTwoEntries);
  AppConfig::getInstance()->refreshConfig();
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(kVersionPath), 1);
  // Checked after settle(), so a fetch started by the version's response would have been counted.
  // The version itself is asked for once in each case, even where a retry is due, because that
  // retry is still waiting.
  EXPECT_EQ(hits(kConfigPath), c.fetchesConfiguration ? 1 : 0);
  EXPECT_EQ(retryPending(), c.retries);
  EXPECT_EQ(aux()->pendingCallbackCount(), 0u);
}

// The cached and the served version are compared as text. "5" against "6" fetches, "5" against "5"
// does not, and on a first launch "" equals "". A numeric 6 is not read as a version, so it
// neither fetches nor retries, while null, broken JSON and an empty body leave a retry scheduled.
INSTANTIATE_TEST_SUITE_P(
    Config, Config_WorkerVersions,
    ::testing::Values(VersionCase{"Equal", "5", R"({"ver":"5","extra":1})", false, false},
                      VersionCase{"FirstLaunchEmptyEqualsEmpty", "", R"({"ver":""})", false, false},
                      VersionCase{"New", "5", R"({"ver":"6"})", true, false},
                      VersionCase{"NumberVer", "5", R"({"ver":6})", false, false},
                      VersionCase{"NoVer", "5", R"({"version":"6"})", false, false},
                      VersionCase{"NotAnObject", "5", R"(["6"])", false, false},
                      VersionCase{"NullDocument", "5", "null", false, true},
                      VersionCase{"NotJson", "5", "{ver", false, true},
                      VersionCase{"EmptyBody", "5", "", false, true}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(Config_Worker, ANewVersionIsFetchedCachedAppliedAndItsListFetched) {
  // The cached text names ccbVersion 1.0.0, so the first list request goes to 1.0.0.json before
  // the new configuration moves it to 2.1.
  cacheGoodConfig();
  const std::string newConfig =
      R"({"ads":{"friendGame":true,"moreGame":true,"ratingPage":false,"showCBRateMiniGame":1,)"
      R"("showCBRateGame":0.5,"HBannerShowTime":7,"stickee":false,"friendGameRate":0.9,"ccbVersion":"2.1"}})";
  route(kVersionPath, R"({"ver":"6"})");
  route(kConfigPath, newConfig);
  route("/ccb/android/1.0.0.json", kTwoEntries);
  route("/ccb/android/2.1.json", R"([{"id":9,"bundleId":"com.tessel.velto.puppygroomer",)"
                                 R"("imageURL":"x/puppygroomer_icon.png"}])");
  AppConfig::getInstance()->doGetConfig("2.0");
  ASSERT_TRUE(settle());

  EXPECT_EQ(hits("/ccb/android/1.0.0.json"), 1);  // the attempt's list, for the version in force
  EXPECT_EQ(hits("/ccb/android/2.1.json"), 1);    // then the new configuration's list
  AppConfig* config = AppConfig::getInstance();
  EXPECT_TRUE(config->getIsFriendGame());
  EXPECT_FLOAT_EQ(config->getShowCBRateMiniGame(), 1.f);
  EXPECT_FLOAT_EQ(config->getHBannerShowTime(), 7.f);
  EXPECT_EQ(aux()->getLocalAppConfigData().ccbVersion, "2.1");
  EXPECT_EQ(aux()->getLocalAppConfigVersion(), "6");
  // Id 9 exists only in the 2.1 list, so this shows which of the two lists ended up in force.
  EXPECT_EQ(config->getCustomCBData().id, 9);
  // The log text says: online configuration version 6, local configuration version 5. It is
  // compared with the version cached before the fetch, not the one stored after it.
  EXPECT_TRUE(driver().logContains("线上配置版本: 6, 本地配置版本: 5"));

  // Reading the store anew shows what a restart would find, not just what is held in memory.
  engine::UserDefault* reloaded = driver().reloadStore();
  EXPECT_EQ(reloaded->getStringForKey("kAppConfigVersionCache"), "6");
  EXPECT_EQ(reloaded->getDocumentForKey("kAppConfigCache"), newConfig);
  EXPECT_NE(reloaded->getDocumentForKey("kCustomCBCache").find("\"id\":9"), std::string::npos);
}

// The attempt's list (for the version in force when it started) answering after the new
// configuration's list must not bring the old list back; it did whenever it came last.
TEST_F(Config_Worker, AListForAVersionNoLongerInForceIsDropped) {
  cacheGoodConfig();
  route(kVersionPath, R"({"ver":"6"})");
  route(kConfigPath, R"({"ads":{"ccbVersion":"2.1"}})");
  // The old list comes about 400 ms after its request, while the version, the configuration and
  // the 2.1 list are answered at once, so it arrives last.
  route("/ccb/android/1.0.0.json", Reply{200, kTwoEntries, Reply::Late});
  route("/ccb/android/2.1.json", R"([{"id":9,"bundleId":"com.tessel.velto.puppygroomer",)"
                                 R"("imageURL":"x/puppygroomer_icon.png"}])");
  AppConfig::getInstance()->doGetConfig("2.0");
  ASSERT_TRUE(settle());
  // Shows that the late list was really requested; without that, the checks below would pass with
  // nothing to drop.
  EXPECT_EQ(hits("/ccb/android/1.0.0.json"), 1);
  EXPECT_EQ(AppConfig::getInstance()->getCustomCBData().id, 9);
  EXPECT_TRUE(driver().logContains("the list for version 1.0.0 came after the configuration moved on"));
  EXPECT_NE(driver().reloadStore()->getDocumentForKey("kCustomCBCache").find("\"id\":9"), std::string::npos);
}

// Keeps every whole file that a flush put in place, in order, with its name.
class SnapshotFileSystem : public engine::PosixFileSystem {
 public:
  ssize_t write(int fd, const void* data, std::size_t size) override {
    ssize_t n = PosixFileSystem::write(fd, data, size);
    // Only the n bytes actually written are kept, so a short write followed by another for the
    // rest still gives the whole text once.
    if (n > 0) pending_[fd].append(static_cast<const char*>(data), static_cast<std::size_t>(n));
    return n;
  }
  bool close(int fd) override {
    // closed_ holds just the last file closed, so the snapshots are right only if each file is
    // written, closed and renamed before the next is closed. The entry is erased because a later
    // file can get the same descriptor number.
    closed_ = pending_[fd];
    pending_.erase(fd);
    return PosixFileSystem::close(fd);
  }
  bool rename(const std::string& from, const std::string& to) override {
    const bool ok = PosixFileSystem::rename(from, to);
    // A failed rename puts nothing in place, so it leaves no snapshot.
    if (ok) snapshots.push_back({to, closed_});
    return ok;
  }
  struct Snapshot {
    std::string path;
    std::string text;
  };
  std::vector<Snapshot> snapshots;

 private:
  std::map<int, std::string> pending_;
  std::string closed_;
};

// Gives "" alike for text that does not parse, a missing key and a value that is not a string, so
// callers compare with a version that is not empty.
std::string storedText(const std::string& file, const char* key) {
  rapidjson::Document doc;
  doc.Parse(file.c_str());
  if (!doc.IsObject()) return "";
  auto it = doc.FindMember(key);
  return it != doc.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// A process that dies between two writes must not find the new version beside the old text:
// the version would then match the server's and the new configuration would never be fetched.
TEST_F(Config_Worker, NoFileOnDiskHoldsTheNewVersionWithoutItsConfiguration) {
  cacheGoodConfig();
  // The writes of the cached configuration must be finished before the snapshots begin, so that
  // those hold only what the new version caused.
  store()->waitForWrites();
  const std::string newConfig = R"({"ads":{"friendGame":true,"ccbVersion":"2.1"}})";
  route(kVersionPath, R"({"ver":"6"})");
  route(kConfigPath, newConfig);
  SnapshotFileSystem fs;
  engine::UserDefault::setFileSystem(&fs);
  AppConfig::getInstance()->doGetConfig("2.0");
  // The result is kept and asserted further down. Leaving the test here would skip the reset of
  // the file system, and the store would keep a pointer to fs after it is gone.
  const bool settled = settle();
  // The store must finish writing while fs is still installed, and fs.snapshots is read only once
  // the writes are done.
  store()->waitForWrites();
  engine::UserDefault::setFileSystem(nullptr);
  ASSERT_TRUE(settled);
  const std::string storePath = store()->filePath();
  const std::string configPath = store()->documentPath("kAppConfigCache");
  // The replay starts from what is on disk before the first snapshot, the old configuration.
  std::string configOnDisk = kGoodConfig;
  std::string lastStore;
  for (const SnapshotFileSystem::Snapshot& file : fs.snapshots) {
    // Renames are replayed in order, so configOnDisk is what a crash at that moment would leave.
    // Configuration first, then store, passes; a store with "6" first would be compared while
    // configOnDisk is still kGoodConfig, and fail.
    if (file.path == configPath) configOnDisk = file.text;
    if (file.path != storePath) continue;
    lastStore = file.text;
    if (storedText(file.text, "kAppConfigVersionCache") == "6") {
      EXPECT_EQ(configOnDisk, newConfig);
    }
  }
  // Without this the loop would also pass if version 6 had never been written.
  EXPECT_EQ(storedText(lastStore, "kAppConfigVersionCache"), "6");
  EXPECT_EQ(configOnDisk, newConfig);
}

// A valid list of 600 KB whose text is mostly quotes took twice that escaped into the store,
// past its cap, and every later flush of progress was refused; a configuration as long beside it
// did the same. Cached as documents of their own, neither stops the progress from being saved.
TEST_F(Config_Worker, LongDocumentsNeverStopTheProgressFromBeingSaved) {
  std::string quotes;
  // Each round adds two bytes, a backslash and a quote, giving 600,000 in all. Escaped again as a
  // JSON value each pair becomes four bytes, so the text would take 1,200,000 in the store.
  for (int i = 0; i < 300000; ++i) quotes += "\\\"";
  const std::string list =
      R"([{"id":9,"name":")" + quotes +
      R"(","bundleId":"com.tessel.velto.puppygroomer","imageURL":"x/puppygroomer_icon.png"}])";
  const std::string config = R"({"pad":")" + quotes + R"(","ads":{"friendGame":true,"ccbVersion":"1.0.0"}})";
  route(kVersionPath, R"({"ver":"6"})");
  route(kConfigPath, config);
  route("/ccb/android/1.0.0.json", list);
  store()->setIntegerForKey("My_Coins", 40);
  AppConfig::getInstance()->doGetConfig("2.0");
  ASSERT_TRUE(settle());
  EXPECT_EQ(aux()->getLocalAppConfigVersion(), "6");
  EXPECT_EQ(AppConfig::getInstance()->getCustomCBData().id, 9);
  // A value different from the 40 set earlier, written after both long documents were cached, so
  // that only a flush that came later can have saved it.
  store()->setIntegerForKey("My_Coins", 321);
  EXPECT_TRUE(store()->flushAndWait());

  engine::UserDefault* reloaded = driver().reloadStore();
  EXPECT_EQ(reloaded->getIntegerForKey("My_Coins"), 321);
  EXPECT_EQ(reloaded->getStringForKey("kAppConfigVersionCache"), "6");
  EXPECT_EQ(reloaded->getDocumentForKey("kAppConfigCache"), config);
  EXPECT_EQ(reloaded->getDocumentForKey("kCustomCBCache"), list);
}

// A store of an earlier version holds the cached documents as values: the next run reads them,
// moves them out at its first flush and loses nothing.
TEST_F(Config_Worker, CachedDocumentsInAnOldStoreAreReadAndMovedOut) {
  // With no endpoints, what is read below can only come from the store or the shipped files.
  aux()->setEndpoints("", "");
  store()->setStringForKey("kAppConfigVersionCache", "5");
  // Both texts are set as string values, not with setDocumentForKey, to build the old layout.
  store()->setStringForKey("kAppConfigCache", kGoodConfig);
  store()->setStringForKey("kCustomCBCache", kTwoEntries);
  store()->setIntegerForKey("My_Coins", 12);
  ASSERT_TRUE(store()->flushAndWait());
  driver().reloadStore();

  expectGoodConfigInForce();
  EXPECT_EQ(aux()->getLocalCustomCBDatas().size(), 2u);
  EXPECT_TRUE(store()->flushAndWait());
  engine::UserDefault* reloaded = driver().reloadStore();
  // hasKey looks at the values: the texts must be gone from there and yet be found as documents.
  EXPECT_FALSE(reloaded->hasKey("kAppConfigCache"));
  EXPECT_FALSE(reloaded->hasKey("kCustomCBCache"));
  EXPECT_EQ(reloaded->getDocumentForKey("kAppConfigCache"), kGoodConfig);
  EXPECT_EQ(reloaded->getDocumentForKey("kCustomCBCache"), kTwoEntries);
  EXPECT_EQ(reloaded->getStringForKey("kAppConfigVersionCache"), "5");
  EXPECT_EQ(reloaded->getIntegerForKey("My_Coins"), 12);
}

// Without a list request in flight, settle() ends in the frame of the version response, when
// the retry's 45 s start counting.
TEST_F(Config_Worker, AFailedVersionFetchIsRetriedAt45sThreeAttemptsInAll) {
  // An empty second endpoint turns the list request off and leaves the version request alone.
  aux()->setEndpoints(server_->url("/cfg"), "");
  route(kVersionPath, Reply{500, "oops", Reply::Normal});
  AppConfig::getInstance()->doGetConfig("2.0");
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(kVersionPath), 1);
  EXPECT_TRUE(driver().logContains("HTTP Status Code: 500"));
  EXPECT_TRUE(driver().logContains("network data read fail!"));

  for (int attempt = 2; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    // 44.5 s is just short of the delay and one more second brings it to 45.5, so the pair
    // brackets the 45 s from both sides.
    driver().stepSeconds(44.5);
    EXPECT_EQ(aux()->pendingCallbackCount(), 0u);  // nothing sent yet
    driver().stepSeconds(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(hits(kVersionPath), attempt);
    EXPECT_EQ(aux()->getAttemptCount(), attempt);
  }
  // The third failure schedules a fourth turn, which the attempt count stops.
  driver().stepSeconds(100);
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(kVersionPath), 3);
  EXPECT_FALSE(retryPending());

  // The next refresh starts again.
  driver().advanceClock(91);
  AppConfig::getInstance()->refreshConfig();
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(kVersionPath), 4);
}

TEST_F(Config_Worker, ARefreshCancelsThePendingRetryAndStartsAtOnce) {
  aux()->setEndpoints(server_->url("/cfg"), "");
  route(kVersionPath, Reply{500, "", Reply::Normal});
  AppConfig::getInstance()->refreshConfig();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(retryPending());
  driver().advanceClock(91);
  AppConfig::getInstance()->refreshConfig();
  // Read before any frame is stepped: the refresh has set the count back and already started its
  // own first attempt.
  EXPECT_EQ(aux()->getAttemptCount(), 1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(kVersionPath), 2);
  // Exactly one retry follows that failure, 45 s later, not the old one earlier.
  driver().stepSeconds(44.5);
  EXPECT_EQ(hits(kVersionPath), 2);
  driver().stepSeconds(1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(kVersionPath), 3);
}

// Two version requests in flight fail one after the other: one retry follows, not two.
TEST_F(Config_Worker, TwoFailuresLeaveOneRetryPending) {
  aux()->setEndpoints(server_->url("/cfg"), "");
  route(kVersionPath, Reply{500, "", Reply::Normal});
  AppConfig::getInstance()->refreshConfig();
  // No frame is stepped between the two refreshes, so the first answer has not been handled when
  // the second request goes out.
  driver().advanceClock(91);
  AppConfig::getInstance()->refreshConfig();
  ASSERT_TRUE(settle());
  ASSERT_EQ(hits(kVersionPath), 2);
  ASSERT_TRUE(retryPending());
  driver().stepSeconds(46);
  ASSERT_TRUE(settle());
  // Two requests and one retry make 3; a retry for each failure would make 4. The count of 2 below
  // is the second refresh's attempt plus that retry.
  EXPECT_EQ(hits(kVersionPath), 3);
  EXPECT_EQ(aux()->getAttemptCount(), 2);
}

TEST_F(Config_Worker, RefreshesAreThrottledTo91sAfterTheLastAttempt) {
  // An empty version equals the empty cache, so the attempt ends without a configuration fetch or
  // a retry that could add to the hits.
  route(kVersionPath, R"({"ver":""})");
  AppConfig::getInstance()->refreshConfig();
  ASSERT_TRUE(settle());
  ASSERT_EQ(hits(kVersionPath), 1);

  // At 90 s the refresh is refused, and one second later it is taken.
  driver().advanceClock(90);
  AppConfig::getInstance()->refreshConfig();
  EXPECT_EQ(aux()->pendingCallbackCount(), 0u);
  EXPECT_EQ(aux()->getAttemptCount(), 0);  // reset all the same
  driver().advanceClock(1);
  AppConfig::getInstance()->refreshConfig();
  ASSERT_TRUE(settle());
  EXPECT_EQ(hits(kVersionPath), 2);
}

TEST_F(Config_Worker, AListWithoutEntriesEmptiesTheListAndIsCachedWithoutAssetFallback) {
  // An empty object counts as a list without entries, just like an empty array, and not as a bad
  // answer.
  for (const char* document : {"[]", "{}"}) {
    SCOPED_TRACE(document);
    route(kVersionPath, R"({"ver":""})");
    route("/ccb/android/1.0.0.json", kTwoEntries);
    // Each refresh in the loop needs this step, since the one before it, also from the previous
    // round, would throttle it.
    driver().advanceClock(91);
    AppConfig::getInstance()->refreshConfig();
    ASSERT_TRUE(settle());
    // The list is filled first, so that finding it empty later is a change and not the starting
    // state.
    ASSERT_EQ(aux()->getLocalCustomCBDatas().size(), 2u);

    route("/ccb/android/1.0.0.json", document);
    driver().advanceClock(91);
    AppConfig::getInstance()->refreshConfig();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(aux()->getLocalCustomCBDatas().empty());  // neither the cache nor the asset refill it
    // With no entry to choose from, the data returned has the id -1.
    EXPECT_EQ(AppConfig::getInstance()->getCustomCBData().id, -1);
    EXPECT_EQ(driver().reloadStore()->getDocumentForKey("kCustomCBCache"), document);
  }
}

TEST_F(Config_Worker, WithoutEndpointsNothingIsFetchedAndTheShippedFilesApply) {
  aux()->setEndpoints("", "");
  AppConfig::getInstance()->doGetConfig("2.0");
  EXPECT_EQ(aux()->pendingCallbackCount(), 0u);
  // Counts connections to the server, so a request to an unexpected path would show here too.
  EXPECT_EQ(server_->accepted(), 0);
  EXPECT_TRUE(driver().logContains("no configuration endpoint set"));
  // kGoodConfig has false here and its list has two entries, so neither value can be left from
  // those texts.
  EXPECT_TRUE(AppConfig::getInstance()->getIsFriendGame());  // the shipped appconfig.json
  EXPECT_EQ(aux()->getLocalCustomCBDatas().size(), 3u);      // the shipped ccbconfig.json
}

// Bad answers to the configuration request: each leaves the last good configuration in force,
// the store as it was, and no callback behind.
struct BadAnswer {
  const char* name;
  Reply reply;
  const char* logLine;  // expected in the log, or null
};

void PrintTo(const BadAnswer& c, std::ostream* os) { *os << c.name; }

// nested(2) gives {"ads":[[]]}. At depth 100000 the text is only about 200 KB, so what is tested
// is the nesting and not the size.
std::string nested(int depth) {
  return R"({"ads":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

class Config_WorkerBadAnswers : public Config_Worker, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(Config_WorkerBadAnswers, LeaveTheLastGoodConfigurationAndTheStore) {
  cacheGoodConfig();
  route(kVersionPath, R"({"ver":"6"})");
  route(kConfigPath, GetParam().reply);
  AppConfig::getInstance()->doGetConfig("2.0");
  ASSERT_TRUE(settle());
  // The bad answer must really have been asked for; otherwise the unchanged state below would
  // prove nothing.
  EXPECT_EQ(hits(kConfigPath), 1);
  EXPECT_EQ(aux()->pendingCallbackCount(), 0u);
  expectGoodConfigInForce();
  if (GetParam().logLine != nullptr) {
    EXPECT_TRUE(driver().logContains(GetParam().logLine));
  }
  engine::UserDefault* reloaded = driver().reloadStore();
  EXPECT_EQ(reloaded->getStringForKey("kAppConfigVersionCache"), "5");
  EXPECT_EQ(reloaded->getDocumentForKey("kAppConfigCache"), kGoodConfig);
  // The list's path has no route in this test and answers 404, so a failed list must leave no
  // document either.
  EXPECT_EQ(reloaded->getDocumentForKey("kCustomCBCache"), "");
  // The version stays at "5", so it still differs from the server's "6" and a later attempt can
  // fetch again.
  EXPECT_EQ(aux()->getLocalAppConfigVersion(), "5");
}

// TenMegabytes is 10,485,760 spaces and then {}, which is valid JSON, so its log line shows that
// it fails as a read and not in the parser. In WrongTypeAtEveryField, 2.5 is a wrong type for
// HBannerShowTime, where 5 and 7 are accepted elsewhere, and true is no rate, though the integer 1
// is. Had one key been right, the answer would not fit this row's log line.
INSTANTIATE_TEST_SUITE_P(
    Config, Config_WorkerBadAnswers,
    ::testing::Values(
        BadAnswer{"InvalidJson", Reply{200, R"({"ads":{"stickee":false)", Reply::Normal}, "is not JSON"},
        BadAnswer{"TenMegabytes", Reply{200, std::string(10 << 20, ' ') + "{}", Reply::Normal},
                  "network data read fail!"},
        BadAnswer{"NestedDeep", Reply{200, nested(100000), Reply::Normal}, "nested too deep"},
        BadAnswer{"AdsNotAnObject", Reply{200, R"({"ads":[1,2]})", Reply::Normal},
                  "without an \"ads\" object"},
        BadAnswer{"AdsNull", Reply{200, R"({"ads":null})", Reply::Normal}, nullptr},
        BadAnswer{"NoAds", Reply{200, R"({"friendGame":true})", Reply::Normal}, nullptr},
        BadAnswer{"WrongTypeAtEveryField",
                  Reply{200,
                        R"({"ads":{"stickee":"true","friendGame":1,"moreGame":null,"ratingPage":[],)"
                        R"("friendGameRate":"0.5","showCBRateMiniGame":true,"showCBRateGame":{},)"
                        R"("HBannerShowTime":2.5,"ccbVersion":3}})",
                        Reply::Normal},
                  "no \"ads\" key has its type"},
        BadAnswer{"NotAnObject", Reply{200, R"([{"ads":{}}])", Reply::Normal}, nullptr},
        BadAnswer{"NullDocument", Reply{200, "null", Reply::Normal}, "is null"},
        BadAnswer{"Status404", Reply{404, R"({"ads":{}})", Reply::Normal}, "HTTP Status Code: 404"},
        BadAnswer{"Status500", Reply{500, R"({"ads":{}})", Reply::Normal}, "network data read fail!"},
        BadAnswer{"Truncated", Reply{200, kGoodConfig, Reply::Truncated}, "network data read fail!"},
        BadAnswer{"ClosedWithoutAnswer", Reply{200, "", Reply::Silent}, "network data read fail!"},
        BadAnswer{"Hanging", Reply{200, "", Reply::Hang}, "network data read fail!"}),
    [](const ::testing::TestParamInfo<BadAnswer>& info) { return std::string(info.param.name); });

}  // namespace
