// The modal pop layer: what it blocks, when it lets touches through, self-dismissal and the
// background sprite that goes with it, the child-only factories and the titled variant.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/testing/TouchCounter.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

using QZUI::QZPopLayer;

namespace {

using engine::test::TouchCounter;

// A pop layer that tells when it is destroyed.
class WatchedPopLayer : public QZPopLayer {
 public:
  // The flag pointer is stored before init() runs. The caller's bool must outlive the layer,
  // because the destructor writes through it, possibly long after create() has returned.
  static WatchedPopLayer* create(bool* destroyed) {
    return engine::createAutoreleased<WatchedPopLayer>([destroyed](WatchedPopLayer* l) {
      l->destroyed_ = destroyed;
      return l->init();
    });
  }
  // Writes true at the moment the last reference goes, so a test can tell "removed from the scene"
  // from "really freed". A null pointer turns the report off.
  ~WatchedPopLayer() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }

 private:
  // Borrowed from the test, not owned.
  bool* destroyed_ = nullptr;
};

// Receiver of the enter and exit selectors.
class SelectorTarget : public engine::Node {
 public:
  // Stores the node it was called with, in call order. A test can then compare the number of calls
  // and their argument in one vector comparison.
  void entered(engine::Node* node) { enteredWith.push_back(node); }
  void exited(engine::Node* node) { exitedWith.push_back(node); }
  std::vector<engine::Node*> enteredWith, exitedWith;
};

// Fixture with a touch counter lying under whatever the tests put on the scene. A touch that the
// counter sees is one that nothing above it claimed, so below_->began measures how much a pop
// layer lets through.
class Game_PopLayer : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    // Added before any pop-up, so layers added later lie above it and are offered touches first.
    below_ = TouchCounter::create();
    scene_->addChild(below_);
    driver().runScene(scene_);
  }

  // A pop-up as the game builds one: a holder node with the blocker at its bottom.
  QZPopLayer* popUp(engine::Node** holderOut = nullptr, bool selfDismiss = false) {
    // The holder joins the scene once the layer has been made, so a failed create() returns null
    // with the scene unchanged and holderOut not written. Self-dismiss is set explicitly, because
    // a fresh layer has it on and would vanish at the first touch.
    engine::Node* holder = engine::Node::create();
    QZPopLayer* layer = QZPopLayer::create();
    if (layer == nullptr) return nullptr;
    layer->setIsSelfDismiss(selfDismiss);
    holder->addChild(layer);
    scene_->addChild(holder);
    if (holderOut != nullptr) *holderOut = holder;
    return layer;
  }

  engine::Vec2 centre() const { return engine::Vec2(kSizeDevice.width / 2, kSizeDevice.height / 2); }

  engine::Scene* scene_ = nullptr;
  TouchCounter* below_ = nullptr;
};

