// The level-up dialog over levels and balances, its show and its report, the price labels' shared
// scale, the level banner, and new levels whose digits have no picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/UI_CoinsNotEnoughDialog.h"
#include "dialogs/UI_LevelUpDialog.h"
#include "dialogs/UI_SimpleLevelUpDialog.h"
#include "dialogs/VQLevelUpDialogDelegate.h"
#include "dialogs/VQSimpleLevelUpDialogDelegate.h"
#include "engine/scene/Scene.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "game/dialogs/DialogTest.h"

using engine::test::TestDriver;

namespace {

// Sets a level with its balances, opens the level-up dialog and follows it to one of its ends: a
// paid raise with a timed show, a not-enough dialog, or a plain close. The prices depend on the
// stored level, so the state has to be written before the dialog is created. LevelProbe puts the
// calls of the dialog and of the level banner into one list, which shows both what was reported
// and when. Other tests check the drawn digits and the scale of the price labels.
class LevelProbe final : public VQLevelUpDialogDelegate, public VQSimpleLevelUpDialogDelegate {
 public:
  void doneLevelUpAlert() override { calls.push_back("done"); }
  void closeLevelUpAlert() override { calls.push_back("close"); }
  void removeSimpleLevelUpAlert() override { calls.push_back("banner"); }
  std::vector<std::string> calls;
};

class Dialog_LevelUp : public DialogTest {
 protected:
  // Writes the three values a level-up depends on and flushes them, so that stored() can reload
  // them later.
  void state(int level, int coins, int gems) {
    driver().store()->setIntegerForKey("My_Level", level);
    driver().store()->setIntegerForKey("My_Coins", coins);
    driver().store()->setIntegerForKey("My_Gems", gems);
    driver().store()->flush();
  }
  int stored(const char* key) { return driver().reloadStore()->getIntegerForKey(key, -1); }
};

TEST_F(Dialog_LevelUp, PaysRaisesTheLevelOrGivesWayToTheNotEnoughDialog) {
  struct Case {
    int level, coins, gems;
    bool paid;
    bool gemsShort;
  };
  // Level 2 costs 600 coins and 30 gems: the exact sum pays, and 601 with 31 leaves 1 of each. At
  // level 1, 99 coins are too few; at level 3, 5000 coins suffice but 89 gems do not. Level 4
  // costs nothing and is raised with empty balances.
  for (const Case& c :
       {Case{2, 600, 30, true, false}, Case{2, 601, 31, true, false}, Case{1, 99, 0, false, false},
        Case{3, 5000, 89, false, true}, Case{4, 0, 0, true, false}}) {
    // Packs level and coins into one number for the failure message: level 2 with 600 coins reads
    // 200600.
    SCOPED_TRACE(c.level * 100000 + c.coins);
    engine::Scene* s = runEmpty();
    state(c.level, c.coins, c.gems);
    LevelProbe probe;
    UI_LevelUpDialog* d = UI_LevelUpDialog::create();
    ASSERT_NE(d, nullptr);
    d->setLevelUpDialogDelegate(&probe);
    s->addChild(d);
    driver().stepSeconds(0.3);
    driver().tap(d->getLevelUpButton());
    driver().step(2);
    if (!c.paid) {
      EXPECT_EQ(driver().findByClass<UI_LevelUpDialog>(), nullptr);
      auto* next = driver().findByClass<UI_CoinsNotEnoughDialog>();
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->getLocalZOrder(), 140);
      // The currency that is short picks the mode of the next dialog: gems lead to the mini-games,
      // coins do not.
      EXPECT_EQ(next->isToMiniGames(), c.gemsShort);
      EXPECT_EQ(stored("My_Level"), c.level);
      EXPECT_EQ(stored("My_Coins"), c.coins);
      EXPECT_TRUE(probe.calls.empty());
      // The level-up dialog has left the scene here, so the checks below, which still use d, must
      // be skipped.
      continue;
    }
    // Only the cases of levels 2 and 4 get this far, so a level other than 2 means the free raise.
    const int coinPrice = c.level == 2 ? 600 : 0;
    const int gemPrice = c.level == 2 ? 30 : 0;
    EXPECT_EQ(stored("My_Level"), c.level + 1);
    EXPECT_EQ(stored("My_Coins"), c.coins - coinPrice);
    EXPECT_EQ(stored("My_Gems"), c.gems - gemPrice);
    ASSERT_NE(d->getShowLabel(), nullptr);
    EXPECT_FLOAT_EQ(d->getShowLabel()->getScale(), 2.0f);
    driver().stepSeconds(2.0);
    EXPECT_TRUE(probe.calls.empty()) << "the show still runs";
    // The report falls between about 2.0 and 2.5 seconds after the tap, once the show is over, and
    // the dialog leaves with it.
    driver().stepSeconds(0.5);
    EXPECT_EQ(probe.calls, std::vector<std::string>{"done"});
    EXPECT_EQ(driver().findByClass<UI_LevelUpDialog>(), nullptr);
  }
}

// A stored level at the largest int is read one below it, so the next level is the largest int,
// never a sum that wrapped around to the smallest.
TEST_F(Dialog_LevelUp, AStoredLevelAtTheLargestIntStillRaisesWithoutOverflow) {
  engine::Scene* s = runEmpty();
  state(2147483647, 0, 0);
  UI_LevelUpDialog* d = UI_LevelUpDialog::create();
  ASSERT_NE(d, nullptr);
  s->addChild(d);
  driver().stepSeconds(0.3);
  driver().tap(d->getLevelUpButton());
  driver().step(2);
  // Read as 2147483646 and raised by one, the level ends at the value it was stored with. The log
  // entry is what shows that the stored value was noticed on the way.
  EXPECT_EQ(stored("My_Level"), 2147483647);
  EXPECT_TRUE(driver().logContains("store: My_Level holds 2147483647"));
}

