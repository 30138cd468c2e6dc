// The hall: the route's states read from the store at set-up, the car's drives and parking, the
// talks, sign and gift taps and the keys written on arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_HallScene.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_WelcomePlepleTalk.h"
#include "state/GameSharedService.h"

namespace {

using engine::Vec2;
using engine::test::TestDriver;

// Route points of the map picture (scale 1, the map fills the 640 x 960 window).
const Vec2 kSign[7] = {Vec2(),         Vec2(458, 94),  Vec2(288, 200), Vec2(440, 316),
                       Vec2(225, 456), Vec2(456, 580), Vec2(404, 774)};
// Entry 0 is a filler, so the index is the stop's number. Stop k lies between sign k + 1 and sign
// k + 2: the route runs sign 1, sign 2, stop 1, sign 3, stop 2 and so on to stop 4 and sign 6.
const Vec2 kStop[5] = {Vec2(), Vec2(344, 268), Vec2(328, 386), Vec2(346, 516), Vec2(284, 704)};
// The anchor as a fraction of a 107 x 99 picture. Since 24 + 83 = 107, the two anchors mirror each
// other: the same spot on the car for a picture that faces the other way.
const Vec2 kLeftAnchor(24.0f / 107, 68.0f / 99);
const Vec2 kRightAnchor(83.0f / 107, 68.0f / 99);

// A pattern with one number simply ignores b, as printf functions skip surplus arguments. The text
// is cut at 63 characters, which is ample for the keys and picture names used here.
std::string key(const char* pattern, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Allows less than half a point on each axis. Anchors run from 0 to 1, so callers multiply both
// sides by 100 first; otherwise the left anchor (0.22) and the right one (0.78) would nearly count
// as equal in x.
bool near(const Vec2& a, const Vec2& b) { return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f; }

// Most tests go the same way: prepare() fills the store, openHall() builds and runs the hall from
// it, then time is stepped and the hall, its layers and the store are looked at. prepare() has to
// come first, because the hall reads its states at set-up.
class Flow_Hall : public engine::test::EngineTest {
 protected:
  // A fresh session for the next row of a table.
  void resetDriver() {
    // The framework runs its own TearDown() after the test, so the two calls here stay balanced.
    // Pointers to a hall or a layer of the row before are no longer valid afterwards; each row
    // prepares and opens anew.
    TearDown();
    SetUp();
  }

  // The store of a client who finished `passed` levels, won stops 1..`won`, car at `car`.
  void prepare(int client, int passed, int won, int car, int newest = -1) {
    engine::UserDefault* store = driver().store();
    // The newest client is the one the route has got to, the client in the shared service is the
    // one the hall shows. Without the last argument they are the same; passing newest = 2 for
    // client 1 makes client 1 a finished one.
    store->setIntegerForKey("CURRENT_PERSON_INDEX", newest < 0 ? client : newest);
    for (int level = 1; level <= passed; ++level)
      store->setBoolForKey(key("LEVEL_%d_PASSED_%d", level, client), true);
    for (int stop = 1; stop <= won; ++stop) store->setBoolForKey(key("LEVEL_%d_MINI_%d", stop, client), true);
    // State 0 means the car is not on the road yet, 1 to 6 that it is at that sign, and 14 to 17
    // that it is at stop 1 to 4, so stop k is stored as 13 + k.
    store->setIntegerForKey(key("LevelIndexCarIn_%d", client), car);
    // Written out at once, because carState() reloads the store and would otherwise not find these
    // values.
    store->flush();
    GameSharedService::getGameInstance()->setPeopleIndex(client);
  }

  ZOL_HallScene* openHall() {
    engine::Scene* scene = ZOL_HallScene::scene();
    EXPECT_NE(scene, nullptr);
    driver().runScene(scene);
    return driver().findByClass<ZOL_HallScene>();
  }

  // Reads what has been flushed, so it tells whether a state would survive a restart. Where a
  // value may still be unflushed, tests read driver().store() instead.
  int carState(int client) {
    return driver().reloadStore()->getIntegerForKey(key("LevelIndexCarIn_%d", client), 0);
  }
  // This and the next two return null while no such layer is open, so they serve both as the check
  // and as the access.
  ZOL_WelcomePlepleTalk* talk() { return driver().findByClass<ZOL_WelcomePlepleTalk>(); }
  ZOL_SelectLevelTipLayer* intro() { return driver().findByClass<ZOL_SelectLevelTipLayer>(); }
  ZOL_MiniGameTipLayer* stopTip() { return driver().findByClass<ZOL_MiniGameTipLayer>(); }
  static Vec2 carAt(ZOL_HallScene* hall) { return hall->getCarSprite()->getPosition(); }

  // Taps the middle of the 640 x 960 window and gives the talk half a second to close. Whatever
  // follows the talk may already be under way on return, so later waits do not start at zero.
  void closeTalk() {
    driver().tap(Vec2(320, 480));
    driver().stepSeconds(0.5);
  }

  // Levels count from 1 and the array from 0. The cast is unchecked, so the child with this tag
  // has to be a sprite.
  static engine::Sprite* signPicture(ZOL_HallScene* hall, int level) {
    return static_cast<engine::Sprite*>(
        hall->getPostMenuItemArray().at(level - 1)->getChildByTag(ZOL_HallScene::kSignPictureTag));
  }
};

TEST_F(Flow_Hall, FirstVisitWelcomesThenDrivesInToSignOneAndOpensItsIntro) {
  prepare(1, 0, 0, 0);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(TestDriver::pictureOf(hall->getMapSprite()), "map_1.jpg");
  ASSERT_NE(talk(), nullptr);
  EXPECT_EQ(TestDriver::pictureOf(talk()->getTextSprite()), "ui_dhk_1.png");
  EXPECT_TRUE(hall->isTalkShown());
  EXPECT_FALSE(hall->getBackItem()->isEnabled());
  EXPECT_FALSE(hall->getCarArrow()->isVisible());
  // Car state 0 keeps the car outside the visible map until it drives in.
  EXPECT_TRUE(near(carAt(hall), Vec2(-100, -100)));
  EXPECT_TRUE(hall->getBackItem()->isVisible());
  EXPECT_FALSE(hall->getNextClientItem()->isVisible());
  EXPECT_FALSE(hall->getHomeItem()->isVisible());
  // Longer than a whole 1.2 s drive, so a car that did not wait for the talk would be noticed.
  driver().stepSeconds(2);
  EXPECT_FALSE(hall->isCarMoving());

  driver().tap(Vec2(320, 480));
  // Stops at the first frame in which the car moves, so the times below count from the start of
  // the drive and not from the tap. The limit of 60 frames keeps a car that never starts from
  // hanging the test.
  for (int i = 0; i < 60 && !hall->isCarMoving(); ++i) driver().step();
  ASSERT_TRUE(hall->isCarMoving());
  EXPECT_EQ(talk(), nullptr);
  EXPECT_TRUE(hall->getBackItem()->isEnabled());  // switched on before the drive started
  EXPECT_FALSE(hall->getCarArrow()->isVisible());
  // Half way along (640, -25) -> sign 1 after 0.6 s of the 1.2 s segment.
  driver().stepSeconds(0.6);
  // The middle between (640, -25) and (458, 94) is (549, 34.5). The car covers 182 points in 72
  // frames, about 2.5 a frame, so a tolerance of 10 forgives a few frames.
  EXPECT_TRUE(std::fabs(carAt(hall).x - 549) < 10) << carAt(hall).x;
  EXPECT_TRUE(std::fabs(carAt(hall).y - 34.5f) < 10) << carAt(hall).y;
  // 1.1 s of the 1.2 s have passed, so neither the key nor the intro may be there yet.
  driver().stepSeconds(0.5);
  EXPECT_EQ(carState(1), 0);  // written only on arrival
  EXPECT_EQ(intro(), nullptr);
  driver().stepSeconds(0.2);
  EXPECT_EQ(carState(1), 1);  // flushed: the reloaded store has it
  ASSERT_NE(intro(), nullptr);
  EXPECT_EQ(intro()->getLevel(), 1);
}

TEST_F(Flow_Hall, AfterEachLevelTheCarDrivesOnToTheNextSignOrStop) {
  struct Case {
    int level;      // just passed; the car waits at its sign
    int seconds10;  // drive time in tenths
    Vec2 end;
    int newState;
    int introLevel;  // 0: the stop tip instead
  };
  // Level 1 leads straight to sign 2. Levels 2 to 5 lead to stop level - 1, stored as 12 + level:
  // after level 3 the car ends at stop 2 with state 15.
  const std::vector<Case> cases = {
      {1, 12, kSign[2], 2, 2},  {2, 12, kStop[1], 14, 0}, {3, 12, kStop[2], 15, 0},
      {4, 12, kStop[3], 16, 0}, {5, 12, kStop[4], 17, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    resetDriver();
    // The stops behind the car count as won: for level 5 these are stops 1 to 3, while stop 4 is
    // the one it now drives to. For levels 1 and 2 the number is held at 0.
    prepare(1, c.level, c.level - 2 > 0 ? c.level - 2 : 0, c.level);
    ZOL_HallScene* hall = openHall();
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(talk(), nullptr);
    EXPECT_TRUE(hall->isCarMoving());
    EXPECT_TRUE(near(carAt(hall), kSign[c.level]));
    EXPECT_FALSE(hall->getBackItem()->isEnabled());
    // Looks 0.2 s before the arrival and then 0.1 s after it. The old state must hold until the
    // car is there, so a game closed during the drive starts it again from the sign.
    driver().stepSeconds(c.seconds10 / 10.0 - 0.2);
    EXPECT_EQ(carState(1), c.level);
    EXPECT_EQ(intro(), nullptr);
    driver().stepSeconds(0.3);
    EXPECT_EQ(carState(1), c.newState);
    if (c.introLevel > 0) {
      ASSERT_NE(intro(), nullptr);
      EXPECT_EQ(intro()->getLevel(), c.introLevel);
    } else {
      // The hall is looked up again, so the checks below apply to the one that is there after the
      // arrival.
      hall = driver().findByClass<ZOL_HallScene>();
      ASSERT_NE(hall, nullptr);
      EXPECT_TRUE(near(carAt(hall), c.end));
      EXPECT_NE(stopTip(), nullptr);
      EXPECT_FALSE(hall->isCarMoving());
      EXPECT_TRUE(hall->getBackItem()->isEnabled());
      EXPECT_TRUE(hall->getCarArrow()->isVisible());
      // The stop reached is level - 1, and the array counts from 0, hence level - 2.
      EXPECT_TRUE(hall->getMiniItemArray().at(c.level - 2)->isEnabled());
    }
  }
}

TEST_F(Flow_Hall, AfterLevelSixTheCarLeavesTheMapAndTheNextClientBegins) {
  prepare(1, 6, 4, 6);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  EXPECT_TRUE(hall->isCarMoving());
  EXPECT_TRUE(near(carAt(hall), kSign[6]));
  // Exactly the first segment, from sign 6 at (404, 774) to the turn.
  driver().stepSeconds(1.2);
  // Over (532, 820) heading up and right, a frame or two into the second segment.
  EXPECT_LT(std::fabs(carAt(hall).x - 532), 8) << carAt(hall).x;
  EXPECT_LT(std::fabs(carAt(hall).y - 820), 4) << carAt(hall).y;
  EXPECT_EQ(TestDriver::pictureOf(hall->getCarSprite()), "map_qc_1_1.png");
  EXPECT_TRUE(near(hall->getCarSprite()->getAnchorPoint() * 100, kRightAnchor * 100));
  EXPECT_TRUE(hall->isCarMoving());
  EXPECT_EQ(hall->getNewestClient(), 1);
  // Together 2.45 s, enough for both segments, so the car has left and the hall has changed to the
  // next client.
  driver().stepSeconds(1.25);
  EXPECT_EQ(driver().findByClass<ZOL_HallScene>(), hall);  // the same scene
  EXPECT_EQ(hall->getNewestClient(), 2);
  EXPECT_EQ(hall->getShownClient(), 2);
  EXPECT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), 2);
  EXPECT_EQ(driver().store()->getIntegerForKey("CURRENT_PERSON_INDEX", 1), 2);
  EXPECT_EQ(TestDriver::pictureOf(hall->getMapSprite()), "map_2.jpg");
  // The car picture's number is 2 x client - 1, so client 2 drives number 3.
  EXPECT_EQ(TestDriver::pictureOf(hall->getCarSprite()), "map_qc_3.png");
  EXPECT_EQ(driver().store()->getIntegerForKey("LevelIndexCarIn_1", 0), 6);  // no reload: unflushed yet
  ASSERT_NE(talk(), nullptr);
  EXPECT_EQ(TestDriver::pictureOf(talk()->getTextSprite()), "ui_dhk_1.png");
  // The next client's welcome leads to its sign 1.
  closeTalk();
  driver().stepSeconds(1.3);
  EXPECT_EQ(carState(2), 1);
  // The client's own write became durable with that arrival's flush.
  EXPECT_EQ(driver().store()->getIntegerForKey("CURRENT_PERSON_INDEX", 1), 2);
  ASSERT_NE(intro(), nullptr);
}

// Client 4 is the last one, so there is nobody to move on to. The end is stored as a seventh
// passed level, already flushed, and the hall stays as it is with the back button enabled.
TEST_F(Flow_Hall, ClientFoursCarLeavingFinishesTheRouteForGood) {
  prepare(4, 6, 4, 6);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  driver().stepSeconds(2.6);
  EXPECT_FALSE(hall->isCarMoving());
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey("LEVEL_7_PASSED_4", false));
  EXPECT_EQ(hall->getNewestClient(), 4);
  EXPECT_EQ(talk(), nullptr);
  EXPECT_TRUE(hall->getBackItem()->isEnabled());

