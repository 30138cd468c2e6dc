/*
 * Adds the mini-game design size and a touched flag to the toolkit's pop layer, and offers a
 * ready-made form that stays open when touched.
 */
#include "minigames/shell/MiniGamePopLayer.h"

#include "app/GameSizes.h"
#include "minigames/shell/MiniGameUtil.h"

namespace MINIGAMEUI {

MiniGamePopLayer* MiniGamePopLayer::create() { return engine::createAutoreleased<MiniGamePopLayer>(); }

MiniGamePopLayer* MiniGamePopLayer::createBlocker(engine::Node* owner) {
  MiniGamePopLayer* layer = create();
  if (layer == nullptr) return nullptr;
  layer->setIsSelfDismiss(false);
  MiniGameUtil::scaleLayerToLeftbottom(layer, kMiniGameSizeDevice);
  // Without an owner the layer is returned unattached, and the caller has to add it to a node to
  // keep it.
  if (owner != nullptr) owner->addChild(layer);
  return layer;
}

bool MiniGamePopLayer::init() {
  if (!QZUI::QZPopLayer::init()) return false;
  const float w = kMiniGameSizeDevice.width;
  const float h = kMiniGameSizeDevice.height;
  setTouchFrame(engine::Rect(0, h, w, h));
  setUnTouchFrame(engine::Rect(-w, -h, 0, 0));
  isTouched = false;
  return true;
}

bool MiniGamePopLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // A self-dismissing touch drops the parent's reference before the flag is written.
  engine::RefPtr<MiniGamePopLayer> keep(this);
  // A touch the toolkit's layer declines leaves the flag unchanged.
  if (!QZUI::QZPopLayer::onTouchBegan(touch, event)) return false;
  isTouched = true;
  return true;
}

// One override serves both the toolkit's layer and the close interface; the qualified call keeps
// it from calling itself.
void MiniGamePopLayer::closeView(engine::Node* node) { QZUI::QZPopLayer::closeView(node); }

}  // namespace MINIGAMEUI
