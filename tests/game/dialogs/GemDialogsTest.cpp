// The coin and gem dialogs: the trades over balances above, equal to and below the price, read
// back from the store after a reload, and the follow-up dialogs on the running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/QV_CoinsNotEnoughDialog.h"
#include "dialogs/QV_PurchaseCoinsDelegate.h"
#include "dialogs/QV_PurchaseCoinsLayer.h"
#include "dialogs/QV_ToolPurchaseDelegate.h"
#include "dialogs/QV_UnlockToolDialog.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "game/dialogs/DialogTest.h"
#include "minigames/shell/MiniGameMainPage.h"

namespace {

// Checks the trades that cost gems: unlocking a tool and swapping gems for coins, with the dialog
// that appears when the gems run short. Each test sets the balances, taps a button and then
// compares the reloaded store, the posted notifications and the calls kept by a probe. ToolProbe
// also notes whether its dialog was still on a parent, while CoinsProbe keeps only the order of
// its calls. A refused trade must leave the balances alone and put the not-enough dialog on the
// scene.
class ToolProbe final : public QV_ToolPurchaseDelegate {
 public:
  void onToolPurchaseSucceeded(int tool) override {
    calls.push_back("bought " + std::to_string(tool) +
                    (dialog != nullptr && dialog->getParent() ? " on stage" : ""));
  }
  // No test expects this call. It is recorded so that an unwanted one shows up when the lists are
  // compared.
  void onToolClosePurchaseCoins() override { calls.push_back("closed"); }
  engine::Node* dialog = nullptr;
  std::vector<std::string> calls;
};

class CoinsProbe final : public QV_PurchaseCoinsDelegate {
 public:
  void onPurchaseCoinsSucceeded() override { calls.push_back("succeeded"); }
  void onClosePurchaseCoins() override { calls.push_back("closed"); }
  std::vector<std::string> calls;
};

class Dialog_Gems : public DialogTest {
 protected:
  void balances(int coins, int gems) {
    driver().store()->setIntegerForKey("My_Coins", coins);
    driver().store()->setIntegerForKey("My_Gems", gems);
    driver().store()->flush();
  }
  // Reads through a fresh load of the store, so a trade that was not saved would show the old
  // balance. An absent key gives -1, which no case here uses as a balance.
  int stored(const char* key) { return driver().reloadStore()->getIntegerForKey(key, -1); }
  // Counts exact name matches over the notifications posted so far. The total keeps growing within
  // a test, so a loop over several cases has to compare with an earlier count.
  int posts(const char* name) {
    int n = 0;
    for (const std::string& p : driver().notificationsPosted()) n += p == name ? 1 : 0;
    return n;
  }
};

TEST_F(Dialog_Gems, ToolUnlockOverGemsAboveEqualAndBelowThePrice) {
  struct Case {
    int gems;
    bool paid;
  };
  // The price is 30 gems: 31 leave 1, 30 leave 0, and 29 stay untouched because the purchase is
  // refused.
  for (const Case& c : {Case{31, true}, Case{30, true}, Case{29, false}}) {
    SCOPED_TRACE(c.gems);
    engine::Scene* s = runEmpty();
    balances(5, c.gems);
    QV_UnlockToolDialog* d = QV_UnlockToolDialog::create(30, "book_1.png", 4, "");
    ASSERT_NE(d, nullptr);
    ToolProbe probe;
    probe.dialog = d;
    d->setToolPurchaseDelegate(&probe);
    s->addChild(d, 110);
    driver().stepSeconds(0.3);
    EXPECT_NE(driver().findByPicture("ui_untt.png"), nullptr);
    const int before = posts("NOTIFICATION_COINS_NUM_CHANGE");
    driver().tap(d->getUnlockButton());
    driver().step(2);
    EXPECT_EQ(driver().findByClass<QV_UnlockToolDialog>(), nullptr);
    EXPECT_EQ(stored("My_Gems"), c.paid ? c.gems - 30 : c.gems);
    EXPECT_EQ(stored("My_Coins"), 5);
    // One notification for a payment and none for a refusal, so listeners are not told of a change
    // that did not happen.
    EXPECT_EQ(posts("NOTIFICATION_COINS_NUM_CHANGE"), before + (c.paid ? 1 : 0));
    EXPECT_EQ(probe.calls,
              c.paid ? std::vector<std::string>{"bought 4 on stage"} : std::vector<std::string>{});
    auto* short_ = driver().findByClass<QV_CoinsNotEnoughDialog>();
    // Stops the test on a mismatch, so a wrong outcome does not carry over into the next case.
    ASSERT_EQ(short_ != nullptr, !c.paid);
    if (short_ != nullptr) {
      EXPECT_EQ(short_->getParent(), engine::Director::getInstance()->getRunningScene());
      EXPECT_EQ(short_->getLocalZOrder(), 140);
      EXPECT_TRUE(short_->isToMiniGames());
    }
  }
}

TEST_F(Dialog_Gems, ToolUnlockPriceFitsTwiceTheGemIcon) {
  engine::Scene* s = runEmpty();
  // Gem icon 40 wide: the limit is 80; a glyph is 24 wide.
  struct Case {
    int price;
    float scale;
  };
  // The scale is the smaller of 0.9 and 80 over the text width. Three digits are 72 wide and keep
  // 0.9; four are 96 and give about 0.83; six are 144 and give about 0.56.
  for (const Case& c :
       {Case{7, 0.9f}, Case{333, 0.9f}, Case{4444, 80.0f / 96.0f}, Case{123456, 80.0f / 144.0f}}) {
    SCOPED_TRACE(c.price);
    QV_UnlockToolDialog* d = QV_UnlockToolDialog::create(c.price, "book_1.png", 1, "ui_tips.png");
    ASSERT_NE(d, nullptr);
    s->addChild(d);
    // Checked without running a frame: the scale is already final when create() returns.
    EXPECT_FLOAT_EQ(d->getPriceLabel()->getScale(), c.scale);
    // Takes the dialog away before the next price, so the dialogs do not pile up on the shared
    // scene.
    d->removeFromParentAndCleanup(true);
  }
}

TEST_F(Dialog_Gems, CoinsForGemsTradesAndStaysOpenUntilTheGemsRunShort) {
  engine::Scene* s = runEmpty();
  balances(50, 100);
  CoinsProbe probe;
  QV_PurchaseCoinsLayer* panel = QV_PurchaseCoinsLayer::create(&probe);
  ASSERT_NE(panel, nullptr);
  s->addChild(panel, 110);
  driver().stepSeconds(0.3);
  // Offers are counted from 0, so this is the second one: 1100 coins for 100 gems. Starting from
  // 50 coins and 100 gems, that leaves 1150 coins and 0 gems.
  driver().tap(panel->getOfferButton(1));
  driver().step(2);
  EXPECT_EQ(stored("My_Coins"), 1150);
  EXPECT_EQ(stored("My_Gems"), 0);
  // An absolute count works here because writing the balances directly to the store posts nothing;
  // the one notification comes from the trade.
  EXPECT_EQ(posts("NOTIFICATION_COINS_NUM_CHANGE"), 1);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"succeeded"});
  ASSERT_EQ(driver().findByClass<QV_PurchaseCoinsLayer>(), panel) << "stays open for more";

  // With 0 gems left the same offer is refused: the panel gives way to the not-enough dialog and
  // the coins stay at 1150.
  driver().tap(panel->getOfferButton(1));
  driver().step(2);
  EXPECT_EQ(driver().findByClass<QV_PurchaseCoinsLayer>(), nullptr);
  EXPECT_EQ(stored("My_Coins"), 1150);
  auto* short_ = driver().findByClass<QV_CoinsNotEnoughDialog>();
  ASSERT_NE(short_, nullptr);
  EXPECT_EQ(short_->getLocalZOrder(), 140);
  EXPECT_TRUE(short_->isToMiniGames());
}

