/*
 * Offers to unlock a game for gems, with free practice as the other way on. scene() creates the
 * layer, hands it the price and the delegate, and only then lays out the panel, which needs the
 * price. The gem count read in init serves the display and the button's state; the purchase itself
 * reads the balance afresh. All three buttons close the pop-up, and a paid unlock is reported to
 * the delegate afterwards.
 */
#include "minigames/shell/MiniGamePurchasePopLayer.h"

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGamePurchaseFinishedDelegate.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/GameDataService.h"

namespace {

constexpr float kDimTime = 0.5f;
constexpr int kFromUnlock = 4;  // the catalogue's unread int

}  // namespace

engine::Node* MiniGamePurchasePopLayer::scene(int price, MiniGamePurchaseFinishedDelegate* delegate) {
  MiniGamePurchasePopLayer* layer = create();
  if (layer == nullptr) return nullptr;
  // Both values must be set before initInfo, which shows the price and decides from it whether
  // unlock is enabled. The delegate is kept as a plain pointer and has to outlive the pop-up.
  layer->price_ = price;
  layer->delegate_ = delegate;
  if (!layer->initInfo()) {
    engine::logError("MiniGamePurchasePopLayer: the panel could not be laid out");
    return nullptr;
  }
  return MiniGameUtil::holdInScene(layer, 1);
}

MiniGamePurchasePopLayer* MiniGamePurchasePopLayer::create() {
  return engine::createAutoreleased<MiniGamePurchasePopLayer>();
}

bool MiniGamePurchasePopLayer::init() {
  if (!Layer::init()) return false;
  // Read once, so the number on the panel does not follow later changes of the balance.
  gems_ = GameDataService::getGameInstance()->getGems();
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(this);
  return popLayer_ != nullptr;
}

bool MiniGamePurchasePopLayer::initInfo() {
  using namespace engine;
  Sprite* panel = MiniGameUtil::sprite("mb.png");
  if (panel == nullptr) return false;
  panel->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  const Size size = panel->getContentSize();
  MiniGameUtil::placeOn(panel, MiniGameUtil::sprite("ZI2.png"), 0.5f, 0.84f);
  Sprite* gemBar = MiniGameUtil::sprite("tiao1.png");
  MiniGameImageLabelSprite* gems = MiniGameImageLabelSprite::digits("hs_");
  Sprite* priceBar = MiniGameUtil::sprite("ZI1.png");
  MiniGameImageLabelSprite* price = MiniGameImageLabelSprite::digits("time_");
  // The pieces are checked together before they are placed, so the code below can use each of them
  // without a test of its own.
  if (gemBar == nullptr || gems == nullptr || priceBar == nullptr || price == nullptr) return false;
  MiniGameUtil::placeOn(panel, gemBar, 0.5f, 0.76f);
  gems->showNumber(gems_, kVQImageLabelSpriteTextAlignmentCenter);
  gems->setAnchorPoint(Vec2(0.5f, 0.5f));
  MiniGameUtil::placeOn(gemBar, gems, 0.55f, 0.2f);
  MiniGameUtil::placeOn(panel, priceBar, 0.5f, 0.58f);
  price->showNumber(price_, kVQImageLabelSpriteTextAlignmentCenter);
  price->setAnchorPoint(Vec2(0.5f, 0.5f));
  MiniGameUtil::placeOn(priceBar, price, 0.65f, 0.54f);

  MenuItemImage* close =
      MiniGameUtil::button("x1.png", "x2.png", this, menuSelector(&MiniGamePurchasePopLayer::closeCallback));
  MenuItemImage* play = MiniGameUtil::button("play1.png", "play2.png", this,
                                             menuSelector(&MiniGamePurchasePopLayer::playCallback));
  // Built directly because it needs a third picture, the one a menu item shows while it is
  // disabled.
  MenuItemImage* unlock = MenuItemImage::create(MiniGameUtil::getUICommonPath("unlock1.png"),
                                                MiniGameUtil::getUICommonPath("unlock2.png"),
                                                MiniGameUtil::getUICommonPath("unlock3.png"), this,
                                                menuSelector(&MiniGamePurchasePopLayer::unlockCallback));
  if (close == nullptr || play == nullptr || unlock == nullptr) return false;
  MiniGameUtil::placeTopRight(panel, close);
  play->setPosition(size.width / 2, 0.4f * size.height);
  unlock->setPosition(size.width / 2, 0.2f * size.height);
  // An exact amount is enough: 8 gems pay a price of 8, while 5 leave the button disabled. A price
  // of 0 enables it even without gems, and a negative price never does.
  unlock->setEnabled(price_ >= 0 && gems_ >= price_);
  unlock_ = unlock;
  if (MiniGameUtil::addMenu(panel, {close, play, unlock}) == nullptr) return false;

  MiniGameUtil::popIn(panel);
  popLayer_->addChild(panel);
  MiniGameUtil::dimIn(popLayer_, 255, kDimTime);
  return true;
}

void MiniGamePurchasePopLayer::close() {
  engine::AudioEngine::getInstance()->playEffect("button.wav");
  // Removes the holding node made by scene(), and the pop-up with it, so no empty node stays in
  // the opener's scene. The layer may be destroyed here, so callers must not use its members
  // afterwards.
  if (engine::Node* holder = getParent()) holder->removeFromParentAndCleanup(true);
}

void MiniGamePurchasePopLayer::closeCallback(engine::Ref* /*sender*/) { close(); }

void MiniGamePurchasePopLayer::playCallback(engine::Ref* /*sender*/) {
  // The catalogue is pushed over the current scene, which then loses the pop-up, so closing the
  // catalogue returns to a screen without it. The pop-up closes even if the catalogue could not be
  // built.
  if (engine::Scene* catalogue = MiniGameMainPage::scene(kFromUnlock, false)) {
    engine::Director::getInstance()->pushScene(catalogue);
  } else {
    engine::logError("MiniGamePurchasePopLayer: the catalogue could not be built");
  }
  close();
}

void MiniGamePurchasePopLayer::unlockCallback(engine::Ref* /*sender*/) {
  // Everything needed is taken before the close: the pop-up may be gone after it.
  const int price = price_;
  MiniGamePurchaseFinishedDelegate* delegate = delegate_;
  GameDataService* data = GameDataService::getGameInstance();
  // The balance may have changed since the pop-up opened, so the enabled button alone does not
  // prove that the price can be paid.
  const int gems = data->getGems();
  close();
  // Repeats the button's condition on the fresh balance; with 7 gems left for a price of 8,
  // nothing is spent and the delegate is not told.
  if (price < 0 || gems < price) {
    engine::logError("MiniGamePurchasePopLayer: %d gems do not pay %d, nothing spent", gems, price);
    return;
  }
  // The gems are spent before the delegate hears of it, so it is told of a payment already made.
  // It receives a null sender and must not rely on one.
  data->spendGems(price);
  if (delegate != nullptr) delegate->purchaseFinished(nullptr);
}
