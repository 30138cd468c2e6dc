/*
 * Checks the state shared across the game: what is flushed to the store per client, what lives
 * only in memory and is lost with the engine session, and what is put off to a later frame. Calls
 * that may come from a Java thread are made from real threads here, and the driver then steps
 * frames to let the engine thread act on them. Tests reload the store to tell flushed values from
 * those merely held in memory. The sound preloading is followed tick by tick through the audio
 * journal.
 */
#include <string>
#include <thread>
#include <vector>

#include "SharedStateFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "state/GameDataService.h"
#include "state/GameSharedService.h"

namespace {

using Setter = void (GameSharedService::*)(bool, int);
using Getter = bool (GameSharedService::*)(int) const;

// Ties a level number to its own setter and getter, so one loop can test all the pairs and report
// which level failed.
struct LevelPass {
  int level;
  Setter set;
  Getter get;
};

const LevelPass kLevelPasses[] = {
    {1, &GameSharedService::setIsPassLevelFirst, &GameSharedService::getIsPassLevelFirst},
    {2, &GameSharedService::setIsPassLevelSecond, &GameSharedService::getIsPassLevelSecond},
    {3, &GameSharedService::setIsPassLevelThird, &GameSharedService::getIsPassLevelThird},
    {4, &GameSharedService::setIsPassLevelFourth, &GameSharedService::getIsPassLevelFourth},
    {5, &GameSharedService::setIsPassLevelFifth, &GameSharedService::getIsPassLevelFifth},
    {6, &GameSharedService::setIsPassLevelSixth, &GameSharedService::getIsPassLevelSixth},
    {7, &GameSharedService::setIsPassLevelSeventh, &GameSharedService::getIsPassLevelSeventh},
};

// Rebuilds the store key independently of the service: level 3 and client 2 give LEVEL_3_PASSED_2.
// A changed key format would lose the progress of existing players, and the tests would fail.
std::string passKey(int level, int client) {
  return "LEVEL_" + std::to_string(level) + "_PASSED_" + std::to_string(client);
}

// The first is posted in the start state, the second only after the stage state was set.
const char kTool[] = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";
const char kScene[] = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE";

// Files of the effect preloads in the order they were asked for; the background music preload is a
// different operation and stays out.
std::vector<std::string> preloadedEffects() {
  std::vector<std::string> out;
  for (const engine::AudioCall& call : engine::AudioEngine::getInstance()->journal())
    if (call.op == "preloadEffect") out.push_back(call.file);
  return out;
}

}  // namespace

TEST_F(Flow_SharedState, FreshInstallAnswersTheStartValues) {
  GameSharedService* shared = GameSharedService::getGameInstance();
  // With nothing stored, each client must read the defaults, not only the first.
  for (int client = 1; client <= 4; ++client) {
    for (const LevelPass& pass : kLevelPasses)
      EXPECT_FALSE((shared->*pass.get)(client)) << "level " << pass.level << " client " << client;
    EXPECT_EQ(shared->getlevelIndexCarIn(client), 0);
  }
  EXPECT_EQ(shared->getPeopleIndex(), 1);
  EXPECT_EQ(shared->getSceneId(), 0);
  EXPECT_EQ(shared->getMiniGameLevelIndex(), 0);
  EXPECT_TRUE(shared->getIsPlayMusic());
  EXPECT_EQ(shared->getNotificationRootNode(), nullptr);
  EXPECT_TRUE(shared->getScreenShotNodes().empty());
}

TEST_F(Flow_SharedState, LevelPassIsFlushedPerClient) {
  // Only client 2 is set, so client 1 shows whether the client number really ends up in the key.
  for (const LevelPass& pass : kLevelPasses) {
    SCOPED_TRACE(pass.level);
    (GameSharedService::getGameInstance()->*pass.set)(true, 2);
    // The reload drops what was not flushed.
    engine::UserDefault* store = driver().reloadStore();
    EXPECT_TRUE(store->getBoolForKey(passKey(pass.level, 2)));
    EXPECT_FALSE(store->hasKey(passKey(pass.level, 1)));
    GameSharedService* shared = GameSharedService::getGameInstance();
    EXPECT_TRUE((shared->*pass.get)(2));
    EXPECT_FALSE((shared->*pass.get)(1));
  }
  // Each setter wrote its own level only.
  (GameSharedService::getGameInstance()->*kLevelPasses[3].set)(false, 2);
  // Index 3 of the table is level 4, so after the reload that level alone must read false.
  driver().reloadStore();
  for (const LevelPass& pass : kLevelPasses)
    EXPECT_EQ((GameSharedService::getGameInstance()->*pass.get)(2), pass.level != 4) << pass.level;
}