TEST_F(Dialog_Gems, CoinsForGemsCloseTellsBothInOrderAndOffersShowTheirNumbers) {
  engine::Scene* s = runEmpty();
  CoinsProbe probe;
  QV_PurchaseCoinsLayer* panel = QV_PurchaseCoinsLayer::create(&probe);
  ASSERT_NE(panel, nullptr);
  s->addChild(panel);
  driver().step(1);
  std::vector<std::string> texts;
  for (auto* label : driver().findAllByClass<VQImageLabelSprite>()) texts.push_back(label->getText());
  // Coins and gems alternate, offer by offer: 200 for 20, 1100 for 100, 2400 for 200. The order of
  // the labels on stage is part of the check.
  EXPECT_EQ(texts, (std::vector<std::string>{"200", "20", "1100", "100", "2400", "200"}));
  driver().stepSeconds(0.3);
  driver().tap(panel->getCloseButton());
  driver().step(2);
  // Closing reports success before the close even though nothing was bought, so a delegate cannot
  // take the first call as proof of a trade.
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"succeeded", "closed"}));
  EXPECT_EQ(driver().findByClass<QV_PurchaseCoinsLayer>(), nullptr);
}

TEST_F(Dialog_Gems, NotEnoughLeadsToTheCatalogueOrThePanel) {
  for (bool gems : {true, false}) {
    SCOPED_TRACE(gems);
    engine::Scene* s = runEmpty();
    QV_CoinsNotEnoughDialog* d = QV_CoinsNotEnoughDialog::create(gems);
    ASSERT_NE(d, nullptr);
    s->addChild(d, 140);
    driver().stepSeconds(0.3);
    driver().tap(d->getGetButton());
    driver().step(3);
    EXPECT_EQ(driver().findByClass<QV_CoinsNotEnoughDialog>(), nullptr);
    // The flag chooses between two ways on: the mini-games page when set, the coins-for-gems panel
    // when not. Each pass also checks that the other one did not open.
    EXPECT_EQ(driver().findByClass<MiniGameMainPage>() != nullptr, gems);
    auto* panel = driver().findByClass<QV_PurchaseCoinsLayer>();
    ASSERT_EQ(panel != nullptr, !gems);
    if (panel != nullptr) {
      EXPECT_EQ(panel->getLocalZOrder(), 110);
    }
  }
}

}  // namespace
