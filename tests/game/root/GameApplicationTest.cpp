// Start-up, design sizes and the trips to the background and back, through the test driver.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/config/AppConfig.h"
#include "app/config/AppConfigAux.h"
#include "app/config/CustomCBData.h"
#include "app/services/QZAddShortcut.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "flow/ZOL_StartScene.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"

namespace {

using engine::test::DriverOptions;
using engine::test::TestDriver;

// The application is not an engine::Application to the outside; the host reaches it as the
// current application, as the engine's glue does.
bool launch(TestDriver& driver) { return driver.launch(*engine::Application::getInstance()); }

// Counts exact matches, so a test can compare the number before and after a step instead of
// needing an empty journal.
int count(const std::vector<std::string>& names, const std::string& name) {
  int n = 0;
  for (const std::string& s : names) n += s == name ? 1 : 0;
  return n;
}

// A screen size and the design size it must lead to. The design keeps the aspect of the frame and
// is the smallest such size that covers 640 x 960. For 768 x 1024 the height stays at 960 and the
// width grows to 960 * 768 / 1024 = 720; for 1080 x 1920 the width stays at 640 and the height
// grows to 640 * 1920 / 1080 = 1137.78.
struct DesignCase {
  engine::Size frame;
  engine::Size design;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter with it
// instead of its raw bytes, so it has to stay in the namespace of DesignCase.
void PrintTo(const DesignCase& c, std::ostream* os) {
  *os << c.frame.width << "x" << c.frame.height << " -> " << c.design.width << "x" << c.design.height;
}

class GameApplicationDesignSize : public engine::test::EngineTest,
                                  public ::testing::WithParamInterface<DesignCase> {
 protected:
  // Reading the parameter here gives the driver the frame size of the current case before the test
  // body launches the application. Only sizes and the view are checked, so drawing is switched
  // off.
  DriverOptions driverOptions() const override {
    DriverOptions options;
    options.frameSize = GetParam().frame;
    options.draw = false;
    return options;
  }
};

TEST_P(GameApplicationDesignSize, KeepsTheScreenAspectAndNeverShrinksBelow640x960) {
  // The application has to exist before launch(), which dereferences the current application.
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  const engine::Size want = GetParam().design;
  engine::View* view = engine::Director::getInstance()->getOpenGLView();
  // Stops the test here on a null view, as the next lines dereference it.
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, want.width);
  EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, want.height);
  EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
  EXPECT_FLOAT_EQ(kSizeDevice.width, want.width);
  EXPECT_FLOAT_EQ(kSizeDevice.height, want.height);
  EXPECT_FLOAT_EQ(kMiniGameSizeDevice.width, want.width);
  EXPECT_FLOAT_EQ(kMiniGameSizeDevice.height, want.height);
  EXPECT_FLOAT_EQ(engine::Director::getInstance()->getWinSize().height, want.height);

  // The sizes outlive no engine session: the next one lays out in the load-time 640 x 960.
  engine::Director::reset();
  // The cases with another design size prove the restore, since a 640 x 960 frame had these values
  // before the reset too.
  EXPECT_FLOAT_EQ(kSizeDevice.width, 640.f);
  EXPECT_FLOAT_EQ(kSizeDevice.height, 960.f);
  EXPECT_FLOAT_EQ(kMiniGameSizeDevice.width, 640.f);
  EXPECT_FLOAT_EQ(kMiniGameSizeDevice.height, 960.f);
}

TEST_P(GameApplicationDesignSize, MakesItsOwnViewWhenTheHostGaveNone) {
  // Taken away before the launch, so that start-up meets a director without a view and has to
  // create one. The expected design sizes are the same as with the view of the host.
  engine::Director::getInstance()->setOpenGLView(nullptr);
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  engine::View* view = engine::Director::getInstance()->getOpenGLView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getName(), "HelloWorld");
  EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, GetParam().design.width);
  EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, GetParam().design.height);
}

