// The shell's two ways in, driven with the tests' own game: practice from the catalogue and a
// hall stop's challenge, through rules, start overlay, play, game over and the result screens.
#include <gtest/gtest.h>

#include "engine/services/AudioEngine.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/Menu.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "game/minigames/shell/ShellFixture.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGamePause.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/MiniGameTapLayer.h"
#include "state/StoreKeys.h"

namespace {

using engine::Vec2;

// Done has to lead back to the very catalogue object that opened the rules, so it must stay on the
// stack while the game runs above it. Quitting from the pause screen is different and builds a new
// catalogue.
TEST_F(MiniGame_Shell, PracticeRunsFromTheCatalogueBackToTheSameCatalogue) {
  // A balance other than zero lets the end of the test tell coins that were shown from coins that
  // were paid out.
  driver().store()->setIntegerForKey("My_Coins", 120);
  MiniGameMainPage* catalogue = openPracticeRules();
  ASSERT_NE(driver().findByClass<MiniGameReminder>(), nullptr);
  // Practice shows the rules board alone: no client, no bubble.
  EXPECT_EQ(driver().findByPicture("ui_body_1.png"), nullptr);

  ShellTestGame* game = player().startFromRules();
  ASSERT_NE(game, nullptr);
  // The play state is -1 while the start overlay is up and turns 0 when play begins, so a score
  // must wait for waitForPlay.
  EXPECT_EQ(game->playState(), -1);
  ASSERT_TRUE(player().waitForPlay(game));
  player().finish(game, 30);

  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 30);
  // The expected coins come from the rate function itself, so a change of rate does not break this
  // test.
  EXPECT_EQ(result->getCoins(), miniGameCoinsForScore(kPracticeGame, 30));
  EXPECT_EQ(result->getBestScore(), 30);
  EXPECT_NE(driver().findByPicture("MiniGames/UICommon/hs.png"), nullptr);
  // The practice result ignores Done until its frame counter has passed 30; a second, about 60
  // frames, clears that.
  driver().stepSeconds(1);
  ASSERT_TRUE(player().press("done1.png"));
  driver().step();

  EXPECT_EQ(driver().findByClass<MiniGameMainPage>(), catalogue);
  EXPECT_EQ(director()->getSceneStackDepth(), 1u);
  // The result screen reported coins for 30 points, yet the stored balance is still 120 and
  // getCoin is 0: practice pays nothing out.
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Coins"), 120);
  EXPECT_EQ(getCoin, 0);
}

// The hall stop's tip sets the globals; winning records the stop and pops to the pusher.
TEST_F(MiniGame_Shell, AWonChallengeRecordsTheStopAndPopsToThePusher) {
  // The hall is the bottom scene, and its pointer is compared at the end to show that Done popped
  // back to it instead of building another.
  engine::Scene* hall = engine::Scene::create();
  driver().runScene(hall);
  hall->addChild(ZOL_MiniGameTipLayer::create(1), 10);
  driver().stepSeconds(0.5);
  driver().tap(driver().findByPicture("ui_tcba_1.png"));
  ASSERT_NE(player().waitFor<MiniGameReminder>(1), nullptr);
  // These three stop the test on failure, because a wrong game, mode or target would make every
  // later check describe another challenge.
  ASSERT_EQ(globle_GameId, kStopGame);
  ASSERT_FALSE(isMiniGamePractice);
  ASSERT_EQ(targetScore, 10);  // client 1, stop 1
  EXPECT_NE(driver().findByPicture("ui_body_1.png"), nullptr);

  // Reaching the target counts as a pass: 10 of 10 wins here, while 9 of 10 fails in the next
  // test.
  player().playFromRules(10);  // exactly the target
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isPassed());
  EXPECT_NE(driver().findByPicture("MiniGames/UICommon/success.png"), nullptr);
  EXPECT_EQ(driver().findByPicture("MiniGames/UICommon/quit1.png"), nullptr);
  ASSERT_TRUE(player().press("done1.png"));  // the challenge buttons do not wait
  driver().step();

  EXPECT_EQ(director()->getRunningScene(), hall);
  EXPECT_EQ(director()->getSceneStackDepth(), 1u);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_1_MINI_1"));
  // A recorded win leaves 2 here; quitting after a failed challenge leaves 1.
  EXPECT_EQ(miniGameUnlockState, 2);
}

