// The daily bonus: the button's countdown on the injected clock, its glow when ready, the chest
// pop-up's claim (store keys, coins, reminders, the refresh notification) and the tenth bonus.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "app/services/VQBonusMenuItem.h"
#include "app/services/VQ_BonusLayer.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Clock.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Menu.h"

namespace {

// The button and the chest pop-up share their state through these store keys: the count of bonuses
// taken, the countdown's start in clock seconds and the coin balance. A claim in the pop-up writes
// all three and posts a refresh notification, on which the button restarts its countdown or, after
// the tenth bonus, leaves. The tests therefore set the keys before creating either node and read
// them back after the claim.
const char kTimesKey[] = "SANDBOX_CURRENT_BONUS_TIMES";
const char kStartKey[] = "SANDBOX_BONUS_PRE_SAVE_TIME";
const char kCoinsKey[] = "My_Coins";
const char kButtonPicture[] = "bonus/bonus_button_test.png";
// The escaped quotes belong to the expected text: the journal shows string arguments in quotes.
const std::string kMessage = "\"Your Daily Bonus is ready! Get it Now!\"";
const double kStart = 1.7e9;  // the driver's clock start

// Builds the journal line expected for one scheduled reminder. The delay is in seconds from the
// moment of scheduling, so reminder(2, 3600 + 86400) ends in ", 90000)".
std::string reminder(int id, long long delay) {
  return "setLocalNotification(" + std::to_string(id) + ", \"\", " + kMessage + ", " + std::to_string(delay) +
         ")";
}

class Game_DailyBonus : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    driver().runScene(scene_);
  }

  // A button in a menu of the running scene; its first entry runs at once.
  VQBonusMenuItem* addButton() {
    VQBonusMenuItem* button =
        VQBonusMenuItem::create(kButtonPicture, kButtonPicture, kButtonPicture, nullptr, nullptr);
    if (button == nullptr) return nullptr;
    engine::Menu* menu = engine::Menu::create(button, nullptr);
    scene_->addChild(menu);
    driver().step();
    return button;
  }

  // The countdown label: the button's only Label.
  static engine::Label* labelOf(VQBonusMenuItem* button) {
    // The search yields null when the button has built no label, which is what a button created
    // after the tenth bonus is checked for. The other callers dereference the result directly, so
    // they need a button that is counting down.
    for (engine::Node* child : button->getChildren())
      if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
    return nullptr;
  }

  // The pop-up, in the scene, with its chests up and enabled.
  VQ_BonusLayer* openPopUp() {
    VQ_BonusLayer* layer = VQ_BonusLayer::create();
    if (layer == nullptr) return nullptr;
    scene_->addChild(layer, 5);
    // The chests are still disabled one frame after entry. Without this wait, a test's tap would
    // find them disabled and claim nothing.
    driver().stepSeconds(0.6);
    return layer;
  }

  std::vector<std::string> notificationCalls() {
    std::vector<std::string> out;
    // The shared part of the name matches both set and cancel calls. Journal order is kept, so
    // comparing the whole list also checks that the old reminders are cancelled before new ones
    // are set.
    for (const std::string& line : driver().java().journal())
      if (line.find("LocalNotification") != std::string::npos) out.push_back(line);
    return out;
  }

  // Everything from the tap to the pop-up's removal.
  void runClaimToEnd() { driver().stepSeconds(5.0); }

  // A plain pointer to the scene the driver runs. Once a test runs another scene in its place, it
  // must not be used again.
  engine::Scene* scene_ = nullptr;
};

// With no start stored, the first entry takes the current clock as the start and the wait is 3600
// s. The reminders fall at the end of that wait and one and two days later: 3600, 90000 and 176400
// s.
TEST_F(Game_DailyBonus, FirstDisplayStartsOneHourCountdownAndSchedulesThreeReminders) {
  VQBonusMenuItem* button = addButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(labelOf(button)->getString(), "01:00:00");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->getChildByTag(VQBonusMenuItem::kGlowTag), nullptr);
  EXPECT_EQ(notificationCalls(),
            (std::vector<std::string>{"cancelLocalNotification(1)", "cancelLocalNotification(2)",
                                      "cancelLocalNotification(3)", reminder(1, 3600),
                                      reminder(2, 3600 + 86400), reminder(3, 3600 + 2 * 86400)}));

  // The start is stored once: later refreshes neither move it nor schedule again.
  driver().java().clearJournal();
  // The clock jumps first, then a few frames give the button a refresh in which to show it: 3600 -
  // 10 leaves 3590 s, or 59:50.
  driver().advanceClock(10);
  driver().stepSeconds(0.3);
  EXPECT_TRUE(notificationCalls().empty());
  EXPECT_EQ(labelOf(button)->getString(), "00:59:50");
  EXPECT_DOUBLE_EQ(driver().reloadStore()->getDoubleForKey(kStartKey), kStart);
}

