// Layers: placement and size, the touch, key and accelerometer switches and their listeners,
// and the colour layer's fill.
#include <string>
#include <vector>

#include "WidgetsFixture.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/services/Device.h"
#include "engine/widgets/Layer.h"

using namespace engine;
using widgets_test::Engine_Widgets;

namespace {

// Writes every handler call into a trace; claims touches when `claims` says so.
class TraceLayer : public Layer {
 public:
  static TraceLayer* create() {
    return createAutoreleased<TraceLayer>([](TraceLayer* t) { return t->init(); });
  }
  // The return value decides whether the dispatcher keeps sending this touch here: with `claims`
  // false the trace stops at "began 0;" and no ended follows.
  bool onTouchBegan(Touch* t, Event*) override {
    trace += "began " + std::to_string(t->getID()) + ";";
    return claims;
  }
  void onTouchMoved(Touch*, Event*) override { trace += "moved;"; }
  void onTouchEnded(Touch*, Event*) override { trace += "ended;"; }
  void onTouchCancelled(Touch*, Event*) override { trace += "cancelled;"; }
  void onTouchesBegan(const std::vector<Touch*>& t, Event*) override {
    trace += "all began " + std::to_string(t.size()) + ";";
  }
  void onTouchesEnded(const std::vector<Touch*>& t, Event*) override {
    trace += "all ended " + std::to_string(t.size()) + ";";
  }
  void keyBackClicked() override { trace += "back;"; }
  void keyMenuClicked() override { trace += "menu;"; }
  void onKeyPressed(KeyCode k, Event*) override {
    trace += "down " + std::to_string(static_cast<int>(k)) + ";";
  }
  void onKeyReleased(KeyCode k, Event*) override {
    trace += "up " + std::to_string(static_cast<int>(k)) + ";";
  }
  void didAccelerate(Acceleration* a) override {
    trace += "acc " + std::to_string(static_cast<int>(a->x)) + ";";
  }
  std::string trace;
  bool claims = true;
};

std::size_t listeners() { return Director::getInstance()->getEventDispatcher()->listenerCount(); }

// The event is queued and then one loop of a sixtieth of a second is run to deliver it. A press
// and a release therefore arrive in separate frames, in call order.
void key(KeyCode k, bool pressed) {
  Director::getInstance()->getEventDispatcher()->queueKey(k, pressed);
  Director::getInstance()->mainLoop(1.0 / 60);
}

}  // namespace

// The anchor stays at the middle while the position places the local origin, so local (0, 0) lands
// on (10, 20) and the centre (320, 480) on (330, 500). Halving the scale must leave that centre
// where it was.
TEST_F(Engine_Widgets, LayerPlacesItsCornerAndHasTheWindowsSize) {
  Layer* layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getWinSize());
  EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
  layer->setPosition(10, 20);
  EXPECT_TRUE(layer->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(10, 20), 1e-4f));
  // Scale still turns about the centre.
  layer->setScale(0.5f);
  EXPECT_TRUE(layer->convertToWorldSpace(Vec2(320, 480)).fuzzyEquals(Vec2(330, 500), 1e-4f));
}

TEST_F(Engine_Widgets, TouchSwitchMakesOneListenerAndRemovesOnlyThatOne) {
  Scene* scene = runScene();
  TraceLayer* layer = TraceLayer::create();
  scene->addChild(layer);
  // A listener the test itself attaches to the same layer. Switching touch off must take away the
  // layer's own listener and leave this one registered, which dropping everything attached to the
  // node would not do.
  auto* own = EventListenerKeyboard::create();
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(own, layer);
  std::size_t base = listeners();

  layer->setTouchEnabled(true);
  // The repeat must change nothing: the count is base + 1 afterwards, not base + 2.
  layer->setTouchEnabled(true);
  EXPECT_EQ(listeners(), base + 1);
  EXPECT_TRUE(layer->isTouchEnabled());
  ASSERT_NE(layer->getTouchListener(), nullptr);
  EXPECT_EQ(layer->getTouchListener()->getType(), EventListener::Type::TouchOneByOne);
  EXPECT_TRUE(static_cast<EventListenerTouchOneByOne*>(layer->getTouchListener())->isSwallowTouches());
  EXPECT_EQ(layer->getTouchListener()->getSceneGraphNode(), layer);

  touch(Phase::Began, Vec2(10, 10), 3);
  touch(Phase::Moved, Vec2(20, 10), 3);
  touch(Phase::Ended, Vec2(20, 10), 3);
  EXPECT_EQ(layer->trace, "began 3;moved;ended;");

  layer->setTouchEnabled(false);
  EXPECT_EQ(listeners(), base);
  EXPECT_TRUE(own->isRegistered());
  layer->trace.clear();
  tap(Vec2(10, 10));
  EXPECT_EQ(layer->trace, "");
}

TEST_F(Engine_Widgets, TouchSwitchSwallowsUnlessToldNot) {
  struct Case {
    const char* name;
    bool swallows, claims;
    // How many began calls reach the listener under the layer. It is 0 when the touch is both
    // claimed and swallowed; lacking either, the touch goes on.
    int belowSees;
  };
  const Case cases[] = {
      {"claimed and swallowed", true, true, 0},
      {"claimed, not swallowed", false, true, 1},
      {"not claimed", true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = runScene();
    Node* below = Node::create();
    scene->addChild(below);
    int belowSees = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&belowSees](Touch*, Event*) {
      ++belowSees;
      return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, below);
    TraceLayer* layer = TraceLayer::create();
    layer->claims = c.claims;
    scene->addChild(layer);  // drawn last, asked first
    layer->setTouchEnabled(true);
    // The listener already exists at this point, so the setting has to reach it: in the second
    // case a listener still swallowing would leave belowSees at 0 instead of 1.
    layer->setSwallowsTouches(c.swallows);
    tap(Vec2(100, 100));
    EXPECT_EQ(layer->trace, c.claims ? "began 0;ended;" : "began 0;");
    EXPECT_EQ(belowSees, c.belowSees);
    Director::reset();
    Director::getInstance()->setRenderer(&renderer_);
  }
}