// One challenge is failed twice: the first failure is answered with restart, the second with quit,
// so the restarted game must still know its target and its pusher.
TEST_F(MiniGame_Shell, AFailedChallengeOffersQuitAndRestart) {
  engine::Scene* hall = openChallengeRules(10);
  player().playFromRules(9);
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->isPassed());
  engine::Node* quit = driver().findByPicture("MiniGames/UICommon/quit1.png");
  engine::Node* restart = driver().findByPicture("MiniGames/UICommon/re1.png");
  ASSERT_NE(quit, nullptr);
  ASSERT_NE(restart, nullptr);
  // World centres are compared, so the order on screen is checked whatever nodes the two buttons
  // hang from.
  EXPECT_LT(driver().worldCenter(quit).x, driver().worldCenter(restart).x);

  // Restart: a new game of the same challenge.
  ShellTestGame* again = expectNewGameAfter("re1.png");
  ASSERT_NE(again, nullptr);
  // The restart must keep the target both in the global, which decides the result, and in the
  // digits the new top bar shows.
  EXPECT_EQ(targetScore, 10);
  EXPECT_EQ(again->topBar()->getTargetDigits()->getText(), "10");

  // The restarted game goes through its start overlay again, so play has to be awaited a second
  // time.
  ASSERT_TRUE(player().waitForPlay(again));
  player().finish(again, 3);
  ASSERT_TRUE(player().press("quit1.png"));
  driver().step();
  EXPECT_EQ(director()->getRunningScene(), hall);
  // The failed challenge reports 1 and stores no key, so the stop remains unwon.
  EXPECT_EQ(miniGameUnlockState, 1);
  EXPECT_FALSE(driver().reloadStore()->getBoolForKey("LEVEL_1_MINI_1"));
}

// The tool-unlock way in plays with stop 0: winning writes no "LEVEL_0_MINI_" key.
TEST_F(MiniGame_Shell, DoneRecordsOnlyAHallStop) {
  // Both 0 and 5 count as no hall stop, so the range is tried below and above.
  for (int stop : {0, 5}) {
    SCOPED_TRACE(stop);
    openChallengeRules(10, stop);
    player().playFromRules(10);
    // Without this, the message logged for stop 0 would also satisfy the check for stop 5.
    driver().clearLog();
    ASSERT_TRUE(player().press("done1.png"));
    driver().step();
    const std::string key = "LEVEL_" + std::to_string(stop) + "_MINI_1";
    EXPECT_FALSE(driver().reloadStore()->getBoolForKey(key.c_str()));
    EXPECT_TRUE(driver().logContains("no hall stop, no key written"));
    // The win is still reported as 2 although no key is written; the two outcomes are separate.
    EXPECT_EQ(miniGameUnlockState, 2);
    EXPECT_EQ(director()->getSceneStackDepth(), 1u);
  }
}

TEST_F(MiniGame_Shell, TheRulesScreenShowsTheChallengerOnlyInAChallenge) {
  openPracticeRules();
  engine::Node* board = driver().findByPicture("MiniGames/UICommon/tsbar.png");
  ASSERT_NE(board, nullptr);
  EXPECT_FLOAT_EQ(board->getScale(), 1.0f);
  // The board sits at 0.45 of the 960-point height, which is y = 432.
  EXPECT_FLOAT_EQ(driver().worldPosition(board).y, 0.45f * 960);
  EXPECT_NE(driver().findByPicture("MiniGames/UICommon/remind6.png"), nullptr);
  // Practice has no target to reach, so no digit label may appear on the rules screen.
  EXPECT_TRUE(driver().findAllByClass<MiniGameImageLabelSprite>().empty());

  // The client must be set before the rules screen is built, as its picture follows this index: 3
  // gives ui_body_3.png.
  GameSharedService::getGameInstance()->setPeopleIndex(3);
  openChallengeRules(2000, 3);  // client 3, third stop
  EXPECT_NE(driver().findByPicture("ui_body_3.png"), nullptr);
  std::vector<MiniGameImageLabelSprite*> digits = driver().findAllByClass<MiniGameImageLabelSprite>();
  ASSERT_EQ(digits.size(), 1u);
  EXPECT_EQ(digits[0]->getText(), "2000");
  EXPECT_NE(driver().findByPicture("MiniGames/UICommon/remind1.png"), nullptr);  // globle_GameId's game
}

