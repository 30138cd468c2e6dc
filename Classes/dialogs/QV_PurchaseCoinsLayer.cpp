/*
 * Sells coins for gems from a fixed price list and writes the new balances straight to
 * GameDataService. Set-up makes a close button and one tagged button per offer; a tap turns the
 * tag back into an index for both price tables. A trade is saved first, then announced by
 * notification, then told to the delegate, and the panel stays. Too few gems remove the panel and
 * open another dialog in its place. The button list's order is shared by set-up and the getters.
 */
#include "dialogs/QV_PurchaseCoinsLayer.h"

#include <tuple>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "app/toolkit/QZUtilities.h"
#include "dialogs/DialogDigitLabel.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/QV_CoinsNotEnoughDialog.h"
#include "dialogs/QV_PurchaseCoinsDelegate.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
}

// The two tables are read with the same index, so their order must match: offer 1 gives 1100 coins
// for 100 gems. The button labels and the trade both use them, so a changed price shows up in
// both.
const int QV_PurchaseCoinsLayer::coinsNum[kOfferCount] = {200, 1100, 2400};
const int QV_PurchaseCoinsLayer::gemsStr[kOfferCount] = {20, 100, 200};

QV_PurchaseCoinsLayer* QV_PurchaseCoinsLayer::create(QV_PurchaseCoinsDelegate* delegate) {
  return createAutoreleased<QV_PurchaseCoinsLayer>(
      [delegate](QV_PurchaseCoinsLayer* d) { return d->init(delegate); });
}

bool QV_PurchaseCoinsLayer::init(QV_PurchaseCoinsDelegate* delegate) {
  // The plain layer's set-up only: the panel leaves the keypad off.
  if (!Layer::init()) return false;
  scaleFactor_ = QZUtilities::shouldShowHighRetinaImages() ? 1.0f : 0.5f;
  selectedOffer_ = -1;
  delegate_ = delegate;
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "ui_tck_5.png";
  if (!DialogFrame::build(this, style, parts)) return false;
  popLayer_ = parts.popLayer;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  const float s = sizeScale;

  MenuItemImage* close = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                                 menuSelector(&QV_PurchaseCoinsLayer::goBack));
  if (close == nullptr) return false;
  close->setPosition(DialogFrame::corner(panel));
  DialogFrame::addMenu(panel, {close});
  // The close button has to go in first: getCloseButton reads entry 0 and getOfferButton reads
  // entry offer + 1.
  buttons_.pushBack(close);

  DialogDigitLabel::Look look;
  look.spacing = -6 * s;
  for (int i = 0; i < kOfferCount; ++i) {
    MenuItemImage* offer = DialogFrame::makeButton("ui_un_7t.png", "ui_un_8t.png", this,
                                                   menuSelector(&QV_PurchaseCoinsLayer::clickBuyCallback));
    if (offer == nullptr) return false;
    // The tag is how a tap finds its offer: the third button gets 102, and clickBuyCallback takes
    // 100 off again to reach index 2.
    offer->setTag(kOfferTag + i);
    // Offers run downwards in steps of 148, at heights 428, 280 and 132 before scaling.
    offer->setPosition(0.5f * p.width, (428.0f - 148.0f * static_cast<float>(i)) * s);
    DialogFrame::addMenu(panel, {offer});
    buttons_.pushBack(offer);
    const float b = offer->getContentSize().height;
    // The first pass draws the coins gained, the second the price in gems, each as an icon with
    // its number.
    for (const auto& [icon, x, value] :
         {std::tuple<const char*, float, int>{"ui_jbl_4.png", 54 * s, coinsNum[i]},
          std::tuple<const char*, float, int>{"ui_fstd_zs_1.png", 250 * s, gemsStr[i]}}) {
      Sprite* picture = DialogFrame::addPicture(offer, icon, Vec2(x, 0.5f * b));
      VQImageLabelSprite* label = DialogDigitLabel::create(look, value);
      // Without its icon or label a number is left off, but the offer button still works.
      if (picture == nullptr || label == nullptr) continue;
      label->setScale(0.8f);
      // The label starts from the icon's right edge, assuming the icon is centred on x: half its
      // width is added.
      label->setPosition(x + 0.5f * picture->getContentSize().width, 0.5f * b);
      offer->addChild(label);
    }
  }
  return true;
}

MenuItemImage* QV_PurchaseCoinsLayer::getOfferButton(int offer) const {
  // The list also holds the close button, so offer 2 needs at least four entries. The size test
  // covers a set-up that stopped half-way.
  if (offer < 0 || offer >= kOfferCount || buttons_.size() <= static_cast<size_t>(offer + 1)) return nullptr;
  return buttons_.at(static_cast<size_t>(offer + 1));
}

MenuItemImage* QV_PurchaseCoinsLayer::getCloseButton() const {
  return buttons_.empty() ? nullptr : buttons_.at(0);
}

void QV_PurchaseCoinsLayer::clickBuyCallback(Ref* sender) {
  DialogFrame::playClick(kClickSound);
  auto* item = dynamic_cast<Node*>(sender);
  // A sender that is not a node gives -1 and is turned away by the same range test as a foreign
  // tag.
  const int offer = item != nullptr ? item->getTag() - kOfferTag : -1;
  if (offer < 0 || offer >= kOfferCount) {
    logError("QV_PurchaseCoinsLayer: no offer %d", offer);
    return;
  }
  selectedOffer_ = offer;
  GameDataService* data = GameDataService::getGameInstance();
  const int coins = data->getCurrentCoins();
  const int gems = data->getGems();
  // Exactly enough gems will do: 20 gems buy offer 0 and leave none.
  if (gems < gemsStr[offer]) {
    // Removal can free the panel, so no member may be used from here on; the dialog opened next
    // needs none.
    removeFromParentAndCleanup(true);
    DialogFrame::openOnRunningScene(QV_CoinsNotEnoughDialog::create(true), 140,
                                    "the coins-not-enough dialog");
    return;
  }
  // Both balances are written and flushed before anyone is told, so listeners that read them get
  // the new amounts. With 150 coins and 120 gems, offer 1 leaves 1250 coins and 20 gems.
  data->writeCoins(coins + coinsNum[offer]);
  data->writeGems(gems - gemsStr[offer]);
  data->flush();
  NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
  if (delegate_ != nullptr) delegate_->onPurchaseCoinsSucceeded();
}

// Closing sends the delegate both calls, the first even when nothing was bought, so a delegate
// cannot count trades by it.
void QV_PurchaseCoinsLayer::goBack(Ref* /*sender*/) {
  DialogFrame::playClick(kClickSound);
  RefPtr<Node> keep(this);  // a delegate may let go of the panel before its removal
  QV_PurchaseCoinsDelegate* delegate = delegate_;
  if (delegate != nullptr) {
    delegate->onPurchaseCoinsSucceeded();
    delegate->onClosePurchaseCoins();
  }
  removeFromParentAndCleanup(true);
}

void QV_PurchaseCoinsLayer::clickGetCallback(Ref* /*sender*/) {
  DialogFrame::playClick(kClickSound);
  // Without a catalogue scene nothing is pushed and the panel just stays.
  if (Scene* page = MiniGameMainPage::scene(4, true)) Director::getInstance()->pushScene(page);
}

// The list includes the close button, so false leaves the panel with no working button until this
// is called with true.
void QV_PurchaseCoinsLayer::setAllMenuItemEnable(bool enabled) {
  for (MenuItemImage* item : buttons_) item->setEnabled(enabled);
}