// The frames lie on both sides of the 2:3 aspect and on it. 768 x 1024 and 1536 x 2048 share one
// design size, as do 1080 x 1920 and 720 x 1280, which shows that only the ratio counts and not
// the pixel count.
INSTANTIATE_TEST_SUITE_P(
    Game_Application, GameApplicationDesignSize,
    ::testing::Values(DesignCase{{640, 960}, {640, 960}}, DesignCase{{768, 1024}, {720, 960}},
                      DesignCase{{1536, 2048}, {720, 960}}, DesignCase{{1080, 1920}, {640, 1137.7778f}},
                      DesignCase{{720, 1280}, {640, 1137.7778f}}, DesignCase{{1200, 1920}, {640, 1024}}),
    [](const ::testing::TestParamInfo<DesignCase>& info) {
      // GoogleTest wants unique names made of letters, digits and underscores. The casts to int
      // keep out the decimal point that std::to_string writes for a float, giving for example
      // Frame768x1024.
      return "Frame" + std::to_string(static_cast<int>(info.param.frame.width)) + "x" +
             std::to_string(static_cast<int>(info.param.frame.height));
    });

// Fixture for the tests at the default driver options. Each test builds its own GameApplication
// and launches it, then compares the counters below with a value taken earlier, because a launch
// already adds to them.
class Game_Application : public engine::test::EngineTest {
 protected:
  // Whatever the build names, these tests never fetch the remote configuration.
  void SetUp() override {
    // The endpoints are emptied after the base set-up and before any test can launch, since the
    // launch itself already attempts a refresh.
    EngineTest::SetUp();
    AppConfigAux::getInstance()->setEndpoints("", "");
  }
  engine::RecordingJavaBackend& java() { return driver().java(); }
  // A running total kept by the singleton, so only differences between two readings mean anything.
  int offers() const { return QZAddShortcut::getInstance()->offerCount(); }
  // Attempts of the remote configuration: with no endpoint built in, each one logs this line.
  int refreshes() {
    // Relies on the exact wording of the log line: if that text changes, the count stays 0 and the
    // tests that expect a refresh fail.
    int n = 0;
    for (const std::string& line : driver().logLines())
      n += line.find("the version document is not fetched") != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(Game_Application, StartsUpInOrderAndRunsTheTitleAfterOneFrame) {
  // The answer must be in place before the launch, because the version is asked for during
  // start-up.
  java().answer("getAppVersion", engine::JavaValue("2.3.1"));
  const int offersBefore = offers();
  // Leaves only the calls made by the launch in the audio journal, so the music sequence below can
  // be compared as a whole.
  engine::AudioEngine::getInstance()->clearJournal();

  // Zeroed first, so the non-zero values read after the launch must have been set by the launch.
  engine::Application::setGLContextAttrs(engine::GLContextAttrs{0, 0, 0, 0, 0, 0});
  GameApplication game;
  ASSERT_TRUE(launch(driver()));

  // The surface was asked for 8-bit colour and alpha, 24-bit depth and 8-bit stencil.
  const engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
  EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
  EXPECT_EQ(attrs.depthBits, 24);
  EXPECT_EQ(attrs.stencilBits, 8);

  // Ads first, then the version for the remote configuration.
  const std::vector<std::string> calls = java().journal();
  // Guards the two index accesses below; later calls to the Java side are allowed and not checked.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "loadAD()");
  EXPECT_EQ(calls[1], "getAppVersion()");
  EXPECT_EQ(refreshes(), 1);
  EXPECT_EQ(AppConfigAux::getInstance()->getAppVersion(), "2.3.1");

  // Music: preloaded, then looping, then turned down, whatever the music flag says.
  std::vector<std::string> music;
  // Keeps only the background music calls, each as operation and file, so effect preloads in
  // between don't disturb the comparison.
  for (const engine::AudioCall& c : engine::AudioEngine::getInstance()->journal()) {
    if (c.op.find("BackgroundMusic") == std::string::npos) continue;
    music.push_back(c.op + ":" + c.file);
    if (c.op == "playBackgroundMusic") {
      EXPECT_TRUE(c.loop);
    }
    if (c.op == "setBackgroundMusicVolume") {
      EXPECT_FLOAT_EQ(c.value, 0.2f);
    }
  }
  // The volume call is expected with no file, hence the entry that ends in a colon.
  EXPECT_EQ(music, (std::vector<std::string>{"preloadBackgroundMusic:game.mp3",
                                             "playBackgroundMusic:game.mp3", "setBackgroundMusicVolume:"}));

  engine::Director* director = engine::Director::getInstance();
  EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 0.5f);
  EXPECT_FALSE(director->isDisplayStats());
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
  ASSERT_NE(director->getNotificationNode(), nullptr);
  // The shared service and the director must hold the very same node, not two equal ones.
  EXPECT_EQ(GameSharedService::getGameInstance()->getNotificationRootNode(), director->getNotificationNode());

  // launch() stepped one frame: the title is the running scene.
  ASSERT_NE(director->getRunningScene(), nullptr);
  EXPECT_EQ(director->getSceneStackDepth(), 1u);
  EXPECT_NE(driver().findByClass<ZOL_StartScene>(), nullptr);

  // The stored background time is still 0, so launch always offers the shortcut.
  EXPECT_EQ(offers(), offersBefore + 1);
}

TEST_F(Game_Application, InstallsTheJavaSideAsTheInstalledAppTest) {
  // The answer depends on the argument, so the test also proves that the bundle id reaches the
  // Java side as the first argument.
  java().answer("isAppInstalled", [](const engine::JavaArgs& args) {
    return engine::JavaValue(args[0].asString() == "com.a.b");
  });
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  const CustomCBData::InstalledChecker& checker = CustomCBData::getInstalledChecker();
  // Ends the test if start-up installed no checker, before the empty one would be called.
  ASSERT_TRUE(static_cast<bool>(checker));
  CustomCBData installed, other;
  installed.bundleId = "com.a.b";
  other.bundleId = "com.c.d";
  EXPECT_TRUE(checker(installed));
  EXPECT_FALSE(checker(other));
  // One call for each check: start-up asks about no app.
  EXPECT_EQ(java().callCount("isAppInstalled"), 2);
}

TEST_F(Game_Application, WithoutAJavaSideStartsUpWithAnEmptyVersion) {
  // Set before the launch, so the calls made by start-up find no Java side. The launch must still
  // succeed and reach the title.
  java().setDefaultPresent(false);
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  EXPECT_EQ(AppConfigAux::getInstance()->getAppVersion(), "");
  EXPECT_NE(driver().findByClass<ZOL_StartScene>(), nullptr);
}

TEST_F(Game_Application, OffersTheShortcutOnlyAfterMoreThan45SecondsAway) {
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  struct Case {
    double away;
    int offers;
  };
  // The limit itself is excluded: 45 seconds offer nothing, 46 offer once. The 0 after the 46
  // shows that each trip is measured from its own start and that an earlier long absence does not
  // carry over.
  for (const Case& c : {Case{45, 0}, Case{46, 1}, Case{0, 0}, Case{120, 1}}) {
    SCOPED_TRACE(c.away);
    // Read anew for each trip, as the launch and the earlier trips have already added offers.
    const int before = offers();
    driver().enterBackground();
    driver().advanceClock(c.away);
    driver().enterForeground();
    EXPECT_EQ(offers(), before + c.offers);
  }
}

TEST_F(Game_Application, BackgroundStopsTheFrameLoopButNotTheMusic) {
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  engine::Director* director = engine::Director::getInstance();
  const unsigned long frames = director->getTotalFrames();
  // Drops the music calls of the launch, so the loop at the end sees only what the trip caused.
  engine::AudioEngine::getInstance()->clearJournal();

  driver().enterBackground();
  EXPECT_FALSE(director->isAnimating());
  // Ten steps while away must leave the frame count untouched.
  driver().step(10);
  EXPECT_EQ(director->getTotalFrames(), frames);
  EXPECT_TRUE(driver().logContains("---applicationDidEnterBackground"));

  driver().enterForeground();
  EXPECT_TRUE(director->isAnimating());
  EXPECT_TRUE(driver().logContains("---applicationWillEnterForeground"));
  driver().step();
  // Exactly one more frame: the steps missed in the background are not made up.
  EXPECT_EQ(director->getTotalFrames(), frames + 1);
  // Neither music nor effects were paused or stopped on the way.
  for (const engine::AudioCall& c : engine::AudioEngine::getInstance()->journal()) {
    EXPECT_EQ(c.op.find("pause"), std::string::npos) << c.op;
    EXPECT_EQ(c.op.find("stop"), std::string::npos) << c.op;
  }
}

// A phone may end the app while it is away: what the game stored is on disk by then.
TEST_F(Game_Application, GoingToTheBackgroundPutsTheStoreOnDisk) {
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  // The test asks for no flush itself, so the value can reach the disk only through the trip to
  // the background.
  engine::UserDefault::getInstance()->setIntegerForKey("CURRENT_PERSON_INDEX", 2);
  driver().enterBackground();
  engine::UserDefault::destroyInstance();  // the process is gone without another word
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("CURRENT_PERSON_INDEX"), 2);
}