TEST_F(Engine_Widgets, TouchSwitchInAllAtOnceMode) {
  Scene* scene = runScene();
  TraceLayer* layer = TraceLayer::create();
  scene->addChild(layer);
  layer->setTouchEnabled(true);
  // Taken with the one-by-one listener in place, so an equal count after the mode change means the
  // old listener went as the new one came.
  std::size_t count = listeners();
  layer->setTouchMode(TouchMode::AllAtOnce);  // replaces the listener
  EXPECT_EQ(listeners(), count);
  EXPECT_EQ(layer->getTouchListener()->getType(), EventListener::Type::TouchAllAtOnce);
  tap(Vec2(50, 50));
  EXPECT_EQ(layer->trace, "all began 1;all ended 1;");
}

TEST_F(Engine_Widgets, CleanupDropsTheSwitchListenersAndTheyCanBeSwitchedOnAgain) {
  Scene* scene = runScene();
  TraceLayer* layer = TraceLayer::create();
  scene->addChild(layer);
  layer->setTouchEnabled(true);
  layer->setKeypadEnabled(true);
  // The two switches just turned on account for one listener each; subtracting them gives the
  // count without this layer's switches.
  std::size_t base = listeners() - 2;
  // Removal drops the parent's hold on the layer, and the test goes on using it. This reference
  // bridges the gap and is released after addChild has taken over.
  layer->retain();
  layer->removeFromParentAndCleanup(true);
  EXPECT_EQ(listeners(), base);
  // The flags must fall with the listeners. As a repeated setTouchEnabled(true) changes nothing, a
  // flag left at true would keep the later call from making a new listener.
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_FALSE(layer->isKeypadEnabled());
  scene->addChild(layer);
  layer->release();
  layer->setTouchEnabled(true);
  EXPECT_EQ(listeners(), base + 1);
  tap(Vec2(10, 10));
  EXPECT_EQ(layer->trace, "began 0;ended;");
}

TEST_F(Engine_Widgets, KeypadAndKeyboardSwitches) {
  Scene* scene = runScene();
  TraceLayer* layer = TraceLayer::create();
  scene->addChild(layer);
  layer->setKeypadEnabled(true);
  key(KeyCode::Back, true);
  EXPECT_EQ(layer->trace, "");  // the keypad reports on release
  key(KeyCode::Back, false);
  key(KeyCode::Menu, true);
  key(KeyCode::Menu, false);
  key(KeyCode::Space, false);
  EXPECT_EQ(layer->trace, "back;menu;");

  layer->trace.clear();
  layer->setKeypadEnabled(false);
  layer->setKeyboardEnabled(true);
  key(KeyCode::Escape, true);
  key(KeyCode::Escape, false);
  // The keyboard switch reports both press and release. The 6 is the integer value of
  // KeyCode::Escape, so renumbering that enum changes this text.
  EXPECT_EQ(layer->trace, "down 6;up 6;");
}

TEST_F(Engine_Widgets, AccelerometerSwitchTurnsTheDeviceOnAndDelivers) {
  // The accelerometer state is static in Device and not part of the director, so it is cleared
  // before the test and again at its end to keep tests apart.
  Device::reset();
  Scene* scene = runScene();
  TraceLayer* layer = TraceLayer::create();
  scene->addChild(layer);
  layer->setAccelerometerEnabled(true);
  layer->setAccelerometerInterval(0.1);
  EXPECT_TRUE(Device::isAccelerometerEnabled());
  EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.1f);
  Acceleration a;
  a.x = 2;
  Director::getInstance()->getEventDispatcher()->queueAcceleration(a);
  frame();
  EXPECT_EQ(layer->trace, "acc 2;");
  layer->setAccelerometerEnabled(false);
  EXPECT_FALSE(Device::isAccelerometerEnabled());
  // The trace is not cleared, so an unchanged "acc 2;" means that this second reading was not
  // delivered.
  Director::getInstance()->getEventDispatcher()->queueAcceleration(a);
  frame();
  EXPECT_EQ(layer->trace, "acc 2;");
  Device::reset();
}

TEST_F(Engine_Widgets, ColourLayerFillsItsSizeAndKeepsItsOpacityToItself) {
  Scene* scene = runScene();
  LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 100), 200, 50);
  Node* child = Node::create();
  layer->addChild(child);
  scene->addChild(layer);
  layer->setPosition(5, 6);
  // The fourth component of the Color4B becomes the opacity and the other three the colour. The
  // child keeps 255 and white because the layer passes neither on.
  EXPECT_EQ(layer->getOpacity(), 100);
  EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  EXPECT_EQ(child->getDisplayedColor(), Color3B::white());

  layer->changeWidth(300);
  frame();
  ASSERT_EQ(renderer_.quads.size(), 1u);
  const Quad& q = renderer_.quads[0];
  EXPECT_EQ(q.texture, nullptr);
  EXPECT_EQ(q.size, Size(300, 50));
  EXPECT_EQ(q.color, Color4B(10, 20, 30, 100));
  EXPECT_TRUE(q.transform.apply(Vec2(0, 0)).fuzzyEquals(Vec2(5, 6), 1e-4f));

  LayerColor* plain = LayerColor::create(Color4B(1, 2, 3, 255));
  EXPECT_EQ(plain->getContentSize(), Director::getInstance()->getWinSize());
}
