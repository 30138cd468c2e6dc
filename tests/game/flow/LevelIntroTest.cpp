// The level intro for each level (pictures, client, buttons, the start and back timing, the
// interstitial request) and the leg close-up it opens for level 1 (tap area, blink, arrow).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/QV_LevelTipDialog.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "flow/LevelSwitch.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/arm/ZOL_ArmSpaScene.h"
#include "treatments/back/ZOL_BackSpaScene.h"
#include "treatments/face/ZOL_FaceCleanScene.h"
#include "treatments/foot/ZOL_FootSpaScene.h"
#include "treatments/hand/ZOL_HandSpaScene.h"
#include "treatments/leg/ZOL_LegSpaScene.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;

// The window size that the expected positions are worked out from. Screen positions are fractions
// of it or offsets from its edges, so 0.58f * kW is 371.2 and kH - 50 is 910.
constexpr float kW = 640;
constexpr float kH = 960;

// Each test opens a screen through its own scene() factory, makes it the running scene, then taps
// nodes or points and steps the driver's clock by hand. What runs afterwards is read by looking
// for the screen's class, so the checks do not depend on how the change of scene was made.
class Flow_LevelIntro : public engine::test::EngineTest {
 protected:
  // The base set-up comes first, then the routes that fill the level switch. This runs before each
  // test, so a test that clears the switch does not affect the next one.
  void SetUp() override {
    EngineTest::SetUp();
    GameApplication::installRoutes();
  }

  // The client index is stored before the scene is built, because the screen picks the client's
  // picture from it. A refused level returns null before runScene is reached. The check is an
  // EXPECT because gtest's ASSERT macros need a function returning void, so callers assert on the
  // returned pointer themselves.
  ZOL_SelectLevelTipLayer* openIntro(int level, int client = 1) {
    GameSharedService::getGameInstance()->setPeopleIndex(client);
    engine::Scene* scene = ZOL_SelectLevelTipLayer::scene(level);
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    driver().runScene(scene);
    return driver().findByClass<ZOL_SelectLevelTipLayer>();
  }

  // Works like openIntro, but takes no level: the close-up's factory has no such parameter.
  ZOL_SelectDoneOrNot* openCloseUp(int client = 1) {
    GameSharedService::getGameInstance()->setPeopleIndex(client);
    engine::Scene* scene = ZOL_SelectDoneOrNot::scene();
    EXPECT_NE(scene, nullptr);
    if (scene == nullptr) return nullptr;
    driver().runScene(scene);
    return driver().findByClass<ZOL_SelectDoneOrNot>();
  }

  // Counts over everything played so far in the test and does not reset, so a test that opens
  // several screens must compare with a count taken beforehand.
  long clicks() {
    const std::vector<std::string> played = driver().effectsPlayed();
    return std::count(played.begin(), played.end(), std::string("sub_button.wav"));
  }

  // Which treatment (or the close-up) is running; empty for none.
  std::string runningTreatment() {
    if (driver().findByClass<ZOL_SelectDoneOrNot>()) return "closeup";
    if (driver().findByClass<ZOL_LegSpaScene>()) return "leg";
    if (driver().findByClass<ZOL_BackSpaScene>()) return "back";
    if (driver().findByClass<ZOL_FaceCleanScene>()) return "face";
    if (driver().findByClass<ZOL_FootSpaScene>()) return "foot";
    if (driver().findByClass<ZOL_HandSpaScene>()) return "hand";
    if (driver().findByClass<ZOL_ArmSpaScene>()) return "arm";
    return "";
  }
};

// Half a unit of slack absorbs float rounding in products such as 0.58f * 640, while a picture
// placed one unit off still fails.
void expectNear(const Vec2& got, const Vec2& want) {
  EXPECT_NEAR(got.x, want.x, 0.5f);
  EXPECT_NEAR(got.y, want.y, 0.5f);
}

// The expected values are written out here and not read from the level switch, so that two rows
// swapped in the switch are noticed. The last field holds one of the words returned by
// runningTreatment().
struct LevelRow {
  int level;
  const char* picture;
  const char* caption;
  const char* opens;
};

