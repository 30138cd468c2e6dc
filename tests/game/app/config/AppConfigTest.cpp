// The remote configuration without a network: the getters on a first launch, reading the
// configuration and list documents, the URLs, and the cross-promotion rotation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/config/AppConfig.h"
#include "app/config/AppConfigAux.h"
#include "app/config/AppConfigData.h"
#include "app/config/CustomCBData.h"
#include "engine/services/Clock.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"

namespace {

// Drives the AppConfig and AppConfigAux singletons through the sources a session can use: shipped
// files, cached text in the store, and built-in defaults. The document tests hand text straight to
// the parsers and compare the result with values planted beforehand. The rotation tests put a list
// in the store, predict its random weights from the engine clock, and check which entry is offered
// after each one is marked as shown. Both singletons and the installed checker outlive a single
// test, so the fixtures set endpoints and checker anew each time. The last tests call the same
// getters from several threads.
AppConfigAux* aux() { return AppConfigAux::getInstance(); }

// Sessions run without drawing, and both endpoints are blanked once the base SetUp has started the
// session. What the getters return must then come from the store, the asset root or the defaults,
// unless a test sets endpoints itself.
class Config_Offline : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions options;
    options.draw = false;
    return options;
  }
  void SetUp() override {
    EngineTest::SetUp();
    aux()->setEndpoints("", "");
  }
};

// A session whose asset root holds no configuration files at all.
class Config_OfflineNoAssets : public Config_Offline {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions options = Config_Offline::driverOptions();
    // The list holds nothing but a comment line, so no configuration file is laid into the asset
    // root. That is what pushes the getters past the shipped files to the built-in defaults.
    options.placeholders = "# none\n";
    return options;
  }
};

TEST_F(Config_Offline, AFirstLaunchUsesTheShippedFiles) {
  AppConfig::getInstance()->doGetConfig("2.0");
  AppConfig* config = AppConfig::getInstance();
  EXPECT_TRUE(config->getIsFriendGame());
  EXPECT_TRUE(config->getIsMoreGame());
  EXPECT_FALSE(config->getIsRatingPage());
  EXPECT_FLOAT_EQ(config->getShowCBRateMiniGame(), 0.4f);
  EXPECT_FLOAT_EQ(config->getShowCBRateGame(), 0.8f);
  EXPECT_FLOAT_EQ(config->getHBannerShowTime(), 3.f);
  EXPECT_FALSE(config->getIsStickee());
  EXPECT_FLOAT_EQ(config->getFriendGameRate(), 0.6f);
  EXPECT_EQ(aux()->getLocalCustomCBDatas().size(), 3u);
  const CustomCBData offered = config->getCustomCBData();
  EXPECT_GE(offered.id, 1);  // its icon ships with the assets
  EXPECT_TRUE(offered.isAvailable());
  // Nothing was cached: the files are fallbacks, not downloads.
  EXPECT_EQ(driver().store()->getStringForKey("kAppConfigCache"), "");
}

TEST_F(Config_OfflineNoAssets, AFirstLaunchWithoutTheFilesUsesTheDefaults) {
  AppConfig::getInstance()->doGetConfig("2.0");
  AppConfig* config = AppConfig::getInstance();
  EXPECT_FALSE(config->getIsFriendGame());
  EXPECT_FALSE(config->getIsMoreGame());
  EXPECT_FALSE(config->getIsRatingPage());
  EXPECT_FLOAT_EQ(config->getShowCBRateMiniGame(), 0.5f);
  EXPECT_FLOAT_EQ(config->getShowCBRateGame(), 1.0f);
  EXPECT_FLOAT_EQ(config->getHBannerShowTime(), 2.0f);
  EXPECT_FALSE(config->getIsStickee());
  EXPECT_FLOAT_EQ(config->getFriendGameRate(), 0.7f);
  // The data is tested as a bool, which is false when no document was read. Its fields still hold
  // usable defaults, such as the list version 1.0.0, so a caller can read them without testing
  // first.
  EXPECT_FALSE(aux()->getLocalAppConfigData());
  EXPECT_EQ(aux()->getLocalAppConfigData().ccbVersion, "1.0.0");
  // An id of -1 marks the default entry, which stands for having nothing to offer.
  EXPECT_EQ(config->getCustomCBData().id, -1);
}

