// The gem-unlock and level-needed pop-ups, which no flow of the game opens: shown over a plain
// scene as their openers would add them.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "game/minigames/shell/ShellFixture.h"
#include "minigames/shell/MiniGameLevel.h"
#include "minigames/shell/MiniGamePurchaseFinishedDelegate.h"
#include "minigames/shell/MiniGamePurchasePopLayer.h"

namespace {

// Opens MiniGamePurchasePopLayer and MiniGameLevel over a plain running scene, presses their
// buttons and checks what changed. The gem balance goes through the store under "My_Gems": a test
// writes it before the pop-up is made and, where a purchase is tried, reads it from a reloaded
// store afterwards, so that the saved value is what counts. CountingBuyer is the delegate that
// hears of a finished purchase. The level tests pick their game through globle_GameId.
constexpr int kPrice = 300;

class CountingBuyer final : public MiniGamePurchaseFinishedDelegate {
 public:
  virtual ~CountingBuyer() = default;
  void purchaseFinished(engine::Ref* sender) override {
    ++told;
    lastSender = sender;
  }
  int told = 0;
  // Starts as a non-null marker that is never dereferenced, so a later nullptr proves that
  // purchaseFinished was called with null and not that the field was left alone.
  engine::Ref* lastSender = reinterpret_cast<engine::Ref*>(1);
};

class MiniGame_UnlockPopUps : public MiniGame_Shell {
 protected:
  // The pop-up is made once the scene runs (running a scene drains the autorelease pool).
  engine::Scene* showOverPlainScene(const std::function<engine::Node*()>& make) {
    engine::Scene* below = engine::Scene::create();
    driver().runScene(below);
    // A null from make() adds nothing; the tests notice it when they look the pop-up up by class.
    if (engine::Node* popUp = make()) below->addChild(popUp, 50);
    driver().stepSeconds(0.6);
    return below;
  }
  // Counts over everything played so far, so callers take the count before a press and compare the
  // difference.
  int buttonSounds() {
    const std::vector<std::string> played = driver().effectsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), "button.wav"));
  }
  // Family "hs_" with digit 7 looks for MiniGames/UICommon/hs_7.png; the result is how many such
  // pictures are found, so a repeated digit counts each time.
  int digitPictures(const char* family, int digit) {
    const std::string name = "MiniGames/UICommon/" + std::string(family) + std::to_string(digit) + ".png";
    return static_cast<int>(driver().findAllByPicture(name).size());
  }
};

