// The prize feature, with a prize record the test makes (no flow of the game makes one): the
// prize pop-up, the prize box opened by the practice result, the pick and the stored key.
#include <string>

#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "game/minigames/shell/ShellFixture.h"
#include "minigames/shell/MiniGameBoxScene.h"
#include "minigames/shell/MiniGameCommomPopLayer.h"
#include "minigames/shell/MiniGameResult.h"
#include "state/MiniGamePropInfo.h"
#include "state/MiniGameSharedService.h"

namespace {

constexpr const char* kPrizeKey = "TEST_PRIZE_WON";
constexpr const char* kPrizePicture = "MiniGames/UICommon/game4.png";  // any picture that ships

class MiniGame_Prize : public MiniGame_Shell {
 protected:
  void TearDown() override {
    MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
    MiniGame_Shell::TearDown();
  }
  MiniGamePropInfo* makePrize(int boxes) {
    MiniGamePropInfo* prize = MiniGamePropInfo::create();
    prize->setPicName(kPrizePicture);
    prize->setKeyName(kPrizeKey);
    if (boxes != 1) prize->setBoxNum(boxes);
    return prize;
  }
  MiniGamePropInfo* current() { return MiniGameSharedService::getGameInstance()->getPropInfoNode(); }
};

TEST_F(MiniGame_Prize, ARecordOffersOneBoxUntilToldOtherwise) {
  MiniGamePropInfo* prize = MiniGamePropInfo::create();
  ASSERT_NE(prize, nullptr);
  EXPECT_EQ(prize->getBoxNum(), 1);
  EXPECT_EQ(prize->getPicName(), "");
  EXPECT_EQ(prize->getKeyName(), "");
}

TEST_F(MiniGame_Prize, ThePopUpMakesThePrizeCurrentAndItsPlayButtonPushesTheCatalogueKeepingIt) {
  engine::Scene* below = engine::Scene::create();
  driver().runScene(below);
  MiniGamePropInfo* first = makePrize(1);
  first->retain();
  MiniGamePropInfo* second = makePrize(2);
  below->addChild(MiniGameCommomPopLayer::scene(first), 10);
  EXPECT_EQ(current(), first);
  engine::Node* popUp = MiniGameCommomPopLayer::scene(second);
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(current(), second);
  below->addChild(popUp, 10);
  driver().step();
  EXPECT_EQ(first->getReferenceCount(), 1u);  // the test's own: the service let go of it
  first->release();
  driver().stepSeconds(0.4);

  ASSERT_NE(driver().findByPicture("MiniGames/UICommon/mb1.png"), nullptr);
  ASSERT_TRUE(player().press("x1.png"));  // one pop-up's close: only that one goes
  driver().step();
  EXPECT_EQ(driver().findAllByClass<MiniGameCommomPopLayer>().size(), 1u);
  ASSERT_TRUE(player().press("win1.png"));
  driver().step(2);
  EXPECT_EQ(director()->getSceneStackDepth(), 2u);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  EXPECT_EQ(current(), second);
  EXPECT_TRUE(driver().effectsPlayed().empty());  // the pop-up's buttons are silent
}

// The whole way: catalogue, a practice game played to its target with a prize current, the box.
TEST_F(MiniGame_Prize, AWinningPickShowsThePrizeStoresItsKeyAndDonePopsTheGameAndTheCatalogue) {
  engine::Scene* pusher = engine::Scene::create();
  driver().runScene(pusher);
  director()->pushScene(MiniGameMainPage::scene(4, false));
  driver().step(2);
  MiniGameSharedService::getGameInstance()->setPropInfoNode(makePrize(1));
  globle_GameId = kPracticeGame;
  targetScore = 20;
  director()->pushScene(MiniGameReminder::scene(kPracticeGame));
  driver().step();
  player().playFromRules(20);
  driver().stepSeconds(1);
  ASSERT_TRUE(player().press("done1.png"));
  driver().step();
  EXPECT_EQ(driver().findByClass<MiniGameResult>(), nullptr);
  MiniGameBoxScene* box = driver().findByClass<MiniGameBoxScene>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getBoxes().size(), 1u);
  driver().stepSeconds(0.4);