  // A later hall of client 4 never moves the car and replays every level.
  resetDriver();
  // Seven passed levels make prepare() write LEVEL_7_PASSED_4 too. That key is the difference to
  // the set-up above: the car state is still 6, yet the car must not leave again.
  prepare(4, 7, 4, 6);
  hall = openHall();
  ASSERT_NE(hall, nullptr);
  const Vec2 parked = carAt(hall);
  driver().stepSeconds(2);
  EXPECT_FALSE(hall->isCarMoving());
  EXPECT_TRUE(near(carAt(hall), parked));
  // Index 2 is sign 3, a level passed long ago; it must still open.
  driver().tap(TestDriver::worldCenter(hall->getPostMenuItemArray().at(2)));
  driver().step(2);
  ASSERT_NE(intro(), nullptr);
  EXPECT_EQ(intro()->getLevel(), 3);
}

TEST_F(Flow_Hall, AWonStopShowsTheKeyTalkThenDrivesToTheNextSign) {
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    resetDriver();
    // For k = 3 this means levels 1 to 4 passed, stops 1 to 3 won and the car at stop 3 (state
    // 16), with sign 5 as its next goal.
    prepare(1, k + 1, k, 13 + k);
    ZOL_HallScene* hall = openHall();
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(talk(), nullptr);
    EXPECT_NE(talk()->getKeySprite(), nullptr);
    EXPECT_EQ(TestDriver::pictureOf(talk()->getTextSprite()), "ui_dhk_3.png");
    // The key in the talk moves to the sign it opens, which is the sign the car drives to
    // afterwards.
    EXPECT_TRUE(near(talk()->getKeyMovePosition(), kSign[k + 2]));
    EXPECT_EQ(driver().findAllByClass<ZOL_WelcomePlepleTalk>().size(), 1u);  // entry ran twice
    EXPECT_TRUE(near(carAt(hall), kStop[k]));
    EXPECT_FALSE(hall->isCarMoving());
    closeTalk();
    EXPECT_TRUE(hall->isCarMoving());
    // Counted from the tap that closed the talk, 1.3 s have passed here and the car is still on
    // its way; at 1.8 s it has arrived.
    driver().stepSeconds(0.8);
    EXPECT_EQ(carState(1), 13 + k);
    driver().stepSeconds(0.5);
    ASSERT_NE(intro(), nullptr);
    EXPECT_EQ(intro()->getLevel(), k + 2);
    EXPECT_EQ(carState(1), k + 2);
  }
}

