// The unlock tip layers both ways: the mini-game way (rules screen pushed with the globals of the
// tables, the unlock on coming back from a won challenge only) and the video way (the Java calls
// in order, the stop's key before the lock has vanished, one unlock only).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/UI_GoToMiniGameTipLayer.h"
#include "dialogs/UI_GoToMiniGameTipLayerDelegate.h"
#include "dialogs/UI_GoToUnlockToolTipLayer.h"
#include "dialogs/UI_GoToUnlockToolTipLayerDelegate.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "game/dialogs/DialogTest.h"
#include "minigames/shell/MiniGameReminder.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

using engine::test::TestDriver;

namespace {

// Both layers pick their way by whether Java reports a cached video. On the game way the action
// button sets the shared globals and pushes the rules screen; the layer reads miniGameUnlockState
// when its scene comes back. On the video way the button asks Java for the video, and its end
// arrives as a notification. Either way an unlock ends in one call to the delegate, which this
// probe records for both layers, and in the layer's removal. The globals and the game service
// outlive a single case, so each test sets the values it depends on.
class UnlockProbe final : public UI_GoToMiniGameTipLayerDelegate, public UI_GoToUnlockToolTipLayerDelegate {
 public:
  void onStageUnlockSucceeded() override { ++stages; }
  void onToolUnlockSucceeded(engine::Node* target) override { targets.push_back(target); }
  int stages = 0;
  std::vector<engine::Node*> targets;
};

class Dialog_UnlockTips : public DialogTest {
 protected:
  // Scripts the Java answer that decides between the two ways. The tests call this before they
  // create a layer, since its picture already depends on the way.
  void videoReady(bool ready) { driver().java().answer("isCacheRewardedVideo", engine::JavaValue(ready)); }
  // Returns null when the stage has no layer, so callers assert before using it. The probe is kept
  // by address and has to outlive the layer.
  UI_GoToMiniGameTipLayer* openStage(int stage, UnlockProbe& probe) {
    engine::Scene* s = runEmpty();
    UI_GoToMiniGameTipLayer* layer = UI_GoToMiniGameTipLayer::create(0, stage);
    if (layer == nullptr) return nullptr;
    layer->setGoToMiniGameTipDelegate(&probe);
    s->addChild(layer, 150);
    driver().stepSeconds(1.3);  // the wait and the pop-in
    return layer;
  }
  // Reads the store again from its saved state. Stop 3 with client 3 gives the key LEVEL_3_MINI_3;
  // a missing key counts as not won.
  bool stopWon(int stop, int client) {
    return driver().reloadStore()->getBoolForKey(
        "LEVEL_" + std::to_string(stop) + "_MINI_" + std::to_string(client), false);
  }
  // Plays the end of a challenge without running one: 1 is a quit, 2 a win. The state has to be
  // written before the pop, because the layer looks at it when its scene returns.
  void comeBack(int state) {
    miniGameUnlockState = state;
    engine::Director::getInstance()->popScene();
    driver().step(2);
  }
};

TEST_F(Dialog_UnlockTips, OnlyTheStagesAndToolsOfTheTablesHaveALayer) {
  runEmpty();
  // Stages 3 to 6 and tools 1 to 6 have a layer. The values here lie on both sides of those
  // ranges, with 2 and 7 right next to the stage limits.
  for (int stage : {-1, 0, 1, 2, 7, 40})
    EXPECT_EQ(UI_GoToMiniGameTipLayer::create(0, stage), nullptr) << stage;
  for (int tool : {-1, 0, 7}) EXPECT_EQ(UI_GoToUnlockToolTipLayer::create(nullptr, 0, tool), nullptr) << tool;
  EXPECT_TRUE(driver().logContains("no challenge for stage 7"));
  EXPECT_TRUE(driver().logContains("no challenge for tool 0"));
  for (int stage = 3; stage <= 6; ++stage) EXPECT_NE(UI_GoToMiniGameTipLayer::create(0, stage), nullptr);
  for (int tool = 1; tool <= 6; ++tool)
    EXPECT_NE(UI_GoToUnlockToolTipLayer::create(nullptr, 1, tool), nullptr);
}

TEST_F(Dialog_UnlockTips, StageGameWayPushesTheRulesAndOpensOnceOnAWonReturn) {
  struct Case {
    int stage, stop, game, target;
  };
  // The stop is the stage minus 2, and the challenge alternates: stages 3 and 5 lead to game 4
  // with a target of 40, stages 4 and 6 to game 2 with 1500.
  for (const Case& c : {Case{3, 1, 4, 40}, Case{4, 2, 2, 1500}, Case{5, 3, 4, 40}, Case{6, 4, 2, 1500}}) {
    SCOPED_TRACE(c.stage);
    videoReady(false);
    GameSharedService::getGameInstance()->setPeopleIndex(4);
    UnlockProbe probe;
    UI_GoToMiniGameTipLayer* layer = openStage(c.stage, probe);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(driver().findByPicture("unlock/ui_wz_1.png"), nullptr);
    EXPECT_TRUE(layer->isPanelShown());
    // Drops what the opening logged, so the check for "function:" covers the button press alone.
    driver().clearLog();
    driver().tap(layer->getActionButton());
    driver().step(2);
    EXPECT_FALSE(driver().logContains("function:")) << "client 4 and stages 3..6 are fine";
    EXPECT_EQ(GameSharedService::getGameInstance()->getMiniGameLevelIndex(), c.stop);
    EXPECT_EQ(globle_GameId, c.game);
    // The challenge has to count for real, so practice mode must be off.
    EXPECT_FALSE(isMiniGamePractice);
    EXPECT_EQ(targetScore, c.target);
    ASSERT_NE(driver().findByClass<MiniGameReminder>(), nullptr);

    comeBack(1);  // quit: nothing changes
    EXPECT_EQ(miniGameUnlockState, 1);
    // After a quit the panel is still there, which lets the same button start a second attempt
    // below.
    EXPECT_NE(layer->getPanel(), nullptr);
    EXPECT_EQ(probe.stages, 0);

    driver().tap(layer->getActionButton());
    driver().step(2);
    comeBack(2);  // won
    // The win is used up by resetting the state, so a later return cannot unlock with it again.
    EXPECT_EQ(miniGameUnlockState, 0);
    // The panel goes and the lock changes its picture at once, while the delegate is told after
    // the lock's animation.
    EXPECT_EQ(layer->getPanel(), nullptr);
    EXPECT_EQ(TestDriver::pictureOf(layer->getLock()), "unlock/ui_suo2.png");
    driver().stepSeconds(0.7);
    EXPECT_EQ(probe.stages, 1);
    EXPECT_EQ(driver().findByClass<UI_GoToMiniGameTipLayer>(), nullptr);
    EXPECT_FALSE(stopWon(c.stop, 4)) << "the challenge result records the stop, not the layer";
  }
}

TEST_F(Dialog_UnlockTips, StageVideoWayRecordsTheStopBeforeTheLockVanishesAndOpensOnce) {
  videoReady(true);
  // Stage 5 belongs to stop 3, so with client 3 the key to look for is LEVEL_3_MINI_3.
  GameSharedService::getGameInstance()->setPeopleIndex(3);
  UnlockProbe probe;
  UI_GoToMiniGameTipLayer* layer = openStage(5, probe);
  ASSERT_NE(layer, nullptr);
  EXPECT_NE(driver().findByPicture("unlock/h1.png"), nullptr);
  // Opening the layer has already asked Java about the video; clearing leaves just the calls made
  // by the press.
  driver().java().clearJournal();
  const int clicks = soundsOf("sub_button.mp3");
  driver().tap(layer->getActionButton());
  driver().step(1);
  // On the video way the press makes no click sound.
  EXPECT_EQ(soundsOf("sub_button.mp3"), clicks);
  std::vector<std::string> methods;
  for (const engine::JavaCall& call : driver().java().calls()) methods.push_back(call.method);
  EXPECT_EQ(methods,
            (std::vector<std::string>{"loadRewardedVideo", "logFlurryTimedEvent", "logFlurryEvent"}));
  EXPECT_EQ(driver().java().calls()[1].toString(), "logFlurryTimedEvent(\"RewardedVideo\")");
  EXPECT_EQ(driver().java().calls()[2].toString(), "logFlurryEvent(\"RewardedVideoToUnlockTools\")");
  EXPECT_NE(driver().findByClass<UI_GoToMiniGameTipLayer>(), nullptr) << "it waits for the video";

  // Stands for the end of the video, which the service passes on as a notification.
  GameSharedService::getGameInstance()->onVideoCompleted();
  driver().step(2);
  EXPECT_TRUE(stopWon(3, 3)) << "at once, before the lock has vanished";
  ASSERT_NE(driver().findByClass<UI_GoToMiniGameTipLayer>(), nullptr);
  EXPECT_EQ(layer->getPanel(), nullptr);
  // The lock shrinks as it vanishes, so a larger scale after the second notification would mean
  // that the animation had started over.
  const float scale = layer->getLock()->getScale();
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_SCENE");
  driver().step(1);
  EXPECT_LE(layer->getLock()->getScale(), scale) << "no second animation";
  driver().stepSeconds(0.7);
  // Two notifications, yet one unlock.
  EXPECT_EQ(probe.stages, 1);
  EXPECT_EQ(driver().findByClass<UI_GoToMiniGameTipLayer>(), nullptr);
}

TEST_F(Dialog_UnlockTips, AnEarlyTouchCutsThePopInShortAndCloseTellsNobody) {
  videoReady(false);
  runEmpty();
  UI_GoToMiniGameTipLayer* layer = UI_GoToMiniGameTipLayer::create(0, 3);
  ASSERT_NE(layer, nullptr);
  UnlockProbe probe;
  layer->setGoToMiniGameTipDelegate(&probe);
  engine::Director::getInstance()->getRunningScene()->addChild(layer);
  driver().stepSeconds(0.3);
  // A layer left alone needs the 1.3 s that openStage waits; at 0.3 s the panel still has scale 0.
  EXPECT_FLOAT_EQ(layer->getPanel()->getScale(), 0.0f) << "still waiting";
  // A touch away from the panel is enough: 0.15 s later the panel has its full size.
  driver().tap(engine::Vec2(10, 10));
  driver().stepSeconds(0.15);
  EXPECT_FLOAT_EQ(layer->getPanel()->getScale(), 1.0f);
  EXPECT_TRUE(layer->isPanelShown());
  driver().tap(layer->getCloseButton());
  driver().step(2);
  EXPECT_EQ(driver().findByClass<UI_GoToMiniGameTipLayer>(), nullptr);
  EXPECT_EQ(probe.stages, 0);
  // Gone, the layer gives the finished videos back to the tools.
  GameSharedService::getGameInstance()->onVideoCompleted();
  driver().step(2);
  const auto posted = driver().notificationsPosted();
  // With the stage layer gone, the same service call posts the tool name instead of the scene one.
  EXPECT_EQ(posted.back(), "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
}

TEST_F(Dialog_UnlockTips, ToolGameWaySetsNoHallStopAndHandsBackItsNode) {
  videoReady(false);
  engine::Scene* s = runEmpty();
  // A bare node is enough, since the layer just has to hand the same pointer back.
  engine::Node* target = engine::Node::create();
  s->addChild(target);
  UnlockProbe probe;
  UI_GoToUnlockToolTipLayer* layer = UI_GoToUnlockToolTipLayer::create(target, 0, 4);
  ASSERT_NE(layer, nullptr);
  layer->setGoToUnlockToolTipLayerDelegate(&probe);
  s->addChild(layer, 150);
  driver().stepSeconds(0.3);
  EXPECT_NE(driver().findByPicture("unlock/h2.png"), nullptr);
  GameSharedService::getGameInstance()->setMiniGameLevelIndex(3);  // the last hall stop played
  driver().tap(layer->getActionButton());
  driver().step(2);
  // The leftover 3 has to be cleared, or a tool's challenge would look like the one at hall stop
  // 3.
  EXPECT_EQ(GameSharedService::getGameInstance()->getMiniGameLevelIndex(), 0);
  EXPECT_EQ(globle_GameId, 4);
  EXPECT_EQ(targetScore, 50);
  EXPECT_FALSE(isMiniGamePractice);
  ASSERT_NE(driver().findByClass<MiniGameReminder>(), nullptr);
  comeBack(2);
  driver().stepSeconds(0.4);
  // Comparing the whole list checks both the node and that it was reported once.
  EXPECT_EQ(probe.targets, std::vector<engine::Node*>{target});
  EXPECT_EQ(driver().findByClass<UI_GoToUnlockToolTipLayer>(), nullptr);
  EXPECT_EQ(miniGameUnlockState, 0);
}

TEST_F(Dialog_UnlockTips, AnyFinishedVideoUnlocksTheToolLayerOnce) {
  videoReady(true);
  engine::Scene* s = runEmpty();
  UnlockProbe probe;
  UI_GoToUnlockToolTipLayer* layer = UI_GoToUnlockToolTipLayer::create(s, 1, 2);
  ASSERT_NE(layer, nullptr);
  layer->setGoToUnlockToolTipLayerDelegate(&probe);
  s->addChild(layer);
  driver().stepSeconds(0.3);
  EXPECT_NE(driver().findByPicture("unlock/h4.png"), nullptr);
  // The layer listens from the moment it is on the scene, so a finished video unlocks it even
  // without a press.
  GameSharedService::getGameInstance()->onVideoCompleted();  // nobody pressed its button
  driver().step(2);
  // A second notice while the first unlock is still under way; it must not add another target.
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL");
  driver().stepSeconds(0.5);
  EXPECT_EQ(probe.targets, std::vector<engine::Node*>{s});
  EXPECT_EQ(driver().findByClass<UI_GoToUnlockToolTipLayer>(), nullptr);
}

}  // namespace