// The file numbers follow no single formula. Levels 1 to 4 use 2 * level for the picture and the
// next number for the caption, but level 5 pairs 10 with 13 and level 6 pairs 12 with 15.
const LevelRow kRows[] = {
    {1, "ui_tsjm_2.png", "ui_tsjm_3.png", "closeup"}, {2, "ui_tsjm_4.png", "ui_tsjm_5.png", "back"},
    {3, "ui_tsjm_6.png", "ui_tsjm_7.png", "face"},    {4, "ui_tsjm_8.png", "ui_tsjm_9.png", "foot"},
    {5, "ui_tsjm_10.png", "ui_tsjm_13.png", "hand"},  {6, "ui_tsjm_12.png", "ui_tsjm_15.png", "arm"},
};

TEST_F(Flow_LevelIntro, EachLevelShowsItsPicturesAndStartOpensItsTreatment) {
  for (const LevelRow& row : kRows) {
    SCOPED_TRACE(row.level);
    // All six rows share one driver. Clearing the journal makes the single showAD call checked
    // below belong to this row, and the click count is compared with its value before the row.
    driver().java().clearJournal();
    const long clicksBefore = clicks();
    ZOL_SelectLevelTipLayer* intro = openIntro(row.level, 3);
    ASSERT_NE(intro, nullptr);

    Node* picture = driver().findByPicture(row.picture);
    ASSERT_NE(picture, nullptr);
    expectNear(TestDriver::worldCenter(picture), Vec2(0.58f * kW, 0.56f * kH));
    // The 3 in this name is the client passed to openIntro, not the level, so it stays the same
    // for all the rows.
    Node* client = driver().findByPicture("ui_smt_3.png");
    ASSERT_NE(client, nullptr);
    expectNear(TestDriver::worldCenter(client), Vec2(110, 210));  // bottom-left corner
    Node* bar = driver().findByPicture("ui_tsjm_top.png");
    ASSERT_NE(bar, nullptr);
    // The bar's centre is at y 905, five units below the 910 shared by the caption and both
    // buttons.
    expectNear(TestDriver::worldCenter(bar), Vec2(kW / 2, kH - 55));

    ASSERT_NE(intro->getStartButton(), nullptr);
    ASSERT_NE(intro->getBackButton(), nullptr);
    expectNear(TestDriver::worldCenter(intro->getStartButton()), Vec2(kW - 60, kH - 50));
    expectNear(TestDriver::worldCenter(intro->getBackButton()), Vec2(60, kH - 50));
    Node* caption = driver().findByPicture(row.caption);
    ASSERT_NE(caption, nullptr);
    expectNear(TestDriver::worldCenter(caption), Vec2(kW / 2, kH - 50));  // level with the buttons
    EXPECT_EQ(driver().java().callCount("showAD"), 1);                    // the banner is hidden

    driver().tap(intro->getStartButton());
    EXPECT_EQ(clicks(), clicksBefore + 1);
    // Two checks bracket the delay: nothing may be open 0.5 s after the tap, and the next screen
    // must be open at 0.7 s. The later check alone would also pass if the scene changed at once.
    driver().stepSeconds(0.5);
    EXPECT_EQ(runningTreatment(), "");  // still waiting
    driver().stepSeconds(0.2);
    EXPECT_EQ(runningTreatment(), row.opens);
    EXPECT_EQ(driver().findByClass<ZOL_SelectLevelTipLayer>(), nullptr);
  }
}

// The first press disables the button, and this is what keeps a second press from adding a click
// or another start.
TEST_F(Flow_LevelIntro, SecondTapOnStartDuringTheWaitDoesNothing) {
  ZOL_SelectLevelTipLayer* intro = openIntro(2);
  ASSERT_NE(intro, nullptr);
  engine::MenuItemImage* start = intro->getStartButton();
  driver().tap(start);
  EXPECT_FALSE(start->isEnabled());
  driver().stepSeconds(0.3);
  driver().tap(start);
  EXPECT_EQ(clicks(), 1);
  // This brings the time since the first tap to 0.7 s. Had the second tap restarted the wait, only
  // 0.4 s of it would have passed and no treatment would be running yet.
  driver().stepSeconds(0.4);
  EXPECT_EQ(runningTreatment(), "back");
  ZOL_BackSpaScene* back = driver().findByClass<ZOL_BackSpaScene>();
  // A start left over from the second tap would come due within this second. It would build
  // another scene object, which the pointer comparison below would show.
  driver().stepSeconds(1);
  EXPECT_EQ(driver().findByClass<ZOL_BackSpaScene>(), back);  // not opened a second time
}