TEST_F(Flow_Hall, AQuitStopLeavesTheCarWaitingAndItsGiftReopensTheTip) {
  // State 15 is stop 2, and just stop 1 is won. A passed level alone would send the car on, but a
  // stop that was left without a win keeps it waiting, with no talk and no tip of its own accord.
  prepare(1, 3, 1, 15);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(talk(), nullptr);
  EXPECT_EQ(stopTip(), nullptr);
  driver().stepSeconds(3);
  EXPECT_FALSE(hall->isCarMoving());
  EXPECT_TRUE(near(carAt(hall), kStop[2]));
  EXPECT_TRUE(hall->getCarSprite()->isVisible());
  EXPECT_EQ(carState(1), 15);

  const auto& gifts = hall->getMiniItemArray();
  EXPECT_FALSE(gifts.at(0)->isVisible());  // won
  EXPECT_TRUE(gifts.at(1)->isEnabled());
  // The gifts of stops the car has not reached stay on the map, but with their disabled picture.
  for (int j : {2, 3}) {
    EXPECT_FALSE(gifts.at(j)->isEnabled());
    EXPECT_EQ(TestDriver::pictureOf(gifts.at(j)->getDisabledImage()), "map_lw_2.png");
    EXPECT_TRUE(gifts.at(j)->getDisabledImage()->isVisible());
  }
  // The locked gift is tapped first, while no tip is open; after the other tap its effect could
  // not be told apart.
  driver().tap(gifts.at(3));
  driver().step(2);
  EXPECT_EQ(stopTip(), nullptr);
  driver().tap(gifts.at(1));
  driver().step(2);
  EXPECT_NE(stopTip(), nullptr);
  // Signs up to the stop reopen; the one behind it is locked.
  EXPECT_TRUE(hall->getLockedPostMenuArray().contains(hall->getPostMenuItemArray().at(3)));
}

