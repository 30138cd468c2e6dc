// The mini-game pop layer: it swallows touches while shown, lets them through when hidden, and
// a self-dismissing layer stays alive through the touch that removes it.
#include <gtest/gtest.h>

#include "engine/base/Counters.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGamePopLayer.h"

namespace {

using MINIGAMEUI::MiniGamePopLayer;

class MiniGame_PopLayer : public engine::test::EngineTest {
 protected:
  // A scene with a button under the pop layer's holder; counts the button's presses.
  MiniGamePopLayer* setUpOverButton(bool selfDismiss) {
    scene_ = engine::Scene::create();
    driver().runScene(scene_);
    auto* item = engine::MenuItemImage::create("ui_battery_icon.png", "ui_battery_icon.png",
                                               [this](engine::Ref*) { ++presses_; });
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    menu->setPosition(0, 0);
    item->setPosition(320, 480);
    scene_->addChild(menu, 0);
    holder_ = engine::Node::create();
    scene_->addChild(holder_, 1);
    MiniGamePopLayer* layer = MiniGamePopLayer::create();
    layer->setIsSelfDismiss(selfDismiss);
    holder_->addChild(layer);
    driver().step();
    return layer;
  }
  engine::Scene* scene_ = nullptr;
  engine::Node* holder_ = nullptr;
  int presses_ = 0;
};

TEST_F(MiniGame_PopLayer, SwallowsWhileShownAndLetsThroughWhenAnAncestorIsHidden) {
  MiniGamePopLayer* layer = setUpOverButton(false);
  driver().tap(engine::Vec2(320, 480));
  EXPECT_EQ(presses_, 0);
  EXPECT_TRUE(layer->isTouched);
  EXPECT_EQ(layer->getParent(), holder_);

  MiniGamePopLayer* hidden = setUpOverButton(false);
  holder_->setVisible(false);
  driver().tap(engine::Vec2(320, 480));
  EXPECT_EQ(presses_, 1);
  EXPECT_FALSE(hidden->isTouched);
}

// The parent holds the only reference: the dismissing touch must not touch freed memory (the
// sanitized run catches a write after the removal), and the layer is gone afterwards.
TEST_F(MiniGame_PopLayer, ASelfDismissingLayerGoesWithItsFirstTouch) {
  setUpOverButton(true);
  engine::Sprite* background = engine::Sprite::create("ui_battery_icon.png");
  scene_->addChild(background, 2);
  driver().findByClass<MiniGamePopLayer>()->setBackgroundSprite(background);
  driver().step();
  const long before = engine::counters().liveNodes;
  driver().tap(engine::Vec2(320, 480));
  driver().step();
  EXPECT_EQ(presses_, 0);
  EXPECT_EQ(driver().findByClass<MiniGamePopLayer>(), nullptr);
  EXPECT_EQ(holder_->getChildrenCount(), 0u);
  EXPECT_EQ(engine::counters().liveNodes, before - 2);  // the layer and its background sprite
}

}  // namespace