TEST_F(Game_Application, EveryReturnEnablesTheShareButtonAndRefreshesTheConfiguration0_4sLater) {
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  // The second trip shows that the delayed refresh is armed again after it has run once.
  for (int trip = 1; trip <= 2; ++trip) {
    SCOPED_TRACE(trip);
    // Both counts are taken before the trip, since the launch has already made one refresh
    // attempt.
    const int posted = count(driver().notificationsPosted(), "NOTIFICATION_SHAREBUTTON_ENABLE");
    const int before = refreshes();
    driver().enterBackground();
    driver().advanceClock(91);  // past the configuration's refresh throttle
    driver().enterForeground();
    EXPECT_EQ(count(driver().notificationsPosted(), "NOTIFICATION_SHAREBUTTON_ENABLE"), posted + 1);
    // Deferred through the scheduler, never run inside the handler.
    EXPECT_EQ(refreshes(), before);
    // At 60 frames a second, 23 frames are 0.383 s, just short of the delay; the next one reaches
    // 24 / 60 = 0.4 s.
    driver().step(23);
    EXPECT_EQ(refreshes(), before);
    driver().step(1);
    EXPECT_EQ(refreshes(), before + 1);
    // Two more seconds would cover several further delays, so this shows that the refresh runs
    // once per return.
    driver().stepSeconds(2);
    EXPECT_EQ(refreshes(), before + 1);
  }
}

