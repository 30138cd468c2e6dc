// The Java side's AppConfig getters called from threads of their own while the engine session
// ends and starts again: each holds the session's gate, so the store and the configuration it
// reads cannot be freed under it (under the address sanitizer a freed store shows here), nothing
// deadlocks against the configuration's own end of session, and with no session each answers
// its default without touching the store or the shipped files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/natives/AppConfigNatives.h"
#include "app/config/AppConfigData.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

#ifndef SPA_ASSETS_DIR
#define SPA_ASSETS_DIR "assets"
#endif

namespace {

using Getter = void (*)();

// Every AppConfig native; the string ones go without a VM (their text is dropped, logged).
const Getter kGetters[] = {
    [] { Java_com_tessel_velto_template_AppConfig_getIsStickee(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getIsFriendGame(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getFriendGameRate(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getIsMoreGame(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getShowCBRateMiniGame(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getShowCBRateGame(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getHBannerShowTime(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getCustomCBDataTheId(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getCustomCBDataName(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getCustomCBDataBundleId(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getCustomCBDataStoreURL(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_getCustomCBDataLocalImagePath(nullptr, nullptr); },
    [] { Java_com_tessel_velto_template_AppConfig_setCurrentCustomCBShowed(nullptr, nullptr); },
};

class Game_AppConfigNativesAtSessionEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogEcho(false);
    previous_ = engine::setLogSink([this](engine::LogLevel, const std::string& line) {
      if (line.find("no engine session") != std::string::npos) ++dropped_;
    });
    engine::Director::reset();
    folder_ = std::filesystem::temp_directory_path() /
              ("spa-appconfig-natives-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder_);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->reset();
    files->setAssetRoot(SPA_ASSETS_DIR);
    files->setWritablePath(folder_.string() + "/");
  }
  void TearDown() override {
    engine::Director::reset();
    engine::FileUtils::getInstance()->reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    engine::setLogSink(previous_);
    engine::setLogEcho(true);
  }

  std::atomic<int> dropped_{0};
  engine::LogSink previous_;
  std::filesystem::path folder_;
};

// With no session the switches are a configuration never read, not the shipped file's (which
// turns the friend game and the more-games button on, at a rate of 0.6).
TEST_F(Game_AppConfigNativesAtSessionEnd, WithNoSessionEachGetterAnswersItsDefault) {
  const AppConfigData never;
  ASSERT_FALSE(engine::EngineSession::isOpen());
  EXPECT_EQ(Java_com_tessel_velto_template_AppConfig_getIsFriendGame(nullptr, nullptr),
            never.isFriendGame ? JNI_TRUE : JNI_FALSE);
  EXPECT_EQ(Java_com_tessel_velto_template_AppConfig_getIsMoreGame(nullptr, nullptr),
            never.isMoreGame ? JNI_TRUE : JNI_FALSE);
  EXPECT_EQ(Java_com_tessel_velto_template_AppConfig_getIsStickee(nullptr, nullptr),
            never.isStickee ? JNI_TRUE : JNI_FALSE);
  EXPECT_FLOAT_EQ(Java_com_tessel_velto_template_AppConfig_getFriendGameRate(nullptr, nullptr),
                  never.friendGameRate);
  EXPECT_FLOAT_EQ(Java_com_tessel_velto_template_AppConfig_getShowCBRateMiniGame(nullptr, nullptr),
                  never.showCBRateMiniGame);
  EXPECT_FLOAT_EQ(Java_com_tessel_velto_template_AppConfig_getShowCBRateGame(nullptr, nullptr),
                  never.showCBRateGame);
  EXPECT_FLOAT_EQ(Java_com_tessel_velto_template_AppConfig_getHBannerShowTime(nullptr, nullptr),
                  never.hBannerShowTime);
  EXPECT_EQ(Java_com_tessel_velto_template_AppConfig_getCustomCBDataTheId(nullptr, nullptr), -1);
  Java_com_tessel_velto_template_AppConfig_setCurrentCustomCBShowed(nullptr, nullptr);
  EXPECT_EQ(dropped_.load(), 9);  // one line each
  // Nothing was read: no store was made for the calls.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "UserDefault.json"));
  EXPECT_FALSE(engine::EngineSession::isOpen());

  // In a session the same getters read the shipped configuration.
  engine::Director::getInstance();
  EXPECT_EQ(Java_com_tessel_velto_template_AppConfig_getIsFriendGame(nullptr, nullptr), JNI_TRUE);
  EXPECT_FLOAT_EQ(Java_com_tessel_velto_template_AppConfig_getFriendGameRate(nullptr, nullptr), 0.6f);
}

// Four Java threads in the getters across twenty session ends: every session's first call reads
// the store afresh, the end of the session destroys it, and no call is inside meanwhile.
TEST_F(Game_AppConfigNativesAtSessionEnd, FourThreadsInTheGettersAcrossTwentyEndsReachNoFreedStore) {
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::vector<std::thread> javaThreads;
  constexpr long kGetterCount = static_cast<long>(sizeof kGetters / sizeof kGetters[0]);
  for (int t = 0; t < 4; ++t) {
    javaThreads.emplace_back([&stop, &calls, t] {
      while (!stop.load()) kGetters[(calls.fetch_add(1) + t) % kGetterCount]();
    });
  }
  for (int session = 0; session < 20; ++session) {
    engine::Director* director = engine::Director::getInstance();
    // The store of this session holds a value of its own, so a read of a freed one would show.
    engine::UserDefault::getInstance()->setIntegerForKey("session", session);
    const long before = calls.load();
    for (int frame = 0; frame < 4 || calls.load() < before + 2 * kGetterCount; ++frame) {
      director->mainLoop(1.0 / 60);
      std::this_thread::yield();
    }
    engine::Director::reset();
  }
  while (dropped_.load() == 0) std::this_thread::yield();  // calls after the last end
  stop = true;
  for (std::thread& t : javaThreads) t.join();
  EXPECT_GT(dropped_.load(), 0);
  EXPECT_FALSE(engine::EngineSession::isOpen());
}

}  // namespace