// Whether cached text exists decides the source, not whether it parses. The text "{broken" is
// present, so the shipped file is not consulted, and the failed parse leaves the switches at their
// defaults. The text has to be in the store before the first read of the configuration.
TEST_F(Config_Offline, ACachedTextThatIsInvalidKeepsTheAssetOut) {
  driver().store()->setStringForKey("kAppConfigCache", "{broken");
  EXPECT_FALSE(aux()->getLocalAppConfigData());
  EXPECT_FALSE(AppConfig::getInstance()->getIsFriendGame());  // the asset would say true
}

TEST_F(Config_Offline, EachSessionStartsAsAFreshRun) {
  // Whatever the previous test left, this session holds nothing of it.
  EXPECT_EQ(aux()->getAppVersion(), "");
  EXPECT_EQ(aux()->getAttemptCount(), 0);
  EXPECT_EQ(aux()->pendingCallbackCount(), 0u);
  // These two values are left behind on purpose. The next test expects both to be empty again,
  // which shows that starting a session resets the singleton and the store. It relies on the tests
  // running in the order of declaration; run alone, it passes without showing this.
  aux()->setAppVersion("9.9");
  aux()->setLocalAppConfigVersion("77");
}

TEST_F(Config_Offline, EachSessionStartsAsAFreshRunAgain) {
  EXPECT_EQ(aux()->getAppVersion(), "");
  EXPECT_EQ(aux()->getLocalAppConfigVersion(), "");  // the store is fresh too
}

// --- Reading the configuration document ---

struct FieldCase {
  const char* ads;  // the members of "ads"
  // Receives the data after parsing and says whether the key was applied or ignored, as the case
  // expects. The lambdas capture nothing, so they convert to plain function pointers.
  bool (*check)(const AppConfigData&);
  const char* what;
};

