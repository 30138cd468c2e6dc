// The stop tip over the hall: the challenge set-up after the start delay, the close, and the
// guards against a client or stop the tables do not hold.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "minigames/shell/MiniGameReminder.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

namespace {

// 0.6 * 60 = 36. The tests stop a few frames short of this and then step past it, so a changed
// delay has to be changed here too.
constexpr int kStartDelayFrames = 36;  // 0.6 s at 60 frames per second

}  // namespace

// Each test puts a tip over an empty hall scene, presses a button and steps frames. The outcome is
// read from the shell's globals, the stored stop, the scene stack and the journal of platform
// calls.
class Flow_StopTip : public engine::test::EngineTest {
 protected:
  // The shared state and the shell's globals outlive a session: leave them as a launch has them.
  void TearDown() override {
    GameSharedService::getGameInstance()->setPeopleIndex(1);
    GameSharedService::getGameInstance()->setMiniGameLevelIndex(0);
    globle_GameId = -1;
    isMiniGamePractice = true;
    targetScore = 0;
    engine::test::EngineTest::TearDown();
  }

  // A bare scene standing in for the hall, with the tip over it at z 10 as the hall adds it.
  ZOL_MiniGameTipLayer* openTip(int client, int stop) {
    // The client is stored before the tip is made and the other values are put in a known state,
    // so that whatever differs afterwards was written by the tip.
    GameSharedService::getGameInstance()->setPeopleIndex(client);
    GameSharedService::getGameInstance()->setMiniGameLevelIndex(0);
    globle_GameId = -1;
    isMiniGamePractice = true;
    // No client and stop has this target, so a write shows up even if it stores 0.
    targetScore = -7;
    engine::Director* director = engine::Director::getInstance();
    // A started challenge leaves its screen on top of the hall. Going back to the root and letting
    // a frame pass gives the next case a stack of one scene again.
    if (director->getSceneStackDepth() > 1) {  // a previous case pushed the rules screen
      director->popToRootScene();
      driver().step(1);
    }
    hall_ = engine::Scene::create();
    driver().runScene(hall_);
    ZOL_MiniGameTipLayer* tip = ZOL_MiniGameTipLayer::create(stop);
    // A tip that could not be made is not added; the caller gets the null and asserts on it.
    if (tip != nullptr) hall_->addChild(tip, 10);
    driver().step(1);
    return tip;
  }

  engine::Node* startButton() { return driver().findByPicture("ui_tcba_1.png"); }
  engine::Node* closeButton() { return driver().findByPicture("ui_gban_1.png"); }

  long clicks() {
    const std::vector<std::string> played = driver().effectsPlayed();
    return std::count(played.begin(), played.end(), std::string("sub_button.wav"));
  }

  // Looks through the hall's own children and not the running scene, because after a start the
  // hall lies under the rules screen while its children can still be checked.
  bool tipOnHall() {
    for (engine::Node* child : hall_->getChildren())
      if (dynamic_cast<ZOL_MiniGameTipLayer*>(child) != nullptr) return true;
    return false;
  }

  // Nothing of the start has happened: globals, stack, stored stop and sound as set up.
  void expectNothingStarted() {
    EXPECT_EQ(globle_GameId, -1);
    EXPECT_TRUE(isMiniGamePractice);
    EXPECT_EQ(targetScore, -7);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), hall_);
    EXPECT_EQ(GameSharedService::getGameInstance()->getMiniGameLevelIndex(), 0);
    // An absolute count, so this helper suits only tests in which no earlier step has made a
    // click.
    EXPECT_EQ(clicks(), 0);
  }

  engine::Scene* hall_ = nullptr;
};