// Leaving has to cancel the scheduled start. Otherwise it would fire after the player has gone and
// open the face treatment of level 3.
TEST_F(Flow_LevelIntro, BackDuringTheWaitLeavesAndThePendingStartNeverRuns) {
  ZOL_SelectLevelTipLayer* intro = openIntro(3);
  ASSERT_NE(intro, nullptr);
  driver().tap(intro->getStartButton());
  driver().stepSeconds(0.2);
  driver().tap(intro->getBackButton());
  // Back has no delay: a single frame is enough for the intro to be gone. The two clicks are one
  // for start and one for back.
  driver().step();
  EXPECT_EQ(clicks(), 2);
  EXPECT_EQ(driver().findByClass<ZOL_SelectLevelTipLayer>(), nullptr);
  driver().stepSeconds(2);
  EXPECT_EQ(runningTreatment(), "");
}

// Start is not pressed here, so the request depends only on the intro staying on screen. It must
// be absent at 0.5 s, present at 0.7 s, and still single at 2.7 s, which rules out a repeating
// timer.
TEST_F(Flow_LevelIntro, InterstitialIsRequestedOnceAfterThreeFifthsOfASecondUnlessLeftEarlier) {
  ZOL_SelectLevelTipLayer* intro = openIntro(4);
  ASSERT_NE(intro, nullptr);
  driver().stepSeconds(0.5);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 0);
  driver().stepSeconds(0.2);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 1);
  driver().stepSeconds(2);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 1);

  // Drops the request made in the first half, so that the zero at the end speaks only for the
  // intro left after 0.3 s.
  driver().java().clearJournal();
  intro = openIntro(4);
  ASSERT_NE(intro, nullptr);
  driver().stepSeconds(0.3);
  driver().tap(intro->getBackButton());
  driver().stepSeconds(2);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 0);
}

// The tables have six rows: any other level is refused, logged, and leaves everything as it was.
TEST_F(Flow_LevelIntro, LevelOutsideOneToSixGivesNoIntro) {
  // A valid intro has to be running first, so that there is a scene the refused levels could
  // disturb. Its own showAD call is then cleared from the journal.
  ZOL_SelectLevelTipLayer* intro = openIntro(5);
  ASSERT_NE(intro, nullptr);
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  driver().java().clearJournal();
  // 0 and 7 are the values just outside the range; -1 and 100 lie further out on either side.
  for (int level : {0, 7, -1, 100}) {
    SCOPED_TRACE(level);
    driver().clearLog();
    EXPECT_EQ(ZOL_SelectLevelTipLayer::create(level), nullptr);
    EXPECT_EQ(ZOL_SelectLevelTipLayer::scene(level), nullptr);
    EXPECT_TRUE(driver().logContains("level " + std::to_string(level) + " is not a treatment level"));
    EXPECT_EQ(ZOL_SelectLevelTipLayer::pictureFor(level), nullptr);
    EXPECT_EQ(ZOL_SelectLevelTipLayer::captionFor(level), nullptr);
  }
  // Gives anything a refused level might have scheduled the time to show itself before the final
  // checks.
  driver().stepSeconds(1);
  EXPECT_EQ(driver().java().callCount("showAD"), 0);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
}