// The banner time takes integers only, so 2.5 is ignored and 4 applied, while the rates take
// integers and reals. A rate of 1e300 does not fit a float and is ignored, but -2 is applied, as
// no range is enforced. Switches accept only true booleans. A version must be text of 1 to 32
// characters, and slashes, percent signs and spaces rule it out; otherwise 1.0.0 stays.
TEST(Config_Document, EachKeyIsAppliedOnlyWithItsType) {
  const FieldCase cases[] = {
      {R"("HBannerShowTime":2.5)", [](const AppConfigData& d) { return d.hBannerShowTime == 9.f; },
       "real banner time"},
      {R"("HBannerShowTime":4)", [](const AppConfigData& d) { return d.hBannerShowTime == 4.f; },
       "integer banner"},
      {R"("HBannerShowTime":"4")", [](const AppConfigData& d) { return d.hBannerShowTime == 9.f; },
       "text banner"},
      {R"("showCBRateGame":1)", [](const AppConfigData& d) { return d.showCBRateGame == 1.0f; },
       "integer rate"},
      {R"("showCBRateGame":0.3)", [](const AppConfigData& d) { return d.showCBRateGame == 0.3f; },
       "real rate"},
      {R"("showCBRateGame":"0.3")", [](const AppConfigData& d) { return d.showCBRateGame == 9.f; },
       "text rate"},
      {R"("showCBRateMiniGame":true)", [](const AppConfigData& d) { return d.showCBRateMiniGame == 9.f; },
       "bool"},
      {R"("friendGameRate":1e300)", [](const AppConfigData& d) { return d.friendGameRate == 9.f; },
       "huge rate"},
      {R"("friendGameRate":-2)", [](const AppConfigData& d) { return d.friendGameRate == -2.f; }, "negative"},
      {R"("stickee":"true")", [](const AppConfigData& d) { return !d.isStickee; }, "text stickee"},
      {R"("stickee":1)", [](const AppConfigData& d) { return !d.isStickee; }, "number stickee"},
      {R"("stickee":true)", [](const AppConfigData& d) { return d.isStickee; }, "stickee"},
      {R"("friendGame":null)", [](const AppConfigData& d) { return !d.isFriendGame; }, "null friendGame"},
      {R"("moreGame":true)", [](const AppConfigData& d) { return d.isMoreGame; }, "moreGame"},
      {R"("ratingPage":{})", [](const AppConfigData& d) { return !d.isRatingPage; }, "object ratingPage"},
      {R"("ccbVersion":"2.1_b-3")", [](const AppConfigData& d) { return d.ccbVersion == "2.1_b-3"; },
       "version"},
      {R"("ccbVersion":2.1)", [](const AppConfigData& d) { return d.ccbVersion == "1.0.0"; },
       "number version"},
      {R"("ccbVersion":"../../etc/x")", [](const AppConfigData& d) { return d.ccbVersion == "1.0.0"; },
       "path"},
      {R"("ccbVersion":"a%2Fb")", [](const AppConfigData& d) { return d.ccbVersion == "1.0.0"; }, "escape"},
      {R"("ccbVersion":"a b")", [](const AppConfigData& d) { return d.ccbVersion == "1.0.0"; }, "space"},
      {R"("ccbVersion":"")", [](const AppConfigData& d) { return d.ccbVersion == "1.0.0"; }, "empty version"},
      {R"("ccbVersion":"123456789012345678901234567890123")",
       [](const AppConfigData& d) { return d.ccbVersion == "1.0.0"; }, "33 characters"},
      {R"("ccbVersion":"12345678901234567890123456789012")",
       [](const AppConfigData& d) { return d.ccbVersion.size() == 32; }, "32 characters"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppConfigData data;
    // No case supplies 9, so finding 9 after parsing means that the key was ignored and the
    // earlier value kept. The defaults would not do as markers, because the integer rate case
    // supplies 1, which is also the default of showCBRateGame.
    data.hBannerShowTime = data.showCBRateGame = data.showCBRateMiniGame = data.friendGameRate = 9.f;
    // One good key beside the case keeps the document usable (the first of a repeated key counts).
    ASSERT_TRUE(aux()->parseAppConfig(
        std::string(R"({"other":[1],"ads":{)") + c.ads + R"(,"moreGame":true}})", data));
    EXPECT_TRUE(data.isValid);
    EXPECT_TRUE(c.check(data));
  }

  // Keys that are all unusable make a broken document, which leaves the data as it was.
  AppConfigData untouched;
  untouched.friendGameRate = 9.f;
  // Both keys are known but of the wrong type: a real banner time and a textual switch. With
  // nothing applied the parse reports failure, unlike the empty "ads" object below, which counts
  // as a valid request for the defaults.
  EXPECT_FALSE(aux()->parseAppConfig(R"({"ads":{"HBannerShowTime":2.5,"stickee":"true"}})", untouched));
  EXPECT_FALSE(untouched.isValid);
  EXPECT_EQ(untouched.friendGameRate, 9.f);
  AppConfigData empty;  // no key at all: the defaults, as asked
  EXPECT_TRUE(aux()->parseAppConfig(R"({"ads":{}})", empty));
  EXPECT_TRUE(empty.isValid);
}

TEST(Config_Document, AnUnusableDocumentLeavesTheDataUntouched) {
  const char* const documents[] = {"",
                                   "null",
                                   "{",
                                   "[]",
                                   "\"ads\"",
                                   "{}",
                                   R"({"ads":null})",
                                   R"({"ads":[]})",
                                   R"({"ads":"x"})",
                                   R"({"ads":{}}x)"};
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    AppConfigData data;
    // The default is false, so a parser that reset the data before finding the document unusable
    // would be caught here.
    data.isStickee = true;
    EXPECT_FALSE(aux()->parseAppConfig(text, data));
    EXPECT_FALSE(data.isValid);
    EXPECT_TRUE(data.isStickee);
  }
  AppConfigData data;
  // The depth has to be limited, because a parser that recurses into 200,000 nested arrays could
  // run out of stack.
  EXPECT_FALSE(aux()->parseAppConfig(std::string(200000, '[') + std::string(200000, ']'), data));
  // The padding alone is 2 << 20, or 2,097,152 characters. The document is otherwise well formed
  // and has an "ads" object, so its size is the only reason to refuse it.
  EXPECT_FALSE(aux()->parseAppConfig(R"({"ads":{},"pad":")" + std::string(2 << 20, 'x') + "\"}", data));
  // Brackets inside strings do not count toward the depth.
  EXPECT_TRUE(aux()->parseAppConfig(R"({"ads":{"x":")" + std::string(1000, '[') + "\"}}", data));
}