TEST_F(Game_PopLayer, SwallowsEveryTouchWhileItAndAllItsAncestorsAreVisible) {
  struct Case {
    // Shown by SCOPED_TRACE, so a failure names its row.
    const char* name;
    bool hideLayer, hideHolder, hideOuter;
    // The row makes two touches, a drag from the centre and a tap in a corner, hence the factor 2
    // in the checks: a hidden layer gives 2 * 1 = 2 touches below, a visible one 2 * 0 = 0.
    int reachesBelow;  // touches of one tap
  };
  // The last three rows hide one level apiece. The outer node is the layer's grandparent, so a
  // layer that looked at itself and its direct parent alone would pass the first three rows and
  // fail the last.
  const Case cases[] = {
      {"all visible", false, false, false, 0},
      {"layer hidden", true, false, false, 1},
      {"holder hidden", false, true, false, 1},
      {"outer node hidden", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Node* outer = engine::Node::create();
    engine::Node* holder = engine::Node::create();
    QZPopLayer* layer = QZPopLayer::create();
    ASSERT_NE(layer, nullptr);
    // With self-dismiss on, the drag would remove the layer and the corner tap would then reach
    // the counter even in the "all visible" row.
    layer->setIsSelfDismiss(false);
    holder->addChild(layer);
    outer->addChild(holder);
    scene_->addChild(outer);
    // Visibility changes after the tree is on the running scene, so the layer has to judge it when
    // a touch arrives, not when it enters.
    layer->setVisible(!c.hideLayer);
    holder->setVisible(!c.hideHolder);
    outer->setVisible(!c.hideOuter);

    // The counter is shared by the rows, so its totals start again for this one.
    below_->began = below_->ended = 0;
    driver().touchDown(centre());
    driver().touchMove(centre() + engine::Vec2(40, 40));
    driver().touchUp(centre() + engine::Vec2(40, 40));
    // A point near the corner shows that the block covers the window and not just its middle.
    driver().tap(engine::Vec2(5, 5));
    EXPECT_EQ(below_->began, 2 * c.reachesBelow);
    EXPECT_EQ(below_->ended, 2 * c.reachesBelow);
    EXPECT_EQ(layer->getParent(), holder);  // self-dismiss off: never removed by a touch
    // A visible layer left over from this row would swallow the touches of the next one.
    outer->removeFromParent();
  }
}

TEST_F(Game_PopLayer, AClaimedTouchGoesToTheLayerToItsEnd) {
  popUp();
  // Drops what was logged while the pop-up was built, so the matches below come from this gesture.
  driver().clearLog();
  driver().touchDown(centre());
  driver().touchMove(centre() + engine::Vec2(0, 30));
  driver().touchUp(centre() + engine::Vec2(0, 30));
  EXPECT_TRUE(driver().logContains("QZPopLayer::onTouchBegan"));
  EXPECT_TRUE(driver().logContains("QZPopLayer::onTouchMoved"));
  EXPECT_TRUE(driver().logContains("QZPopLayer::onTouchEnded"));
  // The counter is not offered the touch at all: claiming it at the start also brings the move and
  // the end to the layer.
  EXPECT_EQ(below_->began, 0);
}

TEST_F(Game_PopLayer, ADialogAboveTheLayerStillGetsItsTouches) {
  engine::Node* holder = nullptr;
  ASSERT_NE(popUp(&holder), nullptr);
  int presses = 0;
  engine::MenuItemImage* button =
      engine::MenuItemImage::create("common/ui_gift.png", "", [&presses](engine::Ref*) { ++presses; });
  ASSERT_NE(button, nullptr);
  // The menu joins the holder after the blocker, so it lies above it and gets the first chance at
  // a touch. This is the order a dialog's contents must keep to stay usable.
  engine::Menu* menu = engine::Menu::createWithItem(button);
  menu->setPosition(centre());
  holder->addChild(menu);

  driver().tap(button);
  EXPECT_EQ(presses, 1);
  // Misses the button and falls to the blocker: the press count stays at 1 and nothing gets below.
  driver().tap(engine::Vec2(10, 10));
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(below_->began, 0);
}

TEST_F(Game_PopLayer, SelfDismissRemovesTheLayerAndSwallowsThatTouchOnly) {
  engine::Sprite* picture = engine::Sprite::create("common/privacy.png");
  ASSERT_NE(picture, nullptr);
  engine::RefPtr<engine::Sprite> keepPicture(picture);  // to look at it once removed
  scene_->addChild(picture);
  bool destroyed = false;
  WatchedPopLayer* layer = WatchedPopLayer::create(&destroyed);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->getIsSelfDismiss());
  layer->setBackgroundSprite(picture);
  scene_->addChild(layer);
  // Lets the autorelease pool drop its reference. Without this the layer could outlive its removal
  // and the destroyed flag would not prove anything about the tap.
  driver().step(1);

  driver().tap(centre());
  // The touch that closes the layer is still claimed by it, so it does not also act on what lies
  // underneath.
  EXPECT_EQ(below_->began, 0);
  EXPECT_TRUE(destroyed);  // the scene held the last reference
  EXPECT_EQ(picture->getParent(), nullptr);
  EXPECT_EQ(driver().findByClass<QZPopLayer>(), nullptr);

  // Same spot again, now with nothing in the way. A total of exactly 1 shows that the second tap
  // arrived and the first did not.
  driver().tap(centre());
  EXPECT_EQ(below_->began, 1);
  EXPECT_EQ(below_->ended, 1);
}