TEST_F(Flow_SharedState, CarStateIsFlushedPerClient) {
  GameSharedService* shared = GameSharedService::getGameInstance();
  // The value comes first and the client second: 15 is stored for client 3 under
  // LevelIndexCarIn_3.
  shared->setLevelIndexCarIn(15, 3);
  shared->setLevelIndexCarIn(4, 1);
  engine::UserDefault* store = driver().reloadStore();
  EXPECT_EQ(store->getIntegerForKey("LevelIndexCarIn_3"), 15);
  EXPECT_EQ(store->getIntegerForKey("LevelIndexCarIn_1"), 4);
  EXPECT_EQ(shared->getlevelIndexCarIn(3), 15);
  EXPECT_EQ(shared->getlevelIndexCarIn(1), 4);
  EXPECT_EQ(shared->getlevelIndexCarIn(2), 0);
}

TEST_F(Flow_SharedState, ARelaunchKeepsTheStoreAndForgetsTheMemory) {
  GameSharedService* shared = GameSharedService::getGameInstance();
  // Each value set here differs from its start value, so reading the start value after the reset
  // proves that it was forgotten.
  shared->setPeopleIndex(3);
  shared->setSceneId(5);
  shared->setMiniGameLevelIndex(2);
  shared->setIsPlayMusic(false);
  shared->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Stage);
  shared->setIsPassLevelFifth(true, 3);
  shared->setLevelIndexCarIn(5, 3);
  GameDataService::getGameInstance()->setCurrentCoins(70);

  engine::Director::reset();  // what ends the engine session

  // Fetched again, so that nothing goes through the pointer obtained before the reset.
  shared = GameSharedService::getGameInstance();
  EXPECT_EQ(shared->getPeopleIndex(), 1);
  EXPECT_EQ(shared->getSceneId(), 0);
  EXPECT_EQ(shared->getMiniGameLevelIndex(), 0);
  EXPECT_TRUE(shared->getIsPlayMusic());
  EXPECT_TRUE(shared->getIsPassLevelFifth(3));
  EXPECT_EQ(shared->getlevelIndexCarIn(3), 5);
  EXPECT_EQ(GameDataService::getGameInstance()->getCurrentCoins(), 70);
  // The video state is back to the tool unlock, once the next session has started.
  engine::Director* director = engine::Director::getInstance();
  // The director is obtained first, because the completion needs a running session whose next
  // frame can deliver it.
  shared->onVideoCompleted();
  director->mainLoop(1.0 / 60);
  const std::vector<std::string>& posted = engine::NotificationCenter::getInstance()->postedNames();
  // The stage state set before the reset would have posted the scene notification.
  EXPECT_EQ(std::vector<std::string>(posted.begin(), posted.end()), std::vector<std::string>{kTool});
}

TEST_F(Flow_SharedState, VideoCompletionFromAnotherThreadPostsOnTheNextFrame) {
  struct Case {
    UnlockStateOnVideoCompleted state;
    std::vector<std::string> firstThenSecond;  // what two completions in a row post
  };
  // The stage state is good for one completion only: the first posts the scene notification and
  // puts the state back to the tool, so the second posts the tool one.
  const Case cases[] = {
      {UnlockStateOnVideoCompleted_Tool, {kTool, kTool}},
      {UnlockStateOnVideoCompleted_Stage, {kScene, kTool}},
  };
  // Taken on the thread that steps the frames, to be compared with the thread each observer ran
  // on.
  const std::thread::id engineThread = std::this_thread::get_id();
  std::vector<std::thread::id> postedOn;
  auto record = [&postedOn](engine::Ref*) { postedOn.push_back(std::this_thread::get_id()); };
  engine::NotificationCenter::getInstance()->addObserver(nullptr, record, kTool);
  engine::NotificationCenter::getInstance()->addObserver(nullptr, record, kScene);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setUnlockStateOnVideoCompleted(c.state);
    for (const std::string& expected : c.firstThenSecond) {
      // Empties the journal for each completion, so the comparisons below see one notification and
      // not the sum of the earlier ones.
      engine::NotificationCenter::getInstance()->clearJournal();
      std::thread java([shared] { shared->onVideoCompleted(); });
      // Joined before checking, so the completion is surely over and an empty journal means that
      // the post is waiting for a frame.
      java.join();
      EXPECT_TRUE(driver().notificationsPosted().empty()) << "posted before the next frame";
      driver().step(1);
      EXPECT_EQ(driver().notificationsPosted(), std::vector<std::string>{expected});
      driver().step(3);
      EXPECT_EQ(driver().notificationsPosted().size(), 1u) << "posted only once";
    }
  }
  // Two cases with two completions each make four posts. The count also keeps the loop below from
  // passing on an empty list.
  ASSERT_EQ(postedOn.size(), 4u);
  for (std::thread::id id : postedOn) EXPECT_EQ(id, engineThread);
}