TEST(Config_Document, AListIsReadInOrderAndAnEmptyOneChangesNothing) {
  // One recognisable entry is put in first. If parsing fails or yields no elements, it must still
  // be there, so an empty answer cannot wipe a working list.
  std::vector<CustomCBData> list(1);
  list[0].id = 42;
  for (const char* text : {"", "null", "[]", "{}", "[", "\"x\""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(aux()->parseCustomCBConfig(text, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 42);
  }
  // A successful parse replaces the old list instead of adding to it: four elements give four
  // entries, and id 42 is gone. Unusable elements keep their place as default entries, so
  // positions match the document.
  ASSERT_TRUE(aux()->parseCustomCBConfig(R"([{"id":3,"name":"C"},{},7,{"id":5.0,"weight":100}])", list));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].id, 3);
  EXPECT_EQ(list[0].name, "C");
  EXPECT_EQ(list[1].id, -1);
  EXPECT_EQ(list[2].id, -1);  // not an object: the all-default entry
  EXPECT_EQ(list[3].id, -1);  // 5.0 is no integer
}

TEST(Config_Document, AHugeListIsCut) {
  std::string text = "[";
  // Each element but the first brings its own leading comma. The ids equal the positions, so the
  // last id of 99 below shows that the first hundred were kept and not the last.
  for (int i = 0; i < 500; ++i) text += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
  text += "]";
  std::vector<CustomCBData> list;
  ASSERT_TRUE(aux()->parseCustomCBConfig(text, list));
  EXPECT_EQ(list.size(), 100u);
  EXPECT_EQ(list.back().id, 99);
}

// --- URLs ---

TEST_F(Config_Offline, URLsEscapeEveryPathElementAndTakeOnlyHttpEndpoints) {
  aux()->setEndpoints("http://cfg.example.com/base/", "https://promo.example.com/ccb");
  aux()->setAppVersion("2.0");
  EXPECT_EQ(aux()->getAppConfigVersionURL(), "http://cfg.example.com/base/android/config/2.0.ver.json");
  EXPECT_EQ(aux()->getAppConfigURL(), "http://cfg.example.com/base/android/config/2.0.json");
  EXPECT_EQ(aux()->getCustomCBConfigURL("1.0.0"), "https://promo.example.com/ccb/android/1.0.0.json");

  // Dots need no escaping and stay, but the slashes around them become %2F. The version thus
  // remains a single path element, and ".." cannot climb out of the configuration folder.
  aux()->setAppVersion("1/../x y?#");
  EXPECT_EQ(aux()->getAppConfigURL(), "http://cfg.example.com/base/android/config/1%2F..%2Fx%20y%3F%23.json");
  // The percent sign is escaped as well, to %25, so text that already looks like an escape is not
  // decoded into something else later.
  EXPECT_EQ(aux()->getCustomCBConfigURL("a/b%"), "https://promo.example.com/ccb/android/a%2Fb%25.json");

  // An endpoint that is refused gives an empty URL, for a scheme other than HTTP, for a missing
  // scheme, and for a space or line break within an HTTP address.
  for (const char* bad : {"ftp://cfg.example.com", "file:///etc", "javascript:x", "cfg.example.com",
                          "http://a b", "http://a\nb"}) {
    SCOPED_TRACE(bad);
    aux()->setEndpoints(bad, bad);
    EXPECT_EQ(aux()->getAppConfigVersionURL(), "");
    EXPECT_EQ(aux()->getCustomCBConfigURL("1.0.0"), "");
  }
  // The scheme is compared without regard to case, but the endpoint is used in the URL as written.
  // The app version set further up still applies.
  aux()->setEndpoints("HTTPS://Cfg.example.com", "");
  EXPECT_EQ(aux()->getAppConfigVersionURL(),
            "HTTPS://Cfg.example.com/android/config/1%2F..%2Fx%20y%3F%23.ver.json");
}

// --- The rotation ---

const char* const kThreeEntries =
    R"([{"id":1,"bundleId":"com.tessel.velto.bubblerush","imageURL":"u/bubblerush_icon.png","weight":100},)"
    R"({"id":2,"bundleId":"com.tessel.velto.nailstudio","imageURL":"u/nailstudio_icon.png","weight":100},)"
    R"({"id":3,"bundleId":"com.tessel.velto.puppygroomer","imageURL":"u/puppygroomer_icon.png","weight":100}])";