TEST_F(Flow_Hall, ReturningFromAWonChallengeResumesTheRouteInTheSameHall) {
  prepare(1, 2, 0, 2);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  driver().stepSeconds(1.3);
  // The drive from sign 2 has to end at stop 1 (14) first, otherwise the win set below would
  // belong to a stop the car has not reached.
  ASSERT_EQ(carState(1), 14);
  // The mini-game runs over the hall and reports the win before popping back.
  engine::Director::getInstance()->pushScene(engine::Scene::create());
  driver().step(2);
  driver().store()->setBoolForKey("LEVEL_1_MINI_1", true);
  engine::Director::getInstance()->popScene();
  // Popping makes the hall run again without building a new one, so it has to read the win when it
  // is entered, not just at set-up.
  driver().step(2);
  EXPECT_EQ(driver().findByClass<ZOL_HallScene>(), hall);
  ASSERT_NE(talk(), nullptr);
  EXPECT_NE(talk()->getKeySprite(), nullptr);
  EXPECT_FALSE(hall->getMiniItemArray().at(0)->isVisible());  // the won stop's gift goes
  // Sign 3 blinks open / lit while the key talk waits.
  engine::Sprite* sign3 = signPicture(hall, 3);
  // The picture alternates, so one look could meet either half. Four samples 0.2 s apart are
  // gathered and both pictures must be among them. Sign 3 owns pictures 7 (open), 8 (lit) and 9
  // (closed).
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    driver().stepSeconds(0.2);
    seen.push_back(TestDriver::pictureOf(sign3));
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), "map_gk_7.png"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "map_gk_8.png"), seen.end());
}