TEST_F(Flow_StopTip, StartSetsUpTheChallengeOfClientAndStopAfterTheDelay) {
  struct Case {
    int client;
    int stop;
    int gameId;
    int target;
  };
  // Stops 2 and 3 do not match their game ids: stop 2 starts game 3 and stop 3 starts game 2. The
  // targets depend on both client and stop.
  const Case cases[] = {
      {1, 1, 1, 10},   {1, 2, 3, 3000},  {1, 3, 2, 300},  {1, 4, 4, 10},    {2, 1, 1, 30},   {2, 2, 3, 10000},
      {2, 3, 2, 1000}, {2, 4, 4, 40},    {3, 1, 1, 60},   {3, 2, 3, 20000}, {3, 3, 2, 2000}, {3, 4, 4, 70},
      {4, 1, 1, 120},  {4, 2, 3, 40000}, {4, 3, 2, 2500}, {4, 4, 4, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("client " + std::to_string(c.client) + " stop " + std::to_string(c.stop));
    const long before = clicks();
    ASSERT_NE(openTip(c.client, c.stop), nullptr);
    const long ownClicks = clicks() - before;
    ASSERT_NE(startButton(), nullptr);
    driver().tap(startButton());
    // 34 frames after the tap nothing may have changed yet; the three frames that follow make 37
    // and pass the delay.
    driver().step(kStartDelayFrames - 2);
    EXPECT_EQ(clicks() - before, ownClicks);
    EXPECT_EQ(globle_GameId, -1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), hall_);
    EXPECT_TRUE(tipOnHall());

    driver().step(3);
    EXPECT_EQ(clicks() - before, 1);
    EXPECT_EQ(globle_GameId, c.gameId);
    EXPECT_FALSE(isMiniGamePractice);
    EXPECT_EQ(targetScore, c.target);
    // Four stops per client, both counted from 1: client 3 with stop 2 gives 2 * 4 + 2 - 1 = 9,
    // which holds 20000. The check above uses the written-out number, so a changed table is
    // noticed as well.
    EXPECT_EQ(targetScore, MinigameTargetScores[(c.client - 1) * 4 + c.stop - 1]);
    EXPECT_EQ(GameSharedService::getGameInstance()->getMiniGameLevelIndex(), c.stop);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    EXPECT_NE(running, hall_);
    EXPECT_NE(driver().findByClass<MiniGameReminder>(), nullptr);
    EXPECT_FALSE(tipOnHall());
  }
}

TEST_F(Flow_StopTip, ASecondPressDuringTheWaitStartsOnce) {
  ASSERT_NE(openTip(2, 3), nullptr);
  engine::Node* start = startButton();
  ASSERT_NE(start, nullptr);
  // The position is taken once, so the second tap lands on the same point whatever the first press
  // did to the button.
  const engine::Vec2 at = driver().worldCenter(start);
  driver().tap(at);
  driver().step(10);
  driver().tap(at);
  driver().step(10);
  EXPECT_EQ(clicks(), 0);  // the press itself is silent
  driver().stepSeconds(1.0);
  EXPECT_EQ(clicks(), 1);
  // The hall and one rules screen. A second start would have come due within the second just
  // stepped and pushed another screen, making three.
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 2u);
  EXPECT_EQ(globle_GameId, 2);
  EXPECT_EQ(targetScore, 1000);
}

// Close acts and clicks at once, unlike start, whose click comes with the end of the delay. The
// second stepped afterwards is longer than the delay of the interstitial, so a request that was
// not cancelled would be in the journal.
TEST_F(Flow_StopTip, CloseOnlyClosesAndCancelsTheInterstitialRequest) {
  ASSERT_NE(openTip(1, 4), nullptr);
  EXPECT_EQ(driver().java().callCount("showAD"), 1);
  ASSERT_NE(closeButton(), nullptr);
  driver().tap(closeButton());
  EXPECT_EQ(clicks(), 1);
  EXPECT_FALSE(tipOnHall());
  driver().stepSeconds(1.0);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 0);
  EXPECT_EQ(globle_GameId, -1);
  EXPECT_TRUE(isMiniGamePractice);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), hall_);
  EXPECT_EQ(GameSharedService::getGameInstance()->getMiniGameLevelIndex(), 0);
}

TEST_F(Flow_StopTip, TheInterstitialIsRequestedOnceAfterTheDelay) {
  ASSERT_NE(openTip(1, 1), nullptr);
  const auto showAd = driver().java().callsTo("showAD");
  ASSERT_EQ(showAd.size(), 1u);
  EXPECT_EQ(showAd[0].toString(), "showAD(false)");
  // Together with the frame stepped in openTip this makes 33 of the 36 frames, still before the
  // request. The two seconds after it would reveal a repeated one.
  driver().step(kStartDelayFrames - 4);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 0);
  driver().stepSeconds(2.0);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 1);
  EXPECT_TRUE(tipOnHall());  // the request does not close the tip
}