TEST_F(Game_DailyBonus, LabelFollowsTheClockUntilTheButtonGlows) {
  VQBonusMenuItem* button = addButton();
  ASSERT_NE(button, nullptr);
  struct Case {
    double advanceTo;  // seconds since the countdown start
    const char* text;
  };
  for (const Case& c : {Case{1, "00:59:59"}, Case{3000, "00:10:00"}, Case{3591, "00:00:09"}}) {
    SCOPED_TRACE(c.text);
    // advanceClock takes a relative jump, so the time already passed since the start is subtracted
    // from the target. At 3000 s the label has 600 s left, at 3591 s it has 9.
    driver().advanceClock(c.advanceTo - (engine::Clock::now() - kStart));
    driver().stepSeconds(0.2);
    EXPECT_EQ(labelOf(button)->getString(), c.text);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(labelOf(button)->isVisible());
  }

  // From 3591 s this reaches exactly 3600, so the bonus must count as ready at zero seconds left,
  // not one second later.
  driver().advanceClock(9);
  driver().stepSeconds(0.2);
  EXPECT_TRUE(button->isEnabled());
  ASSERT_NE(button->getChildByTag(VQBonusMenuItem::kGlowTag), nullptr);
  EXPECT_EQ(driver().pictureOf(button->getChildByTag(VQBonusMenuItem::kGlowTag)), "bonus/b4.png");
  EXPECT_FALSE(labelOf(button)->isVisible());
  auto* picture = static_cast<engine::Sprite*>(driver().findByPicture("bonus/bonus.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  // One glow, however many refreshes see the bonus ready.
  driver().stepSeconds(1.0);
  EXPECT_EQ(driver().findAllByPicture("bonus/b4.png").size(), 1u);
}

TEST_F(Game_DailyBonus, ClockSetBeforeTheStartEnablesTheButtonAndKeepsTheLabel) {
  VQBonusMenuItem* button = addButton();
  ASSERT_NE(button, nullptr);
  driver().advanceClock(100);
  driver().stepSeconds(0.2);
  EXPECT_EQ(labelOf(button)->getString(), "00:58:20");

  // 100 - 500 puts the clock 400 s before the stored start.
  driver().advanceClock(-500);
  driver().stepSeconds(0.2);
  unsigned remaining = 0;
  // The -1 marks a clock behind the start, yet the out parameter is still filled, with the full
  // hour plus the 400 s gap. The button treats this as ready and leaves the label at its last
  // text.
  EXPECT_EQ(button->getLastTimeCountdown(remaining), -1);
  EXPECT_EQ(remaining, 3600u + 400u);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(labelOf(button)->getString(), "00:58:20");
}

TEST_F(Game_DailyBonus, TimeTextPadsEachPartAndDoesNotWrapHours) {
  VQBonusMenuItem* button =
      VQBonusMenuItem::create(kButtonPicture, kButtonPicture, kButtonPicture, nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  struct Case {
    unsigned seconds;
    const char* text;
  };
  // Hours grow past two digits instead of rolling over into days: 400000 s is 111 hours (399600 s)
  // with 400 s over, which is 6 minutes 40.
  for (const Case& c : {Case{0, "00:00:00"}, Case{9, "00:00:09"}, Case{3599, "00:59:59"},
                        Case{36000, "10:00:00"}, Case{86400, "24:00:00"}, Case{400000, "111:06:40"}})
    EXPECT_EQ(button->formatlastTime(c.seconds), c.text) << c.seconds;
}

TEST_F(Game_DailyBonus, ClaimStoresTheCountdownPaysCoinsAndReschedulesReminders) {
  VQBonusMenuItem* button = addButton();
  ASSERT_NE(button, nullptr);
  driver().advanceClock(3600);
  driver().stepSeconds(0.2);
  ASSERT_TRUE(button->isEnabled());

  VQ_BonusLayer* layer = openPopUp();
  ASSERT_NE(layer, nullptr);
  // The pop-up removes itself from the scene at the end of the claim. This reference keeps it and
  // its chests valid for the checks after that.
  engine::RefPtr<VQ_BonusLayer> keep(layer);
  ASSERT_EQ(layer->getChestButtons().size(), 3u);
  // Drops the reminders scheduled by the button's first display, so the later comparison sees just
  // those caused by the claim.
  driver().java().clearJournal();
  const double claimTime = static_cast<double>(engine::Clock::now());

  // A double tap and a tap on a second chest claim once.
  engine::MenuItemImage* chest = layer->getChestButtons().at(1);
  engine::MenuItemImage* other = layer->getChestButtons().at(2);
  // Both centres are taken before the first tap, because that tap hides the chosen chest and
  // starts the opening.
  const engine::Vec2 chestCentre = driver().worldCenter(chest);
  const engine::Vec2 otherCentre = driver().worldCenter(other);
  driver().tap(chestCentre);
  driver().tap(chestCentre);
  driver().tap(otherCentre);
  EXPECT_EQ(driver().store()->getIntegerForKey(kTimesKey), 1);
  EXPECT_DOUBLE_EQ(driver().store()->getDoubleForKey(kStartKey), claimTime);
  for (engine::MenuItemImage* c : layer->getChestButtons()) EXPECT_FALSE(c->isEnabled());
  EXPECT_FALSE(chest->isVisible());
  EXPECT_TRUE(other->isVisible());

  // The button heard the claim: a one-day countdown and reminders that follow it.
  driver().stepSeconds(0.2);
  EXPECT_FALSE(button->isEnabled());
  // After a claim the wait is 86400 s instead of the first hour, and the reminders follow at one,
  // two and three days.
  EXPECT_EQ(labelOf(button)->getString(), "24:00:00");
  EXPECT_EQ(notificationCalls(),
            (std::vector<std::string>{"cancelLocalNotification(1)", "cancelLocalNotification(2)",
                                      "cancelLocalNotification(3)", reminder(1, 86400),
                                      reminder(2, 2 * 86400), reminder(3, 3 * 86400)}));
  const auto posted = driver().notificationsPosted();
  EXPECT_EQ(std::count(posted.begin(), posted.end(), "NOTIFICATION_BONUSBUTTON_REFRESH"), 1);

  // The coins are stored with the claim; the new balance is announced when the chest has opened.
  const int reward = layer->getReward();
  // With no bonus taken before, 300 cannot be drawn.
  EXPECT_TRUE(reward == 100 || reward == 200) << reward;
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey(kCoinsKey), reward);
  EXPECT_EQ(std::count(posted.begin(), posted.end(), "NOTIFICATION_COINS_NUM_CHANGE"), 0);
  driver().stepSeconds(1.2);
  EXPECT_EQ(driver().store()->getIntegerForKey(kCoinsKey), reward);
  // The earlier list is a copy from before the chest opened, so it has to be fetched again to see
  // the coin notification.
  const auto postedAfter = driver().notificationsPosted();
  EXPECT_EQ(std::count(postedAfter.begin(), postedAfter.end(), "NOTIFICATION_COINS_NUM_CHANGE"), 1);
  EXPECT_NE(driver().findByPicture(reward == 100 ? "bonus/box2.png" : "bonus/box3.png"), nullptr);

  // The unchosen chests show the two rewards not won; then the pop-up leaves.
  driver().stepSeconds(0.5);
  std::set<std::string> revealed;
  // The claim disabled the chests, so the revealed reward is in each one's disabled picture. A win
  // of 100 shows box2 on the chosen chest, which leaves box3 and box4 for the others.
  for (engine::MenuItemImage* c : layer->getChestButtons())
    if (c != chest) revealed.insert(driver().pictureOf(c->getDisabledImage()));
  EXPECT_EQ(revealed, (reward == 100 ? std::set<std::string>{"bonus/box3.png", "bonus/box4.png"}
                                     : std::set<std::string>{"bonus/box2.png", "bonus/box4.png"}));
  EXPECT_EQ(layer->getParent(), scene_);
  runClaimToEnd();
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_EQ(driver().findByClass<VQ_BonusLayer>(), nullptr);

  engine::UserDefault* reloaded = driver().reloadStore();
  EXPECT_EQ(reloaded->getIntegerForKey(kTimesKey), 1);
  EXPECT_DOUBLE_EQ(reloaded->getDoubleForKey(kStartKey), claimTime);
  EXPECT_EQ(reloaded->getIntegerForKey(kCoinsKey), reward);
  // Every picture of the button and the pop-up loaded.
  EXPECT_FALSE(driver().logContains("VQ_BonusLayer: no"));
  EXPECT_FALSE(driver().logContains("VQBonusMenuItem: no"));
  EXPECT_FALSE(driver().logContains("VQImageLabelSprite: no picture"));
  EXPECT_FALSE(driver().logContains("missing picture"));
}

TEST_F(Game_DailyBonus, APopUpGoneBeforeTheChestOpensStillPaysTheCountedBonus) {
  driver().store()->setIntegerForKey(kCoinsKey, 40);
  driver().store()->setIntegerForKey(kTimesKey, 1);  // the second bonus always gives 300
  VQ_BonusLayer* layer = openPopUp();
  ASSERT_NE(layer, nullptr);
  // The tap itself stores the count and the coins, so the payment does not depend on the opening
  // animation: 40 + 300 gives 340.
  driver().tap(driver().worldCenter(layer->getChestButtons().at(0)));
  // The scene goes at once, long before the chest would have opened.
  driver().runScene(engine::Scene::create());
  // Frames run well past the time the chest would have opened, so a second payment by a leftover
  // action would show as more than 340.
  driver().stepSeconds(3.0);
  engine::UserDefault* reloaded = driver().reloadStore();
  EXPECT_EQ(reloaded->getIntegerForKey(kTimesKey), 2);
  EXPECT_EQ(reloaded->getIntegerForKey(kCoinsKey), 340);
}

// A store edited by hand (or grown by years of claims) holds the largest int: counts and coins stop there.
TEST_F(Game_DailyBonus, AClaimAtTheLargestCountAndBalanceStaysThere) {
  driver().store()->setIntegerForKey(kTimesKey, INT_MAX);
  // The smallest reward is 100, so a gap of 50 makes the sum pass INT_MAX whichever reward is
  // drawn.
  driver().store()->setIntegerForKey(kCoinsKey, INT_MAX - 50);
  VQ_BonusLayer* layer = VQ_BonusLayer::create();
  ASSERT_NE(layer, nullptr);
  // OpenBox is called directly on a pop-up that is in no scene: a claim's store writes need
  // neither a tap nor a running frame.
  layer->OpenBox(layer->getChestButtons().at(0));
  engine::UserDefault* reloaded = driver().reloadStore();
  EXPECT_EQ(reloaded->getIntegerForKey(kTimesKey), INT_MAX);
  EXPECT_EQ(reloaded->getIntegerForKey(kCoinsKey), INT_MAX);
}

TEST_F(Game_DailyBonus, RewardDependsOnTheBonusesTakenBefore) {
  struct Case {
    int taken;
    std::set<int> allowed;
  };
  for (const Case& c :
       {Case{0, {100, 200}}, Case{1, {300}}, Case{2, {100, 200, 300}}, Case{7, {100, 200, 300}}}) {
    SCOPED_TRACE(c.taken);
    std::set<int> seen;
    for (int round = 0; round < 30; ++round) {
      // Each claim raises the count, so it is set back every round. Otherwise the second round of
      // the first case would run with one bonus taken and draw the fixed 300.
      driver().store()->setIntegerForKey(kTimesKey, c.taken);
      VQ_BonusLayer* layer = VQ_BonusLayer::create();
      ASSERT_NE(layer, nullptr);
      layer->OpenBox(layer->getChestButtons().at(0));
      seen.insert(layer->getReward());
      EXPECT_EQ(driver().store()->getIntegerForKey(kTimesKey), c.taken + 1);
    }
    // Equality checks both directions: no reward outside the set, and each allowed one drawn at
    // least once in the 30 rounds.
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST_F(Game_DailyBonus, TenthClaimRemovesTheButtonAndCancelsReminders) {
  driver().store()->setIntegerForKey(kTimesKey, 9);
  // After earlier claims the wait is one day, so a start exactly 86400 s back makes the button
  // ready on its first entry.
  driver().store()->setDoubleForKey(kStartKey, kStart - 86400);
  VQBonusMenuItem* button = addButton();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled());
  // The claim takes the button out of its menu, so the test holds its own reference to inspect it
  // afterwards.
  engine::RefPtr<VQBonusMenuItem> keep(button);

  VQ_BonusLayer* layer = openPopUp();
  ASSERT_NE(layer, nullptr);
  driver().java().clearJournal();
  driver().tap(driver().worldCenter(layer->getChestButtons().at(0)));
  EXPECT_EQ(button->getParent(), nullptr);
  EXPECT_FALSE(
      engine::NotificationCenter::getInstance()->hasObserver(button, "NOTIFICATION_BONUSBUTTON_REFRESH"));
  // The three cancels stand alone: no new reminder may follow the tenth bonus.
  EXPECT_EQ(notificationCalls(),
            (std::vector<std::string>{"cancelLocalNotification(1)", "cancelLocalNotification(2)",
                                      "cancelLocalNotification(3)"}));
  runClaimToEnd();
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey(kTimesKey), 10);

  // Any later button stays hidden and never counts down.
  driver().java().clearJournal();
  VQBonusMenuItem* later = addButton();
  ASSERT_NE(later, nullptr);
  driver().stepSeconds(0.5);
  EXPECT_FALSE(later->isVisible());
  EXPECT_EQ(labelOf(later), nullptr);
  EXPECT_TRUE(notificationCalls().empty());
}

TEST_F(Game_DailyBonus, ButtonOffStageStopsRefreshingAndListening) {
  VQBonusMenuItem* button = addButton();
  ASSERT_NE(button, nullptr);
  engine::RefPtr<VQBonusMenuItem> keep(button);
  // Removing the menu takes the button off stage with it. An hour then passes on the clock, but
  // the label stays at 01:00:00 because the button no longer refreshes.
  button->getParent()->removeFromParentAndCleanup(true);
  driver().advanceClock(3600);
  driver().stepSeconds(0.3);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(labelOf(button)->getString(), "01:00:00");
  EXPECT_FALSE(
      engine::NotificationCenter::getInstance()->hasObserver(button, "NOTIFICATION_BONUSBUTTON_REFRESH"));

  // Back on stage it picks up where the clock is, with the same picture and label.
  scene_->addChild(engine::Menu::create(button, nullptr));
  // One frame is enough because entering the scene refreshes the button at once. The hour that
  // passed off stage counts, so it comes back ready.
  driver().step();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(driver().findAllByPicture("bonus/bonus.png").size(), 1u);
}

TEST_F(Game_DailyBonus, RandomIntegersStayInTheirRange) {
  VQ_BonusLayer* layer = VQ_BonusLayer::create();
  ASSERT_NE(layer, nullptr);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const int value = layer->createRandomInt(3, 6);
    ASSERT_GE(value, 3);
    ASSERT_LE(value, 6);
    seen.insert(value);
  }
  // Both ends belong to the range: 3, 4, 5 and 6 must each turn up in the 400 draws.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(layer->createRandomInt(5, 5), 5);
  // An empty range gives its lower end instead of drawing forever.
  EXPECT_EQ(layer->createRandomInt(4, -1), 4);
  EXPECT_TRUE(driver().logContains("empty range"));
}

TEST_F(Game_DailyBonus, PopUpHidesTheBannerAndHoldsChestsUntilItHasEntered) {
  driver().java().clearJournal();
  VQ_BonusLayer* layer = VQ_BonusLayer::create();
  ASSERT_NE(layer, nullptr);
  // The banner call is already in the journal after create, before the pop-up joins a scene.
  EXPECT_FALSE(driver().java().callsTo("showAD").empty());
  scene_->addChild(layer, 5);
  driver().step();
  for (engine::MenuItemImage* c : layer->getChestButtons()) EXPECT_FALSE(c->isEnabled());
  driver().stepSeconds(0.6);
  std::vector<int> tags;
  for (engine::MenuItemImage* c : layer->getChestButtons()) {
    EXPECT_TRUE(c->isEnabled());
    tags.push_back(c->getTag());
  }
  // Tags run from 10 in list order, and the position checks below tie that order to left to right
  // on screen.
  EXPECT_EQ(tags, (std::vector<int>{10, 11, 12}));
  EXPECT_LT(driver().worldCenter(layer->getChestButtons().at(0)).x,
            driver().worldCenter(layer->getChestButtons().at(1)).x);
  EXPECT_LT(driver().worldCenter(layer->getChestButtons().at(1)).x,
            driver().worldCenter(layer->getChestButtons().at(2)).x);
  // The modal layer under the chests swallows what misses them: nothing was claimed.
  driver().tap(engine::Vec2(20, 900));
  EXPECT_EQ(driver().store()->getIntegerForKey(kTimesKey), 0);
}

}  // namespace