// The handler dismisses the layer that runs it: it must not touch freed memory (ASan) and must
// not keep the layer alive once it has answered.
TEST_F(Game_PopLayer, DismissingFromItsOwnHandlerKeepsTheLayerAliveUntilItAnswers) {
  engine::Sprite* picture = engine::Sprite::create("common/privacy.png");
  ASSERT_NE(picture, nullptr);
  engine::RefPtr<engine::Sprite> keepPicture(picture);  // to look at it once removed
  scene_->addChild(picture);
  bool destroyed = false;
  WatchedPopLayer* layer = WatchedPopLayer::create(&destroyed);
  ASSERT_NE(layer, nullptr);
  layer->setBackgroundSprite(picture);
  scene_->addChild(layer);
  driver().step(1);  // drains the pool: only the scene holds the layer now
  // A precondition of the test: with any further reference the layer would survive its own
  // removal, and the case of a handler freeing its object would not be exercised.
  ASSERT_EQ(layer->getReferenceCount(), 1u);

  // Called directly, so no dispatcher stands between the test and the handler. Both arguments are
  // null, so the handler has to dismiss without reading them.
  EXPECT_TRUE(layer->onTouchBegan(nullptr, nullptr));
  // Checked with no frame in between. If the handler had left its protecting reference to the
  // autorelease pool, the flag would still be false here.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(picture->getParent(), nullptr);
}