// The weights the C library's generator draws for n entries at time t: reseeded before each draw.
std::vector<int> expectedWeights(long t, int n) {
  // Reseeding makes lrand48 return the same number r on each pass; only the pool size changes the
  // index. With r = 4 and n = 3, 4 % 3 picks weight 1 and leaves {0, 2}, 4 % 2 picks 0, and the
  // last entry gets 2, so the weights are {1, 0, 2}. Taken values leave the pool, so the weights
  // are a permutation of 0 to n - 1.
  std::vector<int> pool, weights;
  for (int i = 0; i < n; ++i) pool.push_back(i);
  for (int i = 0; i < n; ++i) {
    ::srand48(t);
    const std::size_t index = static_cast<unsigned long>(::lrand48()) % pool.size();
    weights.push_back(pool[index]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return weights;
}

// Ids ordered by their drawn weight, highest first.
std::vector<int> offerOrder(const std::vector<int>& weights) {
  // Needs weights that are a permutation of 0 to n - 1, so that each slot is filled once. For {1,
  // 0, 2}, id 1 goes to slot 3 - 1 - 1 = 1, id 2 to slot 2 and id 3 to slot 0, which gives the
  // order 3, 1, 2.
  std::vector<int> ids(weights.size());
  for (std::size_t i = 0; i < weights.size(); ++i)
    ids[weights.size() - 1 - static_cast<std::size_t>(weights[i])] = static_cast<int>(i) + 1;
  return ids;
}

class Config_Rotation : public Config_Offline {
 protected:
  void SetUp() override {
    Config_Offline::SetUp();
    // The list has to be in the store before anything reads it, since cached text takes the place
    // of the shipped list. The three entries keep their icons among the assets, so they can be
    // available without a download.
    driver().store()->setStringForKey("kCustomCBCache", kThreeEntries);
    CustomCBData::setInstalledChecker([](const CustomCBData&) { return false; });
  }
  void TearDown() override {
    // The checker is static and would otherwise stay in force for the tests that follow.
    CustomCBData::setInstalledChecker(nullptr);
    Config_Offline::TearDown();
  }
  std::vector<int> weightsInUse() {
    std::vector<int> w;
    for (const CustomCBData& e : aux()->getLocalCustomCBDatas()) w.push_back(e.weight);
    return w;
  }
};

// Reading the list for the first time already draws the weights, and randomCustomCBWeight draws
// them again from the clock as it then stands. Moving the clock by one second changes the seed, so
// the expected weights are computed for now + 1.
TEST_F(Config_Rotation, WeightsAreTheCLibraryDrawOfTheFixedClock) {
  const long now = static_cast<long>(engine::Clock::now());
  EXPECT_EQ(weightsInUse(), expectedWeights(now, 3));
  driver().advanceClock(1);
  aux()->randomCustomCBWeight();
  EXPECT_EQ(weightsInUse(), expectedWeights(now + 1, 3));
  // The document's weights never survive.
  for (int w : weightsInUse()) EXPECT_LT(w, 3);
}

TEST_F(Config_Rotation, OffersEachEntryOnceInWeightOrderThenDrawsAgain) {
  const long now = static_cast<long>(engine::Clock::now());
  AppConfig* config = AppConfig::getInstance();
  std::vector<int> offered;
  // Choosing and marking go in turn: getCustomCBData picks the best entry still available, and
  // setCurrentCustomCBShowed takes it out of the running. Without the mark, the same entry would
  // be offered again.
  for (int i = 0; i < 3; ++i) {
    offered.push_back(config->getCustomCBData().id);
    config->setCurrentCustomCBShowed();
  }
  EXPECT_EQ(offered, offerOrder(expectedWeights(now, 3)));
  // All shown: the marks clear and a new order is drawn from the clock of now.
  driver().advanceClock(7);
  const std::vector<int> next = offerOrder(expectedWeights(now + 7, 3));
  // This call finds no entry left to offer, so it clears the marks and redraws before choosing.
  // The checks on marks and weights below depend on it having run first.
  EXPECT_EQ(config->getCustomCBData().id, next[0]);
  EXPECT_FALSE(CustomCBData::isShown("com.tessel.velto.bubblerush"));
  EXPECT_EQ(weightsInUse(), expectedWeights(now + 7, 3));
}

TEST_F(Config_Rotation, AnInstalledAppIsSkippedEvenWithTheHighestWeight) {
  const std::vector<int> order = offerOrder(expectedWeights(static_cast<long>(engine::Clock::now()), 3));
  const std::vector<CustomCBData> list = aux()->getLocalCustomCBDatas();
  // Ids start at 1 and list positions at 0, hence the subtraction. The entry with the highest
  // weight is the one declared installed, so skipping it must bring up the second in order.
  const std::string installed = list[static_cast<std::size_t>(order[0] - 1)].bundleId;
  CustomCBData::setInstalledChecker([installed](const CustomCBData& e) { return e.bundleId == installed; });
  AppConfig* config = AppConfig::getInstance();
  EXPECT_EQ(config->getCustomCBData().id, order[1]);
  config->setCurrentCustomCBShowed();
  EXPECT_EQ(config->getCustomCBData().id, order[2]);
  config->setCurrentCustomCBShowed();
  // Only the installed one is left: a new draw, which offers the best of the other two again.
  EXPECT_NE(config->getCustomCBData().id, order[0]);
  CustomCBData::setInstalledChecker([](const CustomCBData&) { return true; });
  // With every entry installed, a fresh draw cannot help either. The choice ends with the default
  // entry, whose empty bundle id must not be recorded as shown.
  EXPECT_EQ(config->getCustomCBData().id, -1);
  config->setCurrentCustomCBShowed();  // marks nothing
  EXPECT_FALSE(CustomCBData::isShown(""));
}

// The installed checker asks the Java side, which may meanwhile wait for the engine thread (a
// synchronized Java method the engine thread is inside, reading a switch). The engine thread's
// reads must not wait for a checker that runs on a Java thread.
TEST_F(Config_Rotation, TheInstalledCheckerRunsWithoutHoldingTheWorker) {
  aux()->getLocalCustomCBDatas();  // the cache is read here, not inside the checker's call
  const std::function<void()> javaCalls[] = {[] { AppConfig::getInstance()->getCustomCBData(); },
                                             [] { AppConfig::getInstance()->setCurrentCustomCBShowed(); }};
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    // The first promise tells the test thread that the checker is running, the second tells the
    // checker that the engine's read has returned. If the getter needed a lock held around the
    // checker, the second signal could not come in time.
    std::promise<void> inChecker, engineRead;
    std::future<void> checking = inChecker.get_future();
    std::shared_future<void> read = engineRead.get_future().share();
    std::atomic<bool> first{true}, timedOut{false};
    CustomCBData::setInstalledChecker([&](const CustomCBData&) {
      // The checker may be asked about several entries, but a promise can be fulfilled only once;
      // a second set_value would throw. The time limit turns a deadlock into a failed expectation,
      // as the checker then returns and lets the blocked getter go on.
      if (first.exchange(false)) {
        inChecker.set_value();
        if (read.wait_for(std::chrono::seconds(3)) != std::future_status::ready) timedOut = true;
      }
      return false;
    });
    std::thread java(javaCalls[c]);
    // This wait has no limit, so both calls in the array must reach the checker: marking the
    // current entry as shown asks it just as choosing one does.
    checking.wait();
    AppConfig::getInstance()->getIsStickee();  // the engine thread, while the checker waits on it
    engineRead.set_value();
    java.join();
    // The checker refers to variables of this loop pass, so it has to be removed before they go
    // out of scope. By now the thread that used it has been joined.
    CustomCBData::setInstalledChecker(nullptr);
    EXPECT_FALSE(timedOut.load());
  }
}

// The Java side reads from its own threads while the engine thread replaces the configuration.
TEST_F(Config_Rotation, GettersAndChoicesFromOtherThreadsSeeWholeValues) {
  AppConfigData a, b;
  a.isValid = b.isValid = true;
  // Only two pairs are ever written here: 0.25 with stickee on, and 0.75 with it off. A reader
  // that sees 0.25 with stickee off, or another rate with it on, has caught a mixture of two
  // writes.
  a.friendGameRate = 0.25f;
  a.isStickee = true;
  b.friendGameRate = 0.75f;
  b.isStickee = false;
  aux()->setLocalAppConfigData(a, "{}");
  std::vector<std::thread> readers;
  std::atomic<int> torn{0};
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&torn] {
      for (int i = 0; i < 300; ++i) {
        // One call fetches the whole structure. Reading the two fields through separate getters
        // could straddle a replacement and report a mismatch although each single read was sound.
        const AppConfigData d = aux()->getLocalAppConfigData();
        if ((d.friendGameRate == 0.25f) != d.isStickee) ++torn;
        AppConfig::getInstance()->getCustomCBData();
        AppConfig::getInstance()->setCurrentCustomCBShowed();
      }
    });
  }
  for (int i = 0; i < 300; ++i) {
    aux()->setLocalAppConfigData(i % 2 ? a : b, "{}");
    // Replacing the list while the readers choose and mark entries puts those paths under
    // contention too. No expectation covers their results, since the choice depends on timing.
    aux()->setLocalCustomCBDatas(aux()->getLocalCustomCBDatas(), kThreeEntries);
  }
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