// Before the root filled the level switch the road stands: the intro shows no level pictures, and
// its start opens nothing and can be pressed again; the close-up's tap stays on the close-up.
TEST_F(Flow_LevelIntro, WithoutTheLevelSwitchFilledNothingIsOpened) {
  // Undoes what SetUp filled in, before any screen is built.
  LevelSwitch::clear();
  ZOL_SelectLevelTipLayer* intro = openIntro(2);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(driver().findByPicture("ui_tsjm_4.png"), nullptr);
  EXPECT_EQ(driver().findByPicture("ui_tsjm_5.png"), nullptr);
  // The bar does not come from the level switch. Finding it shows that the intro was built and
  // that only the level's own pictures are left out.
  EXPECT_NE(driver().findByPicture("ui_tsjm_top.png"), nullptr);
  driver().tap(intro->getStartButton());
  driver().stepSeconds(1);
  EXPECT_TRUE(driver().logContains("level 2 has no scene"));
  EXPECT_EQ(driver().findByClass<ZOL_SelectLevelTipLayer>(), intro);
  // The press disabled the button, so a failed opening must enable it again or the player could
  // not retry.
  EXPECT_TRUE(intro->getStartButton()->isEnabled());
  EXPECT_EQ(runningTreatment(), "");

  ASSERT_NE(openCloseUp(), nullptr);
  // The point (320, 288) lies inside the tap area and opens the leg scene when the switch is
  // filled, so here only the empty row can stop it.
  driver().tap(Vec2(0.5f * kW, 0.3f * kH));
  driver().step();
  EXPECT_TRUE(driver().logContains("level 1 has no scene"));
  EXPECT_EQ(runningTreatment(), "closeup");
}

TEST_F(Flow_LevelIntro, ShowAlertPutsTheLevelTipOverTheIntro) {
  ZOL_SelectLevelTipLayer* intro = openIntro(2);
  ASSERT_NE(intro, nullptr);
  ASSERT_NE(intro->getDialogLayer(), nullptr);
  // The dialog layer is a sibling of the intro, held by the scene at z 5. The dialog then goes
  // into that layer, so its z of 150 orders it only among the layer's own children.
  EXPECT_EQ(intro->getDialogLayer()->getParent(), engine::Director::getInstance()->getRunningScene());
  EXPECT_EQ(intro->getDialogLayer()->getLocalZOrder(), 5);
  EXPECT_EQ(driver().findByClass<QV_LevelTipDialog>(), nullptr);  // nothing opens it by itself

  intro->showAlert();
  driver().step(2);
  auto* dialog = driver().findByClass<QV_LevelTipDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getParent(), intro->getDialogLayer());
  EXPECT_EQ(dialog->getLocalZOrder(), 150);
  // Modal: the start button under it does not react.
  driver().tap(intro->getStartButton());
  // Longer than the start delay, so a tap that had got through the dialog would have opened the
  // back treatment by now.
  driver().stepSeconds(1);
  EXPECT_EQ(runningTreatment(), "");
  EXPECT_EQ(driver().findByClass<ZOL_SelectLevelTipLayer>(), intro);
}

// --- The leg close-up ---

TEST_F(Flow_LevelIntro, CloseUpShowsTheClientAndAsksForTheInMobiAd) {
  ZOL_SelectDoneOrNot* closeUp = openCloseUp(2);
  ASSERT_NE(closeUp, nullptr);
  EXPECT_EQ(driver().java().callCount("showInmobi"), 1);
  Node* body = driver().findByPicture("qs_qs_2.png");
  ASSERT_NE(body, nullptr);
  // With the 640 by 960 window this is (339.2, 345.6).
  expectNear(TestDriver::worldCenter(body), Vec2(0.53f * kW, 0.36f * kH));
  EXPECT_NE(driver().findByPicture("qs_tf_2.png"), nullptr);
  ASSERT_NE(closeUp->getFace(), nullptr);
  // Face and arrow hang on the body picture, so their positions are relative to it and they move
  // with it.
  EXPECT_EQ(closeUp->getFace()->getParent(), body);
  EXPECT_EQ(TestDriver::pictureOf(closeUp->getFace()), "qs_bq_4.png");
  ASSERT_NE(closeUp->getArrow(), nullptr);
  EXPECT_EQ(closeUp->getArrow()->getParent(), body);
}