TEST_F(Flow_Hall, ParkedAtASignAfterARestartTheCarWaitsAndOnlyReachedSignsOpen) {
  struct Case {
    int level;
    Vec2 from;  // the last segment into the sign sets the heading
    const char* picture;
    Vec2 anchor;
  };
  // The picture follows the horizontal direction of the last segment. From stop 1 at x = 344 to
  // sign 3 at x = 440 the car heads right and gets the right-hand picture and anchor; in the other
  // rows x falls, as from 458 to 288 for sign 2.
  const std::vector<Case> cases = {
      {1, Vec2(640, -25), "map_qc_1.png", kLeftAnchor},
      {2, kSign[1], "map_qc_1.png", kLeftAnchor},
      {3, kStop[1], "map_qc_1_1.png", kRightAnchor},
      {4, kStop[2], "map_qc_1.png", kLeftAnchor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    resetDriver();
    // The level at the car's sign is not passed yet, which is what keeps the car there. For level
    // 3 that means levels 1 and 2 passed, stop 1 won and car state 3.
    prepare(1, c.level - 1, c.level >= 3 ? c.level - 2 : 0, c.level);
    ZOL_HallScene* hall = openHall();
    ASSERT_NE(hall, nullptr);
    EXPECT_FALSE(hall->isCarMoving());
    EXPECT_TRUE(near(carAt(hall), kSign[c.level]));
    EXPECT_EQ(TestDriver::pictureOf(hall->getCarSprite()), c.picture);
    EXPECT_TRUE(near(hall->getCarSprite()->getAnchorPoint() * 100, c.anchor * 100));
    EXPECT_TRUE(hall->getCarArrow()->isVisible());
    // The sign blinks lit / closed.
    engine::Sprite* picture = signPicture(hall, c.level);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
      driver().stepSeconds(0.2);
      seen.push_back(TestDriver::pictureOf(picture));
    }
    // Sign n uses 3n - 1 for lit and 3n for closed, so sign 2 alternates between pictures 5 and 6.
    EXPECT_NE(std::find(seen.begin(), seen.end(), key("map_gk_%d.png", 3 * c.level - 1)), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), key("map_gk_%d.png", 3 * c.level)), seen.end());
    EXPECT_TRUE(near(carAt(hall), kSign[c.level]));
    // A later sign does nothing; the sign where the car waits reopens its intro.
    driver().tap(hall->getPostMenuItemArray().at(c.level));
    driver().step(2);
    EXPECT_EQ(intro(), nullptr);
    driver().tap(hall->getPostMenuItemArray().at(c.level - 1));
    driver().step(2);
    ASSERT_NE(intro(), nullptr);
    EXPECT_EQ(intro()->getLevel(), c.level);
  }
}