TEST_F(MiniGame_Shell, TheCountdownCountsThreeBeepsAndGoWhileTouchesChangeNothing) {
  openPracticeRules();
  ASSERT_TRUE(player().press("start.png"));
  engine::AudioEngine::getInstance()->clearJournal();
  ShellTestGame* game = player().waitFor<ShellTestGame>(1);
  ASSERT_NE(game, nullptr);
  ASSERT_NE(driver().findByClass<MiniGameCountDownLayer>(), nullptr);
  int frames = 0;
  // The limit of 360 frames turns a countdown that never ends into a failed check instead of an
  // endless loop.
  for (; frames < 6 * 60 && game->playState() != 0; ++frames) {
    // Every half second a tap takes the place of the plain step, so frames still counts about one
    // per pass.
    if (frames % 30 == 0)
      driver().tap(Vec2(320, 300));  // also on the pause button's strip
    else
      driver().step();
  }
  EXPECT_EQ(game->playState(), 0);
  EXPECT_NEAR(frames, 4 * 60, 3);  // 4 s after the countdown began
  // The taps fell on the game and on its pause button, yet neither reacted: the overlay swallows
  // touches until play starts.
  EXPECT_EQ(game->touchesDuringPlay(), 0);
  EXPECT_EQ(driver().findByClass<MiniGamePause>(), nullptr);
  EXPECT_EQ(driver().findByClass<MiniGameCountDownLayer>(), nullptr);
  // Other effects may be in this list, so it is filtered by name before the order of the three
  // beeps and the go is compared.
  const std::vector<std::string> effects = driver().effectsPlayed();
  std::vector<std::string> countdown;
  for (const std::string& e : effects)
    if (e.rfind("Common_countdown", 0) == 0) countdown.push_back(e);
  EXPECT_EQ(countdown, (std::vector<std::string>{"Common_countdown.mp3", "Common_countdown.mp3",
                                                 "Common_countdown.mp3", "Common_countdown_go.mp3"}));
  // Once the overlay is gone, touches reach the game.
  driver().tap(Vec2(320, 300));
  EXPECT_EQ(game->touchesDuringPlay(), 1);
}

TEST_F(MiniGame_Shell, TheTapOverlayStartsOnceOnTheUpdateAfterTheTouch) {
  // The start mode is static and has to be chosen before the rules screen builds the game.
  ShellTestGame::startMode = ShellTestGame::Start::Tap;
  openPracticeRules();
  ShellTestGame* game = player().startFromRules();
  ASSERT_NE(game, nullptr);
  driver().stepSeconds(1);
  EXPECT_EQ(game->playState(), -1);  // it waits for a touch
  // The frame runs input first, then the overlay's update: play starts in that update.
  driver().touchDown(Vec2(320, 300));
  EXPECT_EQ(game->playState(), 0);
  EXPECT_EQ(game->starts(), 1);
  EXPECT_EQ(game->framesPlayed(), 0);       // the game's own update came before the overlay's
  EXPECT_EQ(game->touchesDuringPlay(), 0);  // swallowed by the overlay
  driver().touchUp(Vec2(320, 300));
  driver().tap(Vec2(320, 300));
  // Releasing the first touch and tapping again must not start play twice; the one touch counted
  // below is the second tap.
  EXPECT_EQ(game->starts(), 1);
  EXPECT_EQ(game->touchesDuringPlay(), 1);
  EXPECT_EQ(driver().findByClass<MiniGameTapLayer>(), nullptr);
}