TEST_F(MiniGame_UnlockPopUps, UnlockSpendsThePriceOnlyWhenTheBalanceCoversIt) {
  struct Case {
    int gems;
    bool unlockOn;
    int left;  // "My_Gems" read back after a reload
  };
  // The cases sit on both sides of the price: 301 gems leave 1, exactly 300 are enough and leave
  // 0, and 299 keep the button off and the balance whole.
  const Case cases[] = {{kPrice + 1, true, 1}, {kPrice, true, 0}, {kPrice - 1, false, kPrice - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("gems " + std::to_string(c.gems));
    driver().store()->setIntegerForKey("My_Gems", c.gems);
    driver().store()->flush();
    CountingBuyer buyer;
    showOverPlainScene([&] { return MiniGamePurchasePopLayer::scene(kPrice, &buyer); });
    MiniGamePurchasePopLayer* popUp = driver().findByClass<MiniGamePurchasePopLayer>();
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(popUp->getUnlockButton(), nullptr);
    EXPECT_EQ(popUp->getUnlockButton()->isEnabled(), c.unlockOn);
    const int sounds = buttonSounds();

    // press() has to return true with 299 gems as well, so its result does not show that the
    // purchase went through. The checks below do: with the button off the pop-up stays, the buyer
    // is not told and no sound is added.
    ASSERT_TRUE(player().press("unlock1.png"));
    driver().step();
    EXPECT_EQ(driver().findByClass<MiniGamePurchasePopLayer>() == nullptr, c.unlockOn);
    EXPECT_EQ(buyer.told, c.unlockOn ? 1 : 0);
    if (c.unlockOn) {
      EXPECT_EQ(buyer.lastSender, nullptr);
    }
    EXPECT_EQ(buttonSounds(), sounds + (c.unlockOn ? 1 : 0));
    // The default of -1 matches no expected balance, so a missing key cannot pass for the 0 of the
    // exact-price case.
    EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Gems", -1), c.left);
    if (!c.unlockOn) {
      // This also takes the pop-up down before buyer, a local of this pass of the loop, goes out
      // of scope.
      ASSERT_TRUE(player().press("x1.png"));  // close still works
      driver().step();
      EXPECT_EQ(driver().findByClass<MiniGamePurchasePopLayer>(), nullptr);
    }
  }
}

// The balance is read again at the press: gems spent elsewhere meanwhile are not handed back.
TEST_F(MiniGame_UnlockPopUps, UnlockReadsTheBalanceAtThePress) {
  driver().store()->setIntegerForKey("My_Gems", 500);
  CountingBuyer buyer;
  showOverPlainScene([&] { return MiniGamePurchasePopLayer::scene(kPrice, &buyer); });
  // The press must take 300 from 350 and leave 50; a balance remembered from the opening would
  // leave 200.
  driver().store()->setIntegerForKey("My_Gems", 350);  // spent elsewhere while it was open
  driver().store()->flush();
  ASSERT_TRUE(player().press("unlock1.png"));
  driver().step();
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Gems", -1), 50);
  EXPECT_EQ(buyer.told, 1);

  driver().store()->setIntegerForKey("My_Gems", 400);
  showOverPlainScene([&] { return MiniGamePurchasePopLayer::scene(kPrice, nullptr); });  // no one to tell
  // The pop-up opened with 400, enough for the price, but only 100 are there at the press: nothing
  // is taken and the refusal is logged.
  driver().store()->setIntegerForKey("My_Gems", 100);
  driver().store()->flush();
  ASSERT_TRUE(player().press("unlock1.png"));
  driver().step();
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Gems", -1), 100);
  EXPECT_TRUE(driver().logContains("100 gems do not pay 300"));
}

TEST_F(MiniGame_UnlockPopUps, PlayPushesTheCatalogueAndClosesWithOneSound) {
  driver().store()->setIntegerForKey("My_Gems", 0);
  engine::Scene* below = showOverPlainScene([&] { return MiniGamePurchasePopLayer::scene(kPrice, nullptr); });
  const int sounds = buttonSounds();
  ASSERT_TRUE(player().press("play1.png"));
  driver().step(2);
  EXPECT_EQ(director()->getSceneStackDepth(), 2u);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  // The press both pushes a scene and closes the pop-up, yet the button sound may play just once.
  EXPECT_EQ(buttonSounds(), sounds + 1);
  // Going back to the scene below shows that the pop-up was removed and not merely covered by the
  // catalogue.
  director()->popScene();
  driver().step();
  EXPECT_EQ(director()->getRunningScene(), below);
  EXPECT_EQ(driver().findByClass<MiniGamePurchasePopLayer>(), nullptr);
}

TEST_F(MiniGame_UnlockPopUps, TheBalanceAndThePriceAreDrawnOnePicturePerDigit) {
  driver().store()->setIntegerForKey("My_Gems", 1207);
  showOverPlainScene([&] { return MiniGamePurchasePopLayer::scene(kPrice, nullptr); });
  // 1207 needs one "hs_" picture for each of its four digits, while the price of 300 needs one
  // "time_" 3 and two 0s.
  EXPECT_EQ(digitPictures("hs_", 1), 1);
  EXPECT_EQ(digitPictures("hs_", 2), 1);
  EXPECT_EQ(digitPictures("hs_", 0), 1);
  EXPECT_EQ(digitPictures("hs_", 7), 1);
  EXPECT_EQ(digitPictures("time_", 3), 1);
  EXPECT_EQ(digitPictures("time_", 0), 2);
}

TEST_F(MiniGame_UnlockPopUps, TheLevelPopUpShowsTheLevelTheGameNeeds) {
  struct Case {
    int gameId;
    std::vector<int> digits;
  };
  // Game 8 needs level 10 and so two pictures; game 9 needs level 0, which is still drawn as a
  // single 0.
  const Case cases[] = {{1, {1}}, {8, {1, 0}}, {9, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("game " + std::to_string(c.gameId));
    globle_GameId = c.gameId;
    showOverPlainScene([&] { return MiniGameLevel::scene(); });
    ASSERT_NE(driver().findByClass<MiniGameLevel>(), nullptr);
    int shown = 0;
    // Summing over all ten digits catches a picture too many, which the check of each expected
    // digit would let through.
    for (int d = 0; d <= 9; ++d) shown += digitPictures("shuzi2-", d);
    EXPECT_EQ(shown, static_cast<int>(c.digits.size()));
    for (int d : c.digits) EXPECT_GE(digitPictures("shuzi2-", d), 1) << d;
  }
  // An id with no game gives level 0 and a log line.
  EXPECT_EQ(MiniGameLevel::levelNeededBy(42), 0);
  EXPECT_TRUE(driver().logContains("no game 42"));
}

TEST_F(MiniGame_UnlockPopUps, AGameAboveThePlayersLevelIsToldItsLevelAndOkCloses) {
  driver().store()->setIntegerForKey("My_Level", 1);
  globle_GameId = 7;  // needs level 9
  // Makes sure the case is the intended one: level 9 needed, level 1 stored.
  ASSERT_GT(MiniGameLevel::levelNeededBy(globle_GameId), driver().store()->getIntegerForKey("My_Level", 1));
  showOverPlainScene([&] { return MiniGameLevel::scene(); });
  EXPECT_EQ(digitPictures("shuzi2-", 9), 1);
  driver().tap(engine::Vec2(20, 20));  // outside OK: swallowed, the pop-up stays
  driver().step();
  ASSERT_NE(driver().findByClass<MiniGameLevel>(), nullptr);
  ASSERT_TRUE(player().press("mok1.png"));
  driver().step();
  EXPECT_EQ(driver().findByClass<MiniGameLevel>(), nullptr);
  EXPECT_TRUE(driver().effectsPlayed().empty());  // OK is silent
}

}  // namespace