TEST_F(Flow_LevelIntro, CloseUpBlinksThroughTheClientsFacesAndBackAtItsInterval) {
  ZOL_SelectDoneOrNot* closeUp = openCloseUp(2);
  ASSERT_NE(closeUp, nullptr);
  const float interval = closeUp->getBlinkInterval();
  // Exact comparison works here because small whole numbers are held exactly in a float.
  EXPECT_TRUE(interval == 2 || interval == 3 || interval == 4) << interval;

  // The first blink starts with the set-up; record each change of face.
  std::vector<std::string> seen{TestDriver::pictureOf(closeUp->getFace())};
  // Stepping one frame at a time catches a face that shows for a single frame. Repeats are
  // dropped, so the list holds the order of the faces and not how long each one lasts.
  for (int i = 0; i < 40; ++i) {
    driver().step();
    const std::string now = TestDriver::pictureOf(closeUp->getFace());
    if (now != seen.back()) seen.push_back(now);
  }
  const std::vector<std::string> blink{"qs_bq_4.png", "qs_bq_5.png", "qs_bq_6.png", "qs_bq_5.png",
                                       "qs_bq_4.png"};
  EXPECT_EQ(seen, blink);

  // The next blink comes after the interval drawn at set-up, and the interval does not change.
  driver().stepSeconds(interval - 0.8);
  // At 60 frames per second the loop above took about 0.67 s, so this moment is about 0.13 s
  // before the next blink is due. For an interval of 2 that is 1.87 s after the set-up.
  EXPECT_EQ(TestDriver::pictureOf(closeUp->getFace()), "qs_bq_4.png");
  bool blinked = false;
  // Watches up to 30 frames, about half a second, which reaches from just before the due time to
  // about 0.37 s past it, and stops at the first changed face.
  for (int i = 0; i < 30 && !blinked; ++i) {
    driver().step();
    blinked = TestDriver::pictureOf(closeUp->getFace()) != "qs_bq_4.png";
  }
  EXPECT_TRUE(blinked);
  EXPECT_EQ(closeUp->getBlinkInterval(), interval);
}

TEST_F(Flow_LevelIntro, CloseUpArrowPulsesEveryOnePointOneSeconds) {
  ZOL_SelectDoneOrNot* closeUp = openCloseUp(1);
  ASSERT_NE(closeUp, nullptr);
  engine::Sprite* arrow = closeUp->getArrow();
  ASSERT_NE(arrow, nullptr);
  // A cycle is 0.8 s plus 0.3 s. Running three of them lets an error in the period add up until a
  // reading falls on the wrong side of its limit. The limits 30 and 220 leave room for a frame
  // more or less.
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    EXPECT_LT(arrow->getOpacity(), 30);
    driver().stepSeconds(0.8);  // waited 0.5, faded in 0.3
    EXPECT_GT(arrow->getOpacity(), 220);
    driver().stepSeconds(0.3);
  }
}

TEST_F(Flow_LevelIntro, CloseUpTapAreaOpensTheLegSceneOnlyOnTheClient) {
  struct Case {
    Vec2 at;
    bool opens;
  };
  // In units the points are (320, 288), then one too far left at x 64, one too low at y 48 and one
  // too high at y 576. The last two, (128, 96) and (512, 480), lie near opposite corners and must
  // still be accepted.
  const Case cases[] = {
      {{0.5f * kW, 0.3f * kH}, true},  {{0.1f * kW, 0.3f * kH}, false}, {{0.5f * kW, 0.05f * kH}, false},
      {{0.5f * kW, 0.6f * kH}, false}, {{0.2f * kW, 0.1f * kH}, true},  {{0.8f * kW, 0.5f * kH}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    // Each case needs a fresh close-up, because an accepted tap replaces it with the leg scene.
    // For the same reason isInTapArea is asked before the tap, while the pointer is still good.
    ZOL_SelectDoneOrNot* closeUp = openCloseUp(1);
    ASSERT_NE(closeUp, nullptr);
    EXPECT_EQ(closeUp->isInTapArea(c.at), c.opens);
    driver().tap(c.at);
    driver().step();
    EXPECT_EQ(runningTreatment(), c.opens ? "leg" : "closeup");
  }
}

TEST_F(Flow_LevelIntro, LevelOneGoesThroughTheCloseUpToTheLegScene) {
  ZOL_SelectLevelTipLayer* intro = openIntro(1);
  ASSERT_NE(intro, nullptr);
  driver().tap(intro->getStartButton());
  driver().stepSeconds(0.7);
  // Asserted, not just expected, because the tap below only makes sense on the close-up. That tap
  // opens the leg scene within one frame, without the intro's delay.
  ASSERT_EQ(runningTreatment(), "closeup");
  driver().tap(Vec2(0.5f * kW, 0.3f * kH));
  driver().step();
  EXPECT_EQ(runningTreatment(), "leg");
}

}  // namespace