TEST_F(MiniGame_Shell, PauseFreezesTheGameAndResumesHalfASecondAfterClose) {
  openPracticeRules();
  ShellTestGame* game = player().startFromRules();
  ASSERT_TRUE(player().waitForPlay(game));
  driver().step(30);
  game->addScore(4);
  // The journal is emptied just before the press, because the list below is compared whole and
  // must hold nothing but what pausing does.
  engine::AudioEngine::getInstance()->clearJournal();
  ASSERT_TRUE(player().press("pause1.png"));
  driver().step();
  ASSERT_NE(driver().findByClass<MiniGamePause>(), nullptr);
  EXPECT_TRUE(game->topBar()->isPaused);
  std::vector<std::string> audio;  // the effects stop, the music is left alone
  for (const engine::AudioCall& call : engine::AudioEngine::getInstance()->journal())
    audio.push_back(call.op + (call.file.empty() ? "" : " " + call.file));
  // The order matters: if the effects were stopped after the click was played, the click itself
  // would be cut off. An exact match also rules out any call that pauses the music.
  EXPECT_EQ(audio, (std::vector<std::string>{"stopAllEffects", "playEffect button.wav"}));
  EXPECT_EQ(adCalls().back(), "showAD(false)");

  const int frozen = game->framesPlayed();
  driver().stepSeconds(2);
  EXPECT_EQ(game->framesPlayed(), frozen);
  ASSERT_TRUE(player().press("x1.png"));
  // Half a second is 30 frames, so the checks after 28 and 31 steps stand on either side of it.
  driver().step(28);
  EXPECT_NE(driver().findByClass<MiniGamePause>(), nullptr);  // not yet
  driver().step(3);
  EXPECT_EQ(driver().findByClass<MiniGamePause>(), nullptr);
  // Closing the pause screen continues the same game object with its 4 points, whereas restart
  // builds a new one.
  EXPECT_EQ(driver().findByClass<ShellTestGame>(), game);
  EXPECT_EQ(adCalls().back(), "showAD(true)");
  driver().step(10);
  EXPECT_GT(game->framesPlayed(), frozen);
  EXPECT_EQ(game->score(), 4);
}

TEST_F(MiniGame_Shell, PauseRestartGivesANewGameWithAFullClock) {
  openChallengeRules(10);
  ShellTestGame* game = player().startFromRules();
  ASSERT_TRUE(player().waitForPlay(game));
  // Two seconds and seven points are used up first, so a clock carried over into the new game
  // would show.
  driver().stepSeconds(2);
  game->addScore(7);
  ASSERT_TRUE(player().press("pause1.png"));
  driver().step();
  ShellTestGame* fresh = expectNewGameAfter("re1.png");
  ASSERT_NE(fresh, nullptr);
  // The clock can be compared exactly because the countdown is still up and no play time has
  // passed.
  EXPECT_EQ(fresh->topBar()->getClockDigits()->getText(), std::to_string(ShellTestGame::timeLimitSeconds));
  // The new game replaces the old one; pushing it on top would make the depth 3.
  EXPECT_EQ(director()->getSceneStackDepth(), 2u);  // the pusher and the game
  EXPECT_NE(driver().findByClass<MiniGameCountDownLayer>(), nullptr);
}

TEST_F(MiniGame_Shell, PauseQuitLeavesForANewCatalogueOrThePusher) {
  {
    SCOPED_TRACE("practice");
    MiniGameMainPage* old = openPracticeRules();
    // The front of the stack is its bottom scene, here the one that holds the catalogue.
    engine::Scene* oldScene = director()->getSceneStack().front();
    ASSERT_TRUE(playThenQuitFromPause());
    EXPECT_EQ(director()->getSceneStackDepth(), 1u);
    EXPECT_NE(director()->getRunningScene(), oldScene);
    MiniGameMainPage* fresh = driver().findByClass<MiniGameMainPage>();
    EXPECT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
  }
  {
    SCOPED_TRACE("challenge");
    engine::Scene* hall = openChallengeRules(10);
    miniGameUnlockState = 2;  // left by an earlier win
    ASSERT_TRUE(playThenQuitFromPause());
    EXPECT_EQ(director()->getRunningScene(), hall);
    EXPECT_EQ(director()->getSceneStackDepth(), 1u);
    // Quitting from pause leaves the earlier 2 alone, unlike quitting from a failed result, which
    // sets 1.
    EXPECT_EQ(miniGameUnlockState, 2);
  }
}

TEST_F(MiniGame_Shell, TheBestScoreIsWrittenOnlyWhenBeaten) {
  // Game numbers start at 1 and the key table at 0, hence the minus one.
  const char* key = MinigameHighScoreKeys[kPracticeGame - 1];
  driver().store()->setIntegerForKey(key, 20);
  driver().store()->flush();
  struct Case {
    int score;
    int bestAfter;
  };
  // The rounds share one store, so their order counts: 15 and 20 leave the best at 20, 33 raises
  // it, and 25 is then measured against 33.
  for (const Case& c : {Case{15, 20}, Case{20, 20}, Case{33, 33}, Case{25, 33}}) {
    SCOPED_TRACE(c.score);
    openPracticeRules();
    player().playFromRules(c.score);
    MiniGameResult* result = driver().findByClass<MiniGameResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getBestScore(), c.bestAfter);
    EXPECT_EQ(driver().reloadStore()->getIntegerForKey(key), c.bestAfter);
  }
}