  driver().tap(box->getBoxes().front());
  driver().step();
  EXPECT_EQ(box->getPhase(), 1);
  EXPECT_TRUE(box->isWon());
  driver().step(60);  // moved, then opening: five pictures
  driver().stepSeconds(0.6);
  EXPECT_NE(driver().findByPicture("MiniGames/UICommon/xz5.png"), nullptr);
  EXPECT_NE(driver().findByPicture("MiniGames/UICommon/congrat.png"), nullptr);
  EXPECT_NE(driver().findByPicture(kPrizePicture), nullptr);
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kPrizeKey, false));

  ASSERT_TRUE(player().press("done1.png"));  // before the 180th frame: nothing
  driver().step();
  EXPECT_EQ(director()->getSceneStackDepth(), 3u);
  driver().stepSeconds(2);
  EXPECT_EQ(box->getPhase(), 4);
  ASSERT_TRUE(player().press("done1.png"));
  driver().step();
  EXPECT_EQ(director()->getRunningScene(), pusher);
  EXPECT_EQ(director()->getSceneStackDepth(), 1u);
}

TEST_F(MiniGame_Prize, ALosingPickOfThreeSaysSorryStoresNothingAndDonePopsTheGameOnly) {
  engine::Scene* catalogue = engine::Scene::create();
  driver().runScene(catalogue);
  director()->pushScene(engine::Scene::create());  // the game
  driver().step();
  MiniGameSharedService::getGameInstance()->setPropInfoNode(makePrize(3));
  director()->getRunningScene()->addChild(MiniGameBoxScene::scene(current()->getBoxNum()), 10);
  driver().stepSeconds(0.4);
  MiniGameBoxScene* box = driver().findByClass<MiniGameBoxScene>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getBoxes().size(), 3u);
  const int winning = box->getWinningTag();
  EXPECT_GE(winning, MiniGameBoxScene::kFirstBoxTag);
  EXPECT_LE(winning, MiniGameBoxScene::kFirstBoxTag + 2);
  engine::MenuItem* losing = nullptr;
  for (engine::MenuItem* item : box->getBoxes())
    if (item->getTag() != winning) losing = item;
  ASSERT_NE(losing, nullptr);

  driver().tap(losing);
  driver().step();
  EXPECT_FALSE(box->isWon());
  driver().step(60);
  driver().stepSeconds(0.6);
  EXPECT_NE(driver().findByPicture("MiniGames/UICommon/sorry.png"), nullptr);
  EXPECT_EQ(driver().findByPicture("MiniGames/UICommon/xz4.png"), nullptr);
  EXPECT_EQ(driver().findByPicture(kPrizePicture), nullptr);
  EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kPrizeKey, false));
  driver().stepSeconds(2);
  ASSERT_TRUE(player().press("done1.png"));
  driver().step();
  EXPECT_EQ(director()->getRunningScene(), catalogue);
}

// A catalogue at the bottom of the stack has no pusher to go back to: popping it too would end
// the session, so a win leaves it up.
TEST_F(MiniGame_Prize, AWinOverACatalogueAtTheBottomNeverPopsTheLastScene) {
  engine::Scene* catalogue = engine::Scene::create();
  driver().runScene(catalogue);
  director()->pushScene(engine::Scene::create());  // the game
  driver().step();
  MiniGameSharedService::getGameInstance()->setPropInfoNode(makePrize(1));
  director()->getRunningScene()->addChild(MiniGameBoxScene::scene(7), 10);
  EXPECT_TRUE(driver().logContains("7 boxes asked for"));
  driver().stepSeconds(0.4);
  MiniGameBoxScene* box = driver().findByClass<MiniGameBoxScene>();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->getBoxes().size(), 1u);  // the count out of range offers one box
  driver().tap(box->getBoxes().front());
  driver().stepSeconds(3.5);
  ASSERT_EQ(box->getPhase(), 4);
  ASSERT_TRUE(player().press("done1.png"));
  driver().step();
  EXPECT_EQ(director()->getRunningScene(), catalogue);
  EXPECT_EQ(director()->getSceneStackDepth(), 1u);
  EXPECT_TRUE(driver().logContains("no catalogue under the game"));
}

}  // namespace