TEST_F(Flow_Hall, SignTapsAreIgnoredWhileTheCarDrives) {
  // Level 1 is passed and the car still stands at sign 1, so it sets off as soon as the hall
  // opens.
  prepare(1, 1, 0, 1);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  ASSERT_TRUE(hall->isCarMoving());
  // Sign 1 belongs to a passed level and would open its intro at rest, so the drive is what makes
  // the tap do nothing.
  driver().tap(hall->getPostMenuItemArray().at(0));
  driver().step(2);
  EXPECT_EQ(intro(), nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_HallScene>(), hall);
}

TEST_F(Flow_Hall, AFinishedClientShowsOpenSignsNoGiftsNoCarAndReplaysAll) {
  // The newest client is 2 while client 1 is shown, so the route has moved on. The car state of
  // client 2 set next must not put a car on client 1's map.
  prepare(1, 6, 4, 6, 2);
  driver().store()->setIntegerForKey("LevelIndexCarIn_2", 3);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(talk(), nullptr);
  driver().stepSeconds(2);
  EXPECT_FALSE(hall->isCarMoving());
  EXPECT_TRUE(near(carAt(hall), Vec2(-100, -100)));
  EXPECT_EQ(TestDriver::pictureOf(hall->getCarSprite()), "map_qc_3.png");  // the newest client's car
  // An open sign n shows picture 3n - 2: 1 for sign 1, 16 for sign 6.
  for (int level = 1; level <= 6; ++level)
    EXPECT_EQ(TestDriver::pictureOf(signPicture(hall, level)), key("map_gk_%d.png", 3 * level - 2));
  for (engine::MenuItemImage* gift : hall->getMiniItemArray()) EXPECT_FALSE(gift->isVisible());
  driver().tap(hall->getPostMenuItemArray().at(5));
  driver().step(2);
  ASSERT_NE(intro(), nullptr);
  EXPECT_EQ(intro()->getLevel(), 6);
}

TEST_F(Flow_Hall, AClientAheadOfTheNewestShowsClosedSignsAndItsTalkLeadsBack) {
  prepare(1, 2, 0, 2);
  // Overrides the client that prepare() chose: the store is still at client 1, but the hall is
  // asked to show client 2, whose turn has not come.
  GameSharedService::getGameInstance()->setPeopleIndex(2);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->getShownClient(), 2);
  ASSERT_NE(talk(), nullptr);
  EXPECT_EQ(TestDriver::pictureOf(talk()->getTextSprite()), "ui_dhk_2.png");
  // Closed signs show picture 3n, so 3 for sign 1 and 18 for sign 6.
  for (int level = 1; level <= 6; ++level)
    EXPECT_EQ(TestDriver::pictureOf(signPicture(hall, level)), key("map_gk_%d.png", 3 * level));
  for (engine::MenuItemImage* gift : hall->getMiniItemArray()) EXPECT_FALSE(gift->isEnabled());
  EXPECT_TRUE(near(carAt(hall), Vec2(-100, -100)));
  closeTalk();
  EXPECT_EQ(intro(), nullptr);
  EXPECT_NE(driver().findByClass<ZOL_SelectPersonScene>(), nullptr);
  // Client 1's car was due to drive on from sign 2. Showing another client must leave its state
  // alone.
  EXPECT_EQ(carState(1), 2);
}