// The interstitial's 0.7 s, or 42 frames, must run on even when OK has removed the pop-up early,
// so the wait cannot depend on the pop-up staying alive.
TEST_F(MiniGame_Shell, TheInterstitialComesAtItsTimeWhetherOrNotOkWasPressed) {
  for (bool pressOk : {false, true}) {
    SCOPED_TRACE(pressOk ? "OK pressed" : "OK not pressed");
    openPracticeRules();
    ShellTestGame* game = player().startFromRules();
    ASSERT_TRUE(player().waitForPlay(game));
    driver().java().clearJournal();
    game->endPlay();  // the pop-up opens now, its 0.7 s count from the next frame
    driver().stepSeconds(0.4);
    if (pressOk) {
      ASSERT_TRUE(player().press("ok1.png"));
      EXPECT_EQ(driver().findByClass<MiniGameGameOver>(), nullptr);
    }
    // The press of OK takes one frame; this step gives the other round the same count: 24 + 1 + 14
    // = 39.
    if (!pressOk) driver().step();
    driver().step(14);  // 39 frames: not yet
    EXPECT_EQ(driver().java().callCount("showADInterstritial"), 0);
    // This makes 44 frames, just past the 42, and the count of exactly one shows that OK adds no
    // second call.
    driver().step(5);
    EXPECT_EQ(driver().java().callCount("showADInterstritial"), 1);
  }
}

TEST_F(MiniGame_Shell, PracticeDoneWaitsForTheReadyFrame) {
  openPracticeRules();
  player().playFromRules(12);
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  while (result->getFrameCount() < 30) driver().step();
  ASSERT_TRUE(player().press("done1.png"));  // the counter is still 30 when the tap lands
  EXPECT_EQ(driver().findByClass<MiniGameResult>(), result);
  EXPECT_EQ(director()->getSceneStackDepth(), 2u);
  // The same press works one frame later, since the counter has now passed 30.
  ASSERT_TRUE(player().press("done1.png"));
  driver().step();
  EXPECT_EQ(director()->getSceneStackDepth(), 1u);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
}

TEST_F(MiniGame_Shell, TwoPressesOfStartStartOneGame) {
  openPracticeRules();
  ASSERT_TRUE(player().press("start.png"));
  // Ten frames later the rules screen is still up and its button can be pressed again, which is
  // the moment a second game could slip in.
  driver().step(10);
  ASSERT_TRUE(player().press("start.png"));
  driver().stepSeconds(1.5);
  // The number of scenes built is checked as well as the depth, because a second game that
  // replaced the first would also leave the depth at 2.
  EXPECT_EQ(ShellTestGame::scenesBuilt, 1);
  EXPECT_NE(player().game(), nullptr);
  EXPECT_EQ(director()->getSceneStackDepth(), 2u);
}

TEST_F(MiniGame_Shell, AGameWithoutARowLeavesTheRulesScreenUp) {
  openPracticeRules(5);
  ASSERT_TRUE(player().press("start.png"));
  // Start normally takes effect after a delay, so a second passes before the rules screen is found
  // still in place.
  driver().stepSeconds(1);
  EXPECT_NE(driver().findByClass<MiniGameReminder>(), nullptr);
  EXPECT_EQ(ShellTestGame::scenesBuilt, 0);
  EXPECT_TRUE(driver().logContains("game 5 has no scene"));
}

TEST_F(MiniGame_Shell, TheBackKeyOnEveryShellScreenAsksForTheExitConfirmation) {
  openChallengeRules(10);
  // Clearing the journal first makes the returned count belong to this one key press, so 1 means
  // asked exactly once.
  auto askedAfterBack = [this] {
    driver().java().clearJournal();
    driver().key(engine::KeyCode::Back);
    return driver().java().callCount("showExitConfirmDlg");
  };
  EXPECT_EQ(askedAfterBack(), 1);  // rules
  ShellTestGame* game = player().startFromRules();
  ASSERT_TRUE(player().waitForPlay(game));
  EXPECT_EQ(askedAfterBack(), 1);  // play
  // The back key only asks: play goes on, neither paused nor ended.
  EXPECT_EQ(game->playState(), 0);
  ASSERT_TRUE(player().press("pause1.png"));
  driver().step();
  EXPECT_EQ(askedAfterBack(), 1);  // pause
  EXPECT_NE(driver().findByClass<MiniGamePause>(), nullptr);
}

}  // namespace