TEST_F(Flow_StopTip, ATapOnTheDimmedMapDoesNothing) {
  ASSERT_NE(openTip(3, 2), nullptr);
  engine::Node* panel = driver().findByPicture("ui_tkbg.png");
  ASSERT_NE(panel, nullptr);
  driver().stepSeconds(0.5);  // the pop-up has grown
  const engine::Vec2 centre = driver().worldCenter(panel);
  driver().tap(engine::Vec2(centre.x, 10));  // below the panel, on the map
  // Enough time for a start to have run, had the tap reached the button.
  driver().stepSeconds(1.0);
  EXPECT_TRUE(tipOnHall());
  expectNothingStarted();
}

TEST_F(Flow_StopTip, ThePopUpGrowsOverADimmedWindowWithCloseAtTheTopRight) {
  ASSERT_NE(openTip(1, 1), nullptr);
  engine::Node* panel = driver().findByPicture("ui_tkbg.png");
  ASSERT_NE(panel, nullptr);
  // Read one frame after the tip was added, while the panel is still small. The positions below
  // are taken after the growth, because the panel's scale affects where its children appear.
  EXPECT_LT(panel->getScale(), 0.5f);
  driver().stepSeconds(0.5);
  EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
  const engine::Vec2 centre = driver().worldCenter(panel);
  const engine::Size size = panel->getContentSize();
  const engine::Vec2 close = driver().worldCenter(closeButton());
  const engine::Vec2 start = driver().worldCenter(startButton());
  // The panel's edge is at 0.5 of its size from the centre, so beyond 0.3 means the outer fifth,
  // here on the right and below at the top.
  EXPECT_GT(close.x, centre.x + 0.3f * size.width);
  EXPECT_GT(close.y, centre.y + 0.3f * size.height);
  EXPECT_NEAR(start.x, centre.x, 1.0f);
  EXPECT_LT(start.y, centre.y - 0.2f * size.height);

  // The dimmer: the only colour layer with a visible opacity, covering the whole window.
  bool dimmed = false;
  for (engine::LayerColor* layer : driver().findAllByClass<engine::LayerColor>()) {
    // Colour layers with another opacity are passed over; 150 is what marks the dimmer.
    if (layer->getOpacity() != 150) continue;
    dimmed = true;
    EXPECT_GE(layer->getContentSize().height, layer->getContentSize().width);
  }
  EXPECT_TRUE(dimmed);
}

TEST_F(Flow_StopTip, AClientOrStopOutsideTheTablesLogsAndClosesWithoutChanges) {
  struct Case {
    int client;
    int stop;
    const char* line;
  };
  // Clients 0 and 5 and stops 0 and 5 are just outside 1 to 4. Each number needs its own check:
  // client 2 with stop 0 gives index 1 * 4 + 0 - 1 = 3, a real slot that belongs to client 1 and
  // stop 4. The differing log lines tell which check refused.
  const Case cases[] = {
      {0, 1, "jni/../Classes/ZOL_MiniGameTipLayer function:goStart line:162"},
      {5, 4, "jni/../Classes/ZOL_MiniGameTipLayer function:goStart line:162"},
      {2, 0, "jni/../Classes/ZOL_MiniGameTipLayer function:goStart line:163"},
      {4, 5, "jni/../Classes/ZOL_MiniGameTipLayer function:goStart line:163"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("client " + std::to_string(c.client) + " stop " + std::to_string(c.stop));
    driver().clearLog();
    // The tip opens even for such values; they are refused only when the start delay ends, which
    // still clicks once and closes the tip.
    ASSERT_NE(openTip(c.client, c.stop), nullptr);
    const long before = clicks();
    driver().tap(startButton());
    driver().stepSeconds(1.0);
    EXPECT_TRUE(driver().logContains(c.line));
    EXPECT_FALSE(tipOnHall());
    EXPECT_EQ(clicks() - before, 1);
    EXPECT_EQ(globle_GameId, -1);
    EXPECT_TRUE(isMiniGamePractice);
    EXPECT_EQ(targetScore, -7);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), hall_);
    EXPECT_EQ(GameSharedService::getGameInstance()->getMiniGameLevelIndex(), 0);
  }
}