TEST_F(Flow_Hall, TheArrowBobsOverTheCarAndTheAdStripStaysHidden) {
  prepare(1, 0, 0, 1);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  engine::Sprite* arrow = hall->getCarArrow();
  ASSERT_NE(arrow, nullptr);
  // As a child of the car the arrow follows it, and its bobbing is measured in the car's own
  // coordinates.
  EXPECT_EQ(arrow->getParent(), hall->getCarSprite());
  const float top = arrow->getPositionY();
  float lowest = top;
  // Keeps the lowest point of 24 frames (0.4 s), as the frame in which the arrow turns is not
  // known in advance.
  for (int i = 0; i < 24; ++i) {
    driver().step();
    lowest = std::min(lowest, arrow->getPositionY());
  }
  EXPECT_NEAR(top - lowest, 15, 0.5f);
  engine::Node* ad = driver().findByPicture("ui_ad.png");
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(ad->isVisible());
}

TEST_F(Flow_Hall, TheHiddenNextClientButtonShowsTheNextMap) {
  prepare(1, 6, 4, 6, 2);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->getShownClient(), 1);
  // The button is invisible and cannot be tapped like the others, so it is activated directly.
  hall->getNextClientItem()->activate();
  driver().step(2);
  EXPECT_EQ(hall->getShownClient(), 2);
  EXPECT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), 2);
  EXPECT_EQ(TestDriver::pictureOf(hall->getMapSprite()), "map_2.jpg");
  ASSERT_NE(talk(), nullptr);  // client 2's car is not on the road yet
  EXPECT_EQ(TestDriver::pictureOf(talk()->getTextSprite()), "ui_dhk_1.png");
}

TEST_F(Flow_Hall, AHallNeverPlacedInASceneReleasesItsLayers) {
  const long before = engine::counters().liveNodes;
  ASSERT_NE(ZOL_HallScene::create(), nullptr);
  // Nothing holds the created hall, so it goes with this frame. The count returns to its old value
  // only if the layers made at set-up go as well.
  driver().step();
  EXPECT_EQ(engine::counters().liveNodes, before);
}

TEST_F(Flow_Hall, BackButtonPlaysTheClickAndOpensTheClientChoice) {
  // Level 1 is passed and the car has already reached sign 2, so it is parked and the back button
  // can be used.
  prepare(1, 1, 0, 2);
  ZOL_HallScene* hall = openHall();
  ASSERT_NE(hall, nullptr);
  driver().tap(hall->getBackItem());
  driver().step(2);
  EXPECT_NE(driver().findByClass<ZOL_SelectPersonScene>(), nullptr);
  const std::vector<std::string> effects = driver().effectsPlayed();
  EXPECT_NE(std::find(effects.begin(), effects.end(), "sub_button.wav"), effects.end());
}

}  // namespace

namespace {

// Numbers the hall computes with are read within their range: a client index or a car state
// beyond what the game has (a store written by something else) is clamped and logged, so the car
// picture's number (2 x client - 1) cannot overflow and the route stays one the game draws.
TEST_F(Flow_Hall, StoredClientAndCarStateBeyondTheirRangeAreClamped) {
  struct Case {
    const char* what;
    int newest, car;
    int client;           // as the hall takes it
    const char* picture;  // its car
    int state;            // the car state as read
  };
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  // The upper row is clamped to client 4, whose car is 2 x 4 - 1 = 7, and the lower one to client
  // 1 with car 1 and state 0.
  const Case cases[] = {
      {"largest int", 2147483647, 2147483647, ZOL_SelectPersonScene::kClientCount, "map_qc_7.png",
       GameSharedService::kMaxCarState},
      {"smallest int", -2147483647 - 1, -2147483647 - 1, 1, "map_qc_1.png", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetDriver();
    prepare(1, 0, 0, 0, 0);
    engine::UserDefault* store = driver().store();
    store->setIntegerForKey("CURRENT_PERSON_INDEX", c.newest);
    // Stored under the clamped client, since that is the key the hall reads once it has corrected
    // the index; under the raw number the car state would not be found.
    store->setIntegerForKey(key("LevelIndexCarIn_%d", c.client), c.car);
    store->flush();
    ZOL_HallScene* hall = openHall();
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->getNewestClient(), c.client);
    EXPECT_EQ(TestDriver::pictureOf(hall->getCarSprite()), c.picture);
    EXPECT_EQ(GameSharedService::getGameInstance()->getlevelIndexCarIn(c.client), c.state);
    EXPECT_TRUE(driver().logContains("store: CURRENT_PERSON_INDEX holds"));
    // What the store holds is left as it is.
    EXPECT_EQ(driver().store()->getIntegerForKey("CURRENT_PERSON_INDEX", 1), c.newest);
  }
}

}  // namespace
