/*
 * Puts up a dimmed panel with three buttons, each of which removes the pop-up. The prize is not
 * kept here: scene() stores it in the shared service, and that is the only way it travels, since
 * UseThisProp hands the catalogue no prize.
 */
#include "minigames/shell/MiniGameCommomPopLayer.h"

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

namespace {

constexpr float kDimTime = 0.3f;
constexpr int kFromPrize = 4;  // the catalogue's unread int

}  // namespace

engine::Node* MiniGameCommomPopLayer::scene(MiniGamePropInfo* prize) {
  MiniGameCommomPopLayer* layer = create();
  if (layer == nullptr) return nullptr;
  // Done only after the pop-up was built, so a failed build leaves the previous prize current.
  MiniGameSharedService::getGameInstance()->setPropInfoNode(prize);
  return MiniGameUtil::holdInScene(layer, 0);
}

MiniGameCommomPopLayer* MiniGameCommomPopLayer::create() {
  return engine::createAutoreleased<MiniGameCommomPopLayer>();
}

MiniGameCommomPopLayer::~MiniGameCommomPopLayer() = default;

bool MiniGameCommomPopLayer::init() {
  using namespace engine;
  // The base layer's own set-up, which brings the back key handling with it.
  if (!MiniGameBaseLayer::init()) return false;
  // Made without a parent; it is added in the last step, when the panel is complete.
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(nullptr);
  if (popLayer_ == nullptr) return false;
  MiniGameUtil::dimIn(popLayer_, 0, kDimTime);

  Sprite* panel = MiniGameUtil::sprite("mb1.png");
  if (panel == nullptr) return false;
  panel->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  const Size size = panel->getContentSize();
  MenuItemImage* buy =
      MiniGameUtil::button("buy1.png", "buy2.png", this, menuSelector(&MiniGameCommomPopLayer::BuyAllProp));
  MenuItemImage* play =
      MiniGameUtil::button("win1.png", "win2.png", this, menuSelector(&MiniGameCommomPopLayer::UseThisProp));
  MenuItemImage* close =
      MiniGameUtil::button("x1.png", "x2.png", this, menuSelector(&MiniGameCommomPopLayer::ClosePopLayer));
  // One missing button picture fails the whole pop-up.
  if (buy == nullptr || play == nullptr || close == nullptr) return false;
  buy->setPosition(size.width / 2, 0.65f * size.height);
  play->setPosition(size.width / 2, 0.35f * size.height);
  MiniGameUtil::placeTopRight(panel, close);
  if (MiniGameUtil::addMenu(panel, {buy, play, close}) == nullptr) return false;

  MiniGameUtil::popIn(panel);
  popLayer_->addChild(panel);
  addChild(popLayer_);
  return true;
}

// Removes the layer from the node that scene() returned; that node itself stays where the opener
// put it.
void MiniGameCommomPopLayer::close() { removeFromParentAndCleanup(true); }

void MiniGameCommomPopLayer::BuyAllProp(engine::Ref* /*sender*/) { close(); }

void MiniGameCommomPopLayer::UseThisProp(engine::Ref* /*sender*/) {
  // Removal may drop the last reference to this layer, so nothing after it touches a member. It
  // also means the pop-up is gone even when the catalogue cannot be built.
  close();
  engine::Scene* catalogue = MiniGameMainPage::scene(kFromPrize, true);
  if (catalogue == nullptr) {
    engine::logError("MiniGameCommomPopLayer: the catalogue could not be built");
    return;
  }
  engine::Director::getInstance()->pushScene(catalogue);
}

void MiniGameCommomPopLayer::ClosePopLayer(engine::Ref* /*sender*/) { close(); }