TEST_F(Game_Application, ASecondReturnWithoutABackgroundTripDoesNothing) {
  GameApplication game;
  ASSERT_TRUE(launch(driver()));
  // A return before any trip away is ignored as well.
  driver().enterForeground();
  EXPECT_EQ(count(driver().notificationsPosted(), "NOTIFICATION_SHAREBUTTON_ENABLE"), 0);

  driver().enterBackground();
  driver().advanceClock(60);
  driver().enterForeground();
  const int posted = count(driver().notificationsPosted(), "NOTIFICATION_SHAREBUTTON_ENABLE");
  const int offered = offers();
  // Longer than the 45 seconds that earn an offer, so a second return that was wrongly handled
  // would show in the offer count.
  driver().advanceClock(60);
  driver().enterForeground();
  // Gives anything deferred by the second return time to run before the counts are compared.
  driver().stepSeconds(1);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(count(driver().notificationsPosted(), "NOTIFICATION_SHAREBUTTON_ENABLE"), 1);
  EXPECT_EQ(offers(), offered);
  EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

TEST_F(Game_Application, TheRefreshTimerDiesWithTheApplication) {
  // Declared outside the block because it is compared after the application is destroyed.
  int before = 0;
  {
    GameApplication game;
    ASSERT_TRUE(launch(driver()));
    before = refreshes();
    driver().enterBackground();
    driver().advanceClock(91);
    // Arms the delayed refresh; the block ends before a frame is stepped, so the application goes
    // while the refresh is pending.
    driver().enterForeground();
  }
  // Steps well past the 0.4 s delay. A timer that outlived its target would call into a destroyed
  // object here.
  driver().stepSeconds(1);
  EXPECT_EQ(refreshes(), before);
}

}  // namespace