TEST_F(Flow_SharedState, CompletionsFromManyThreadsEachPostOnce) {
  GameSharedService* shared = GameSharedService::getGameInstance();
  std::vector<std::thread> java;
  for (int i = 0; i < 8; ++i)
    java.emplace_back([shared] {
      for (int k = 0; k < 5; ++k) shared->onVideoCompleted();
    });
  // Only when all threads have ended is the number of waiting completions final.
  for (std::thread& t : java) t.join();
  driver().step(1);
  // 8 threads with 5 completions each: a single frame delivers all 40, none lost or merged.
  EXPECT_EQ(countPosted(kTool), 40);
}

TEST_F(Flow_SharedState, SoundsPreloadOnePerTenthOfASecondInTableOrder) {
  engine::AudioEngine::getInstance()->clearJournal();
  GameSharedService::getGameInstance()->preloadSoundEffect();
  const std::vector<engine::AudioCall>& journal = engine::AudioEngine::getInstance()->journal();
  // The music is preloaded at once, inside the call; the effects wait for the timer.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].op, "preloadBackgroundMusic");
  EXPECT_EQ(journal[0].file, "game.mp3");

  const std::vector<std::string> order = {
      "chuifeng.mp3", "main_button.mp3", "penwu.mp3",    "sub_button.mp3", "shower.mp3",    "jianzi.mp3",
      "cheer.mp3",    "babycry.mp3",     "icemaker.mp3", "xintiao.mp3",    "pour_water.mp3"};
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Five frames are 0.083 s, short of the tick, so the count must still be that of the ticks
    // before.
    driver().step(5);
    EXPECT_EQ(preloadedEffects().size(), i) << "early at tick " << i + 1;
    driver().step(1);  // 0.1 s = 6 frames
    ASSERT_EQ(preloadedEffects().size(), i + 1) << "late at tick " << i + 1;
    EXPECT_EQ(preloadedEffects().back(), order[i]);
  }
  engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
  const engine::SEL_SCHEDULE tick = engine::scheduleSelector(&GameSharedService::_preloadSoundEffect);
  EXPECT_TRUE(scheduler->isScheduled(tick, GameSharedService::getGameInstance()));
  // There are eleven sounds, so the timer is still scheduled after the last one and needs one more
  // tick to find the end of the table.
  driver().step(6);  // the twelfth tick stops the timer
  EXPECT_FALSE(scheduler->isScheduled(tick, GameSharedService::getGameInstance()));
  // Two seconds would hold 20 more ticks; the list must not grow or start over.
  driver().stepSeconds(2);
  EXPECT_EQ(preloadedEffects(), order);
}

TEST_F(Flow_SharedState, UnreachedRewardMembersActOnTheNextFrame) {
  GameDataService::getGameInstance()->setCurrentCoins(20);
  driver().clearLog();
  engine::NotificationCenter::getInstance()->clearJournal();
  GameSharedService* shared = GameSharedService::getGameInstance();

  shared->addCoins();
  // Still the old balance: the coins are added on the next frame, not inside the call.
  EXPECT_EQ(GameDataService::getGameInstance()->getCurrentCoins(), 20);
  driver().step(1);
  EXPECT_TRUE(driver().logContains("Congratulations!: You've got 100 coins!"));
  // 20 + 100 = 120, already flushed, and announced by a single notification.
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Coins"), 120);
  EXPECT_EQ(countPosted("NOTIFICATION_COINS_NUM_CHANGE"), 1);

  // Nothing sets the reward kind, so the handler reports its failed assertion and goes on.
  shared->onUnityAdsVideoCompleted();
  // Nothing is logged until a frame has run, which shows that this handler is deferred as well.
  EXPECT_FALSE(driver().logContains("function:_onUnityAdsVideoCompleted"));
  driver().step(1);
  // The expected text contains a function name and a number, so the test depends on that exact
  // message.
  EXPECT_TRUE(driver().logContains("Classes/GameSharedService function:_onUnityAdsVideoCompleted line:194"));
  EXPECT_EQ(countPosted("NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS"), 0);
}

TEST_F(Flow_SharedState, NullRewardTextsFromTheJavaSideAreLogged) {
  GameSharedService* shared = GameSharedService::getGameInstance();
  // The setters run on a thread of their own, as they would when called from the Java side.
  std::thread java([shared] {
    shared->setPreparedForRewardDownload(true);
    shared->setRewardInfoCorrect(true);
    shared->setRewardIconUrl("http://icon");
    shared->setRewardAppName(nullptr);
    shared->setRewardAppUrl(nullptr);
    shared->setRewardAppLocalUrl("local");
    shared->setRewardAppID(nullptr);
  });
  java.join();
  // No frame is stepped after the join, so the messages must have been logged by the setters
  // themselves.
  EXPECT_TRUE(driver().logContains("reward offer: null app name"));
  EXPECT_TRUE(driver().logContains("reward offer: null app url"));
  EXPECT_TRUE(driver().logContains("reward offer: null app id"));
  // The icon url was given a text, so it must leave no such message.
  EXPECT_FALSE(driver().logContains("null icon url"));
}
