// The coin dialogs and the buy-with-coins dialogs: prices over balances above, equal to and below
// them, the follow-up dialog chain on the running scene, and the balances read back after a reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/UI_CoinsNotEnoughDialog.h"
#include "dialogs/UI_EnergyNotEnoughDialog.h"
#include "dialogs/UI_NotEnoughDialog.h"
#include "dialogs/UI_PurchaseCoinsDelegate.h"
#include "dialogs/UI_PurchaseCoinsLayer.h"
#include "dialogs/UI_PurchasePotionDelegate.h"
#include "dialogs/UI_PurchasePotionDialog.h"
#include "dialogs/UI_PurchaseTabletDelegate.h"
#include "dialogs/UI_PurchaseTabletDialog.h"
#include "dialogs/UI_ToolPurchaseDelegate.h"
#include "dialogs/UI_UnlockFoodDialog.h"
#include "dialogs/UI_UnlockToolDialog.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "game/dialogs/DialogTest.h"
#include "minigames/shell/MiniGameMainPage.h"

using engine::test::TestDriver;

namespace {

// Puts one coin dialog at a time on an empty running scene, taps its button and checks what is
// left behind: the delegate calls, the reloaded balances and the dialog that follows. Buyer
// implements the four delegate interfaces, so one recorder serves potion, tablet, tool and coin
// purchases alike. The fixture writes the balances and looks up follow-up dialogs together with
// their parent and z-order. A test sets the balances before it creates a dialog, attaches the
// recorder before the tap, and runs a few frames before it looks at the scene again.
class Buyer final : public UI_PurchasePotionDelegate,
                    public UI_PurchaseTabletDelegate,
                    public UI_ToolPurchaseDelegate,
                    public UI_PurchaseCoinsDelegate {
 public:
  void onPotionPurchaseSucceeded(bool kind) override { note(kind ? "potion true" : "potion false"); }
  void onTabletPurchaseSucceeded() override { note("tablet"); }
  void onToolPurchaseSucceeded(int tool) override { note("tool " + std::to_string(tool)); }
  void onPurchaseCoinsSucceeded() override { note("coins"); }
  void onClosePurchaseCoins() override { note("close"); }
  // Adds " on stage" when the dialog still has a parent at the moment of the call. The recorded
  // text therefore proves the order of events: the delegate was told first and the dialog removed
  // afterwards.
  void note(const std::string& what) {
    calls.push_back(what + (dialog != nullptr && dialog->getParent() != nullptr ? " on stage" : ""));
  }
  // Not owned. It has to be set before the tap; while it is null the suffix is left out and the
  // expected strings do not match.
  engine::Node* dialog = nullptr;
  // Kept in order of arrival, so comparing the whole list also catches a call made twice or in the
  // wrong order.
  std::vector<std::string> calls;
};

class Dialog_Coins : public DialogTest {
 protected:
  // Sets both balances and flushes them, so that the later reload in stored() starts from saved
  // values.
  void balances(int coins, int gems) {
    driver().store()->setIntegerForKey("My_Coins", coins);
    driver().store()->setIntegerForKey("My_Gems", gems);
    driver().store()->flush();
  }
  // Reloads the store before reading, so the tests see what was saved and not just what is held in
  // memory. The default of -1 keeps an absent key apart from a balance of 0.
  int stored(const char* key) { return driver().reloadStore()->getIntegerForKey(key, -1); }
  template <class T>
  T* onRunningScene(int z) {
    // Returns null when there is no such dialog, so callers can test for presence and absence with
    // the same call. A wrong parent or z-order is reported but the dialog is still returned for
    // further checks.
    T* d = driver().findByClass<T>();
    if (d == nullptr) return nullptr;
    // The follow-up has to hang on the scene itself: as a child of the dialog that opened it, it
    // would leave the stage with that dialog.
    EXPECT_EQ(d->getParent(), engine::Director::getInstance()->getRunningScene());
    EXPECT_EQ(d->getLocalZOrder(), z);
    return d;
  }
};

TEST_F(Dialog_Coins, PotionAndTabletOverBalancesAboveEqualAndBelowThePrice) {
  struct Case {
    int coins;
    bool delegate;
    int left;  // coins afterwards
    bool notEnough;
  };
  for (bool potion : {true, false}) {
    // The price is 120: 121 coins leave 1, exactly 120 still buys and leaves 0, and 119 is refused
    // with nothing taken. In the fourth case 500 coins would be enough, but without a delegate the
    // dialog closes, takes nothing and opens no follow-up.
    for (const Case& c : {Case{121, true, 1, false}, Case{120, true, 0, false}, Case{119, true, 119, true},
                          Case{500, false, 500, false}}) {
      SCOPED_TRACE(std::string(potion ? "potion " : "tablet ") + std::to_string(c.coins));
      // A new scene for each case keeps the follow-up dialog of the 119 case from being found by
      // the next one.
      engine::Scene* s = runEmpty();
      balances(c.coins, 0);
      Buyer buyer;
      engine::Layer* d = nullptr;
      engine::MenuItemImage* buy = nullptr;
      if (potion) {
        auto* p = UI_PurchasePotionDialog::create(120, false);
        ASSERT_NE(p, nullptr);
        if (c.delegate) p->setPurchasePotionDelegate(&buyer);
        d = p;
        buy = p->getBuyButton();
      } else {
        auto* t = UI_PurchaseTabletDialog::create(120);
        ASSERT_NE(t, nullptr);
        if (c.delegate) t->setPurchaseTabletDelegate(&buyer);
        d = t;
        buy = t->getBuyButton();
      }
      buyer.dialog = d;
      s->addChild(d, 110);
      driver().stepSeconds(0.3);
      // The effects add up over the whole session, so the click is measured as a difference from
      // the count before the tap.
      const int clicks = soundsOf("sub_button.mp3");
      driver().tap(buy);
      driver().step(2);
      EXPECT_EQ(soundsOf("sub_button.mp3"), clicks + 1);
      // Looked up by class because d may already be destroyed once the dialog has left the scene.
      EXPECT_EQ(driver().findByClass<UI_PurchasePotionDialog>(), nullptr);
      EXPECT_EQ(driver().findByClass<UI_PurchaseTabletDialog>(), nullptr);
      EXPECT_EQ(stored("My_Coins"), c.left);
      // A call is expected when a delegate is attached and the balance covers the price, which
      // holds for 121 and 120.
      const bool paid = c.delegate && !c.notEnough;
      EXPECT_EQ(buyer.calls,
                paid ? std::vector<std::string>{potion ? "potion false on stage" : "tablet on stage"}
                     : std::vector<std::string>{});
      auto* next = onRunningScene<UI_NotEnoughDialog>(110);
      EXPECT_EQ(next != nullptr, c.notEnough);
      if (next != nullptr) {
        EXPECT_TRUE(next->isToFreeCoins());
      }
    }
  }
}

TEST_F(Dialog_Coins, BuyDialogsCompareWithTheBalanceTakenAtSetUp) {
  engine::Scene* s = runEmpty();
  balances(299, 0);
  UI_EnergyNotEnoughDialog* energy = UI_EnergyNotEnoughDialog::create();
  ASSERT_NE(energy, nullptr);
  s->addChild(energy);
  std::vector<std::string> digits;
  // Gathers the digit pictures of all formatted labels on stage in order, so the comparison also
  // fails if another label of this class adds a glyph.
  for (auto* label : driver().findAllByClass<VQImageLabelSpriteFormated>())
    for (auto* glyph : label->getGlyphs()) digits.push_back(TestDriver::pictureOf(glyph));
  EXPECT_EQ(digits, (std::vector<std::string>{"kzt_ui_szl_4.png", "kzt_ui_szl_1.png", "kzt_ui_szl_1.png"}));
  balances(1000, 0);  // coins gained while it is shown do not count
  driver().stepSeconds(0.3);
  driver().tap(energy->getBuyButton());
  driver().step(2);
  EXPECT_EQ(driver().findByClass<UI_EnergyNotEnoughDialog>(), nullptr);
  // The refusal rests on the 299 coins present when the dialog was created, although the store
  // holds 1000 at the time of the tap.
  EXPECT_NE(onRunningScene<UI_NotEnoughDialog>(110), nullptr);
  EXPECT_EQ(stored("My_Coins"), 1000);
}

TEST_F(Dialog_Coins, ToolUnlockOverGemsAndItsPriceFit) {
  struct Case {
    int gems;
    bool delegate;
    int left;
    bool notEnough;
  };
  // The price is 50 gems: 51 leave 1, 50 leave 0 and 49 are refused. The last case differs from
  // the potion and tablet dialogs: without a delegate the gems are still taken, only nobody is
  // told.
  for (const Case& c : {Case{51, true, 1, false}, Case{50, true, 0, false}, Case{49, true, 49, true},
                        Case{50, false, 0, false}}) {
    SCOPED_TRACE(c.gems);
    engine::Scene* s = runEmpty();
    // The 7 coins are a marker: they must come through unchanged, which shows that the tool is
    // paid for in gems alone.
    balances(7, c.gems);
    Buyer buyer;
    // The third argument is the tool number that comes back in the delegate call as "tool 2".
    UI_UnlockToolDialog* d = UI_UnlockToolDialog::create(50, "book_1.png", 2, "");
    ASSERT_NE(d, nullptr);
    buyer.dialog = d;
    if (c.delegate) d->setToolPurchaseDelegate(&buyer);
    s->addChild(d);
    driver().stepSeconds(0.3);
    EXPECT_FLOAT_EQ(d->getPriceLabel()->getScale(), 0.8f) << "two glyphs fit twice the icon";
    driver().tap(d->getUnlockButton());
    driver().step(2);
    EXPECT_EQ(driver().findByClass<UI_UnlockToolDialog>(), nullptr);
    EXPECT_EQ(stored("My_Gems"), c.left) << "taken with or without a delegate";
    EXPECT_EQ(stored("My_Coins"), 7);
    EXPECT_EQ(buyer.calls, c.delegate && !c.notEnough ? std::vector<std::string>{"tool 2 on stage"}
                                                      : std::vector<std::string>{});
    // This follow-up sits at z-order 140, where the one after a potion or tablet sits at 110.
    auto* next = onRunningScene<UI_CoinsNotEnoughDialog>(140);
    EXPECT_EQ(next != nullptr, c.notEnough);
    if (next != nullptr) {
      EXPECT_TRUE(next->isToMiniGames());
    }
  }
  engine::Scene* s = runEmpty();
  UI_UnlockToolDialog* wide = UI_UnlockToolDialog::create(12345, "book_1.png", 2, "ui_tips.png");
  ASSERT_NE(wide, nullptr);
  s->addChild(wide);
  // Five digits of 24 make 120, wider than the limit of 80, so the label shrinks to 80 / 120,
  // about 0.67. The two digits of the earlier price take 48 and keep the full 0.8.
  EXPECT_FLOAT_EQ(wide->getPriceLabel()->getScale(), 80.0f / 120.0f);
}

TEST_F(Dialog_Coins, TheChainLeadsToTheCatalogueAVideoOrTheFreeCoinsLayer) {
  // Mini-games mode: no title, the catalogue pushed. Video mode: a video asked for.
  for (bool toMiniGames : {true, false}) {
    SCOPED_TRACE(toMiniGames);
    engine::Scene* s = runEmpty();
    UI_CoinsNotEnoughDialog* d = UI_CoinsNotEnoughDialog::create(toMiniGames);
    ASSERT_NE(d, nullptr);
    s->addChild(d);
    driver().stepSeconds(0.3);
    // The title node is there in both modes and only its visibility changes, so it can be looked
    // up either way.
    EXPECT_EQ(driver().findByPicture("ui_tips.png")->isVisible(), !toMiniGames);
    const int videos = driver().java().callCount("loadRewardedVideo");
    driver().tap(d->getGetButton());
    driver().step(3);
    EXPECT_EQ(driver().findByClass<UI_CoinsNotEnoughDialog>(), nullptr);
    EXPECT_EQ(driver().findByClass<MiniGameMainPage>() != nullptr, toMiniGames);
    // The two outcomes exclude each other: opening the catalogue asks for no video, and the video
    // mode asks for exactly one.
    EXPECT_EQ(driver().java().callCount("loadRewardedVideo"), videos + (toMiniGames ? 0 : 1));
  }
  // The not-enough dialog: free-coins mode opens the free-coins layer without a delegate.
  for (bool toFreeCoins : {true, false}) {
    engine::Scene* s = runEmpty();
    UI_NotEnoughDialog* d = UI_NotEnoughDialog::create(toFreeCoins);
    ASSERT_NE(d, nullptr);
    s->addChild(d);
    driver().stepSeconds(0.3);
    driver().tap(d->getGetButton());
    driver().step(2);
    EXPECT_EQ(driver().findByClass<UI_NotEnoughDialog>(), nullptr);
    // With the flag off the dialog just closes. The lookup then returns null and its parent and
    // z-order checks are skipped.
    EXPECT_EQ(onRunningScene<UI_PurchaseCoinsLayer>(110) != nullptr, toFreeCoins);
  }
}

TEST_F(Dialog_Coins, FreeCoinsLayerAsksForVideosAndTellsItsDelegateBeforeLeaving) {
  engine::Scene* s = runEmpty();
  Buyer buyer;
  UI_PurchaseCoinsLayer* layer = UI_PurchaseCoinsLayer::create(&buyer);
  ASSERT_NE(layer, nullptr);
  buyer.dialog = layer;
  s->addChild(layer);
  driver().stepSeconds(0.3);
  driver().tap(layer->getGetButton());
  // The layer stays open after the first tap, so the same button can be used again and each tap
  // asks for one video.
  driver().tap(layer->getGetButton());
  driver().step(2);
  EXPECT_EQ(driver().java().callCount("loadRewardedVideo"), 2);
  EXPECT_NE(driver().findByClass<UI_PurchaseCoinsLayer>(), nullptr);
  driver().tap(layer->getCloseButton());
  driver().step(2);
  // Both calls come from closing, success first and close second, while the layer is still on its
  // parent. The two taps on the get button reported nothing, or the list would be longer.
  EXPECT_EQ(buyer.calls, (std::vector<std::string>{"coins on stage", "close on stage"}));
  EXPECT_EQ(driver().findByClass<UI_PurchaseCoinsLayer>(), nullptr);
}

TEST_F(Dialog_Coins, FoodUnlockShowsNothingAndOnlyAShortBalanceLeadsOn) {
  engine::Scene* s = runEmpty();
  balances(10, 0);
  UI_UnlockFoodDialog* food = UI_UnlockFoodDialog::create(10);
  ASSERT_NE(food, nullptr);
  s->addChild(food);
  driver().step(1);
  EXPECT_TRUE(food->getChildren().empty());
  // The dialog has no children and so no button to tap, which is why the handler is called
  // directly with a null sender. A balance of 10 against a price of 10 counts as enough.
  food->clickUnlock(nullptr);
  EXPECT_EQ(food->getParent(), s) << "the balance covers it: nothing happens";
  // Unlike the energy dialog, this one looks at the balance when it is clicked: lowering it to 9
  // after creation is enough to be refused.
  balances(9, 0);
  food->clickUnlock(nullptr);
  driver().step(1);
  EXPECT_EQ(driver().findByClass<UI_UnlockFoodDialog>(), nullptr);
  EXPECT_NE(onRunningScene<UI_NotEnoughDialog>(140), nullptr);
}

}  // namespace