TEST_F(Dialog_LevelUp, TheShowDrawsTheNewLevelAndSkipsDigitsWithoutAPicture) {
  struct Case {
    int level;
    std::vector<std::string> glyphs;
  };
  // The show draws the stored level plus one. Levels 3 and 6 have their pictures, 7 has none and
  // gives an empty label, and 20 draws the 2 and leaves out the 0.
  for (const Case& c :
       {Case{2, {"ui_djt_3.png"}}, Case{5, {"ui_djt_6.png"}}, Case{6, {}}, Case{19, {"ui_djt_2.png"}}}) {
    SCOPED_TRACE(c.level);
    engine::Scene* s = runEmpty();
    // The log runs on through the session, so without clearing it the message from level 6 could
    // be mistaken for one of a later case.
    driver().clearLog();
    // Ample balances keep the price from deciding the outcome, so each case reaches the show.
    state(c.level, 100000, 1000);
    UI_LevelUpDialog* d = UI_LevelUpDialog::create();
    ASSERT_NE(d, nullptr);
    s->addChild(d);
    driver().step(1);
    driver().tap(d->getLevelUpButton());
    driver().step(2);
    ASSERT_NE(d->getShowLabel(), nullptr);
    std::vector<std::string> glyphs;
    for (auto* glyph : d->getShowLabel()->getGlyphs()) {
      ASSERT_NE(glyph, nullptr);
      glyphs.push_back(TestDriver::pictureOf(glyph));
    }
    EXPECT_EQ(glyphs, c.glyphs);
    EXPECT_EQ(driver().logContains("no picture for character"), c.level >= 6);
    // Lets the show run to its end before the next case replaces the scene.
    driver().stepSeconds(2.5);
  }
}

TEST_F(Dialog_LevelUp, PriceLabelsFitTheButtonAndShareOneScaleWithGems) {
  engine::Scene* s = runEmpty();
  state(1, 0, 0);
  UI_LevelUpDialog* coinsOnly = UI_LevelUpDialog::create();
  ASSERT_NE(coinsOnly, nullptr);
  s->addChild(coinsOnly);
  // Level 1 has no price in gems, so there is no gem label at all and callers must expect null.
  EXPECT_EQ(coinsOnly->getGemLabel(), nullptr);
  // Button 380 wide, coin icon 44 wide at 126: the label starts at 156.8; (380 - 100 - 156.8) cut
  // to 123 over three glyphs of 20.
  EXPECT_FLOAT_EQ(coinsOnly->getCoinLabel()->getScale(), 123.0f / 60.0f);
  coinsOnly->removeFromParentAndCleanup(true);

  // A new dialog is created after the change of level, because the labels are laid out for the
  // level found at creation.
  state(3, 0, 0);
  UI_LevelUpDialog* both = UI_LevelUpDialog::create();
  ASSERT_NE(both, nullptr);
  s->addChild(both);
  ASSERT_NE(both->getGemLabel(), nullptr);
  // Coins: (380 - 50 - 214.4) cut to 115 over 80; gems: (160 - 90) = 70 over 40.
  const float shared = 115.0f / 80.0f;
  // Coins alone would allow 115 / 80, about 1.44, and gems 70 / 40, which is 1.75. Both labels
  // take the smaller value, so their digits are the same size and neither overflows.
  EXPECT_FLOAT_EQ(both->getCoinLabel()->getScale(), shared);
  EXPECT_FLOAT_EQ(both->getGemLabel()->getScale(), shared);
}

TEST_F(Dialog_LevelUp, CloseTellsNobodyAndTheBannerLeavesByItself) {
  engine::Scene* s = runEmpty();
  LevelProbe probe;
  UI_LevelUpDialog* d = UI_LevelUpDialog::create();
  ASSERT_NE(d, nullptr);
  d->setLevelUpDialogDelegate(&probe);
  s->addChild(d);
  driver().stepSeconds(0.3);
  driver().tap(d->getCloseButton());
  driver().step(2);
  EXPECT_EQ(driver().findByClass<UI_LevelUpDialog>(), nullptr);
  // The delegate has a close callback, but the close button does not use it; a listener hears
  // nothing of a dismissed dialog.
  EXPECT_TRUE(probe.calls.empty());

  UI_SimpleLevelUpDialog* banner = UI_SimpleLevelUpDialog::create();
  ASSERT_NE(banner, nullptr);
  banner->setLevelUpDialogDelegate(&probe);
  s->addChild(banner);
  driver().step(1);
  ASSERT_NE(banner->getLevelLabel(), nullptr);
  // No level was stored in this test, so the banner shows the starting level.
  EXPECT_EQ(banner->getLevelLabel()->getText(), "1");
  // The banner needs no tap: just after 2.2 s it is still silent, and by 2.5 s it has reported
  // once and left the scene.
  driver().stepSeconds(2.2);
  EXPECT_TRUE(probe.calls.empty());
  driver().stepSeconds(0.3);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"banner"});
  EXPECT_EQ(driver().findByClass<UI_SimpleLevelUpDialog>(), nullptr);
}

}  // namespace