TEST_F(Game_PopLayer, RemovingTheLayerRemovesItsBackgroundSprite) {
  struct Case {
    const char* name;
    bool onStage;
    std::function<void(QZPopLayer*)> remove;
  };
  // The different ways out must all take the picture along. In the last row the layer was never
  // added to a node, so removal has to deal with the picture even when there is no parent to
  // leave.
  const Case cases[] = {
      {"removeFromParent", true, [](QZPopLayer* l) { l->removeFromParent(); }},
      {"closeView", true, [](QZPopLayer* l) { l->closeView(l); }},
      {"goBackCallBack", true, [](QZPopLayer* l) { l->goBackCallBack(l); }},
      {"without a parent", false, [](QZPopLayer* l) { l->removeFromParent(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Sprite* picture = engine::Sprite::create("common/privacy.png");
    ASSERT_NE(picture, nullptr);
    engine::RefPtr<engine::Sprite> keepPicture(picture);
    scene_->addChild(picture);
    // An endless action cannot finish by itself, so a count of zero after the removal can come
    // only from clean-up.
    picture->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
    // Held by the test because the layer is inspected after it has left the scene, and in the last
    // row no scene holds it at all.
    engine::RefPtr<QZPopLayer> layer(QZPopLayer::create());
    ASSERT_TRUE(layer);
    layer->setBackgroundSprite(picture);
    if (c.onStage) scene_->addChild(layer.get());
    driver().step(1);

    c.remove(layer.get());
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_EQ(picture->getNumberOfRunningActions(), 0u);  // removed with clean-up
    // Shows that the touch listener went with the layer: one tap, one touch below.
    driver().tap(centre());
    EXPECT_EQ(below_->began, 1);
    below_->began = below_->ended = 0;
  }
  // No background sprite, no parent: nothing to do.
  engine::RefPtr<QZPopLayer> bare(QZPopLayer::create());
  bare->removeFromParent();
  EXPECT_EQ(bare->getParent(), nullptr);
}

// The background sprite is not retained: once removed with the layer it may be gone, so a second
// removal (an owner closing a self-dismissed layer again) must not reach it (ASan).
TEST_F(Game_PopLayer, RemovingTheLayerTwiceDoesNotReachTheFreedBackgroundSprite) {
  engine::Sprite* picture = engine::Sprite::create("common/privacy.png");
  ASSERT_NE(picture, nullptr);
  // Unlike in the tests above, no RefPtr keeps the picture, so that its removal really frees it.
  scene_->addChild(picture);
  engine::RefPtr<QZPopLayer> layer(QZPopLayer::create());
  ASSERT_TRUE(layer);
  layer->setBackgroundSprite(picture);
  scene_->addChild(layer.get());
  driver().step(1);  // only the scene holds the picture now

  driver().tap(centre());  // self-dismiss: the layer and the picture go, the picture dies
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_EQ(driver().findByPicture("common/privacy.png"), nullptr);
  // The layer forgets the pointer as it removes the picture. That is what makes the two calls
  // below harmless, since they find no sprite to remove.
  EXPECT_EQ(layer->getBackgroundSprite(), nullptr);
  layer->closeView(layer.get());
  layer->removeFromParent();
  EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(Game_PopLayer, ChildOnlyFactoriesShowTheirChildrenAndBlockNothing) {
  engine::Sprite* a = engine::Sprite::create("common/privacy.png");
  engine::Sprite* b = engine::Sprite::create("common/ui_gift.png");
  engine::Sprite* c = engine::Sprite::create("ui_battery_icon.png");
  engine::Sprite* alone = engine::Sprite::create("ui_battery_icon.png");
  ASSERT_TRUE(a && b && c && alone);

  // The closing null ends the argument list; a variadic function has no other way to know where
  // its children stop.
  QZPopLayer* many = QZPopLayer::create(a, b, c, nullptr);
  QZPopLayer* one = QZPopLayer::create(alone);
  // The sprite after the null already belongs to the first layer, so reading on would try to give
  // it a second parent.
  QZPopLayer* none = QZPopLayer::create(static_cast<engine::Node*>(nullptr), a, nullptr);
  ASSERT_TRUE(many && one && none);
  // Children keep the order of the arguments, which is also the order they are drawn in.
  EXPECT_EQ(many->getChildren(), (std::vector<engine::Node*>{a, b, c}));
  EXPECT_EQ(one->getChildren(), (std::vector<engine::Node*>{alone}));
  EXPECT_TRUE(none->getChildren().empty());  // a null first child: the list is not read
  for (QZPopLayer* l : {many, one, none}) scene_->addChild(l);
  driver().step(1);

  EXPECT_EQ(driver().findByPicture("common/ui_gift.png"), b);
  EXPECT_TRUE(b->isVisible() && many->isVisible());
  // One tap on a child picture and one on the centre, and both must pass through all three layers,
  // so the counter ends at 2.
  driver().tap(b);
  driver().tap(centre());
  EXPECT_EQ(below_->began, 2);
  EXPECT_EQ(many->getParent(), scene_);  // no listener, so no self-dismiss either
}

TEST_F(Game_PopLayer, StartsTransparentOverTheWindowAndCallsItsSelectorsOnEnterAndExit) {
  QZPopLayer* layer = QZPopLayer::create();
  ASSERT_NE(layer, nullptr);
  const float w = kSizeDevice.width, h = kSizeDevice.height;
  EXPECT_EQ(layer->getOpacity(), 0);
  EXPECT_EQ(layer->getContentSize(), engine::Size(w, h));
  // The touch frame starts at the top-left corner, y being h, while its size is the whole window.
  // The frame excluded from touch starts out empty and lies outside the window.
  EXPECT_EQ(layer->getTouchFrame().origin, engine::Vec2(0, h));
  EXPECT_EQ(layer->getTouchFrame().size, engine::Size(w, h));
  EXPECT_EQ(layer->getUnTouchFrame().origin, engine::Vec2(-w, -h));
  EXPECT_EQ(layer->getUnTouchFrame().size, engine::Size(0, 0));
  EXPECT_EQ(layer->getBackgroundSprite(), nullptr);
  EXPECT_EQ(layer->getTarget(), nullptr);

  engine::RefPtr<SelectorTarget> target(new SelectorTarget());
  // new gives one reference and the RefPtr a second; this release takes it back to one, so the
  // target is freed when the RefPtr goes out of scope.
  target->release();  // the RefPtr holds the one reference
  layer->setTarget(target.get());
  // Has to be set before addChild: the scene is already running, so the layer enters within that
  // call, as the check right after it shows without a frame in between.
  layer->setOnEnterSelector(engine::callfuncNSelector(&SelectorTarget::entered));
  scene_->addChild(layer);
  EXPECT_EQ(target->enteredWith, (std::vector<engine::Node*>{layer}));
  EXPECT_TRUE(target->exitedWith.empty());  // no exit selector yet
  // This exit finds no selector and is not recorded. The layer outlives the removal because no
  // frame has run since create() and the pool still holds it.
  layer->removeFromParentAndCleanup(false);
  layer->setOnExitSelector(engine::callfuncNSelector(&SelectorTarget::exited));
  engine::RefPtr<QZPopLayer> keep(layer);
  scene_->addChild(layer);
  layer->removeFromParent();
  // Two entries but one exit, since the first exit came before its selector was set.
  EXPECT_EQ(target->enteredWith.size(), 2u);
  EXPECT_EQ(target->exitedWith, (std::vector<engine::Node*>{layer}));
}

TEST_F(Game_PopLayer, TitledVariantLaysOutItsBarAndItsButtonsCloseIt) {
  // Pictures for a pressed state and the like may be null. Passing the scene makes the background
  // a child of the scene instead of the layer.
  QZPopLayer* layer = QZPopLayer::create("ui_bg_kj.jpg", scene_, "ui_battery_icon.png", "common/privacy.png",
                                         nullptr, "common/ui_gift.png", nullptr, "common/privacy.png");
  ASSERT_NE(layer, nullptr);
  scene_->addChild(layer);
  driver().step(1);
  const float w = kSizeDevice.width, h = kSizeDevice.height;

  engine::Sprite* background = layer->getBackgroundSprite();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getParent(), scene_);
  EXPECT_EQ(background->getPosition(), engine::Vec2(w / 2, h / 2));
  EXPECT_FALSE(layer->getIsSelfDismiss());  // the buttons close it

  engine::Node* bar = driver().findByPicture("ui_battery_icon.png");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getParent(), layer);
  EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0, 1));
  EXPECT_EQ(bar->getPosition(), engine::Vec2(0, h));
  const engine::Size barSize = bar->getContentSize();

  std::vector<engine::Node*> menus, icons;
  // The bar's children are told apart by type, and the menus keep their order, so menus[0] is the
  // left button and menus[1] the right one.
  for (engine::Node* child : bar->getChildren()) {
    if (dynamic_cast<engine::Menu*>(child) != nullptr)
      menus.push_back(child);
    else
      icons.push_back(child);
  }
  ASSERT_EQ(menus.size(), 2u);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]->getPosition(), engine::Vec2(barSize.width / 2, barSize.height / 2));
  const float left = menus[0]->getChildren()[0]->getContentSize().width;
  const float right = menus[1]->getChildren()[0]->getContentSize().width;
  // Each button is centred half its own width in from its edge. On a window 640 wide, buttons 60
  // wide would sit at x = 30 and x = 640 - 30 = 610. The right one is measured from the window's
  // width, not the bar's.
  EXPECT_EQ(menus[0]->getPosition(), engine::Vec2(left / 2, barSize.height / 2));
  EXPECT_EQ(menus[1]->getPosition(), engine::Vec2(w - right / 2, barSize.height / 2));

  driver().tap(centre());  // blocked, and no self-dismiss
  EXPECT_EQ(layer->getParent(), scene_);
  driver().tap(menus[1]->getChildren()[0]);
  EXPECT_EQ(driver().findByClass<QZPopLayer>(), nullptr);
  // The background is the layer's sibling, so its absence shows that the button closed the layer
  // by the route that also removes the picture.
  EXPECT_EQ(driver().findByPicture("ui_bg_kj.jpg"), nullptr);
  EXPECT_EQ(below_->began, 0);

  // Without a title bar the buttons and the icon are left out; without a scene the background
  // sits in the layer, unscaled.
  QZPopLayer* plain = QZPopLayer::create("ui_bg_kj.jpg", nullptr, nullptr, "common/privacy.png", nullptr,
                                         nullptr, nullptr, "common/privacy.png");
  ASSERT_NE(plain, nullptr);
  // This layer is never put on the scene; its layout is complete as soon as create() returns.
  ASSERT_EQ(plain->getChildrenCount(), 1u);
  EXPECT_EQ(plain->getChildren()[0], plain->getBackgroundSprite());
  EXPECT_EQ(plain->getBackgroundSprite()->getPosition(), engine::Vec2(w / 2, h / 2));
  EXPECT_FLOAT_EQ(plain->getBackgroundSprite()->getScale(), 1.0f);
  // With no bar there is no button to close it, so a touch has to.
  EXPECT_TRUE(plain->getIsSelfDismiss());
}

}  // namespace
