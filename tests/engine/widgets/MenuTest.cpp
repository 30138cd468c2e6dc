// Menus: which touches they claim, selection while the finger moves, activation (also when it
// tears the menu down), cascading look, alignment, and the item kinds' states.
#include <string>
#include <vector>

#include "WidgetsFixture.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"

using namespace engine;
using widgets_test::Engine_Widgets;

namespace {

// An item that writes what happens to it into a shared trace.
class TraceItem : public MenuItem {
 public:
  // The callback is stored in the item it points to, so the raw pointer is valid whenever the item
  // calls it. The string behind `trace` belongs to the caller and must outlive the item's last
  // event. A sender other than the item shows up in the trace as " (wrong sender)".
  static TraceItem* create(const std::string& name, std::string* trace, Size size = Size(100, 50)) {
    auto* item = createAutoreleased<TraceItem>([](TraceItem* t) { return t->init(); });
    item->name = name;
    item->trace = trace;
    item->setContentSize(size);
    item->setCallback([item](Ref* sender) {
      *item->trace += "act " + item->name + (sender == item ? "" : " (wrong sender)") + ";";
    });
    return item;
  }
  void selected() override {
    MenuItem::selected();
    *trace += "sel " + name + ";";
  }
  void unselected() override {
    MenuItem::unselected();
    *trace += "unsel " + name + ";";
  }
  std::string name;
  std::string* trace = nullptr;
};

// Records the touches that reach it, without claiming them.
class BelowProbe {
 public:
  // The handler captures this probe by address, so the probe must neither move nor go away while
  // touches can still be sent. Returning false leaves the touch unclaimed, so a later phase of it
  // is not counted.
  explicit BelowProbe(Node* owner) {
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event*) {
      ++began;
      return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, owner);
  }
  int began = 0;
};

// Two items side by side in a menu at the window's centre (320, 480): A over x 220..320, B over
// 320..420, both over y 455..505.
struct TwoItems {
  std::string trace;
  Menu* menu = nullptr;
  TraceItem* a = nullptr;
  TraceItem* b = nullptr;
  Node* under = nullptr;  // drawn before the menu, so asked after it
  static constexpr float kAx = 270, kBx = 370, kY = 480;

  // Hands the address of `trace` to both items, so the struct has to stay in place after this
  // call. The order of the addChild calls matters: `under` goes in before the menu and is
  // therefore asked after it. Item positions are relative to the menu's origin at the window's
  // centre.
  void build(Node* scene) {
    under = Node::create();
    scene->addChild(under);
    a = TraceItem::create("A", &trace);
    b = TraceItem::create("B", &trace);
    a->setPosition(-50, 0);
    b->setPosition(50, 0);
    menu = Menu::create(a, b, nullptr);
    scene->addChild(menu);
  }
};

}  // namespace

TEST_F(Engine_Widgets, MenuSelectsMovesActivatesAndCancels) {
  struct Step {
    Phase phase;
    Vec2 at;
  };
  // The moved-within case uses onA + (20, 10) = (290, 490), still inside A's 220..320 by 455..505,
  // while (100, 100) lies outside both items.
  const Vec2 onA(TwoItems::kAx, TwoItems::kY), onB(TwoItems::kBx, TwoItems::kY), off(100, 100);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* trace;
  };
  // In the traces that end in activation, unselected comes before the callback: "unsel A;act A;".
  // The item has thus left its selected state by the time client code runs.
  const Case cases[] = {
      {"tap activates the item with itself as sender",
       {{Phase::Began, onA}, {Phase::Ended, onA}},
       "sel A;unsel A;act A;"},
      {"moving within the item keeps it",
       {{Phase::Began, onA}, {Phase::Moved, onA + Vec2(20, 10)}, {Phase::Ended, onA + Vec2(20, 10)}},
       "sel A;unsel A;act A;"},
      {"moving onto another item selects it and release activates that one",
       {{Phase::Began, onA}, {Phase::Moved, onB}, {Phase::Ended, onB}},
       "sel A;unsel A;sel B;unsel B;act B;"},
      {"moving off every item and releasing activates nothing",
       {{Phase::Began, onA}, {Phase::Moved, off}, {Phase::Ended, off}},
       "sel A;unsel A;"},
      {"coming back before release activates again",
       {{Phase::Began, onA}, {Phase::Moved, off}, {Phase::Moved, onA}, {Phase::Ended, onA}},
       "sel A;unsel A;sel A;unsel A;act A;"},
      {"cancel unselects without activating",
       {{Phase::Began, onB}, {Phase::Cancelled, onB}},
       "sel B;unsel B;"},
      {"a touch that begins off the items is not claimed, even if it moves onto one",
       {{Phase::Began, off}, {Phase::Moved, onA}, {Phase::Ended, onA}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = runScene();
    TwoItems items;
    items.build(scene);
    for (const Step& s : c.steps) touch(s.phase, s.at);
    EXPECT_EQ(items.trace, c.trace);
    // Whatever way a sequence ends, by release, cancel or a refused start, no selection and no
    // tracked touch may be left, or the next touch would start from stale state.
    EXPECT_FALSE(items.a->isSelected());
    EXPECT_FALSE(items.b->isSelected());
    EXPECT_FALSE(items.menu->isTrackingTouch());
    Director::reset();
    Director::getInstance()->setRenderer(&renderer_);
  }
}

TEST_F(Engine_Widgets, MenuClaimsOnlyWhenItAndItsAncestorsAreShownAndEnabled) {
  struct Case {
    const char* name;
    void (*prepare)(TwoItems&, Node* holder);
    bool claims;
  };
  const Case cases[] = {
      {"all shown and enabled", [](TwoItems&, Node*) {}, true},
      {"menu hidden", [](TwoItems& t, Node*) { t.menu->setVisible(false); }, false},
      {"an ancestor hidden", [](TwoItems&, Node* holder) { holder->setVisible(false); }, false},
      {"menu disabled", [](TwoItems& t, Node*) { t.menu->setEnabled(false); }, false},
      {"item disabled", [](TwoItems& t, Node*) { t.a->setEnabled(false); }, false},
      {"item hidden", [](TwoItems& t, Node*) { t.a->setVisible(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene* scene = runScene();
    Node* holder = Node::create();
    scene->addChild(holder);
    TwoItems items;
    // Both the menu and `under` sit in holder. In the hidden-ancestor case the probe is still
    // expected to see the touch, so the dispatcher does not skip hidden nodes; the menu has to
    // check the ancestors' visibility itself.
    items.build(holder);
    BelowProbe below(items.under);
    c.prepare(items, holder);
    tap(Vec2(TwoItems::kAx, TwoItems::kY));
    EXPECT_EQ(items.trace.find("act A") != std::string::npos, c.claims);
    // A claimed touch is swallowed; one the menu leaves goes on to the listener below.
    EXPECT_EQ(below.began, c.claims ? 0 : 1);
    Director::reset();
    Director::getInstance()->setRenderer(&renderer_);
  }
}

TEST_F(Engine_Widgets, MenuHitTestFollowsTheItemsScaleAndRotation) {
  Scene* scene = runScene();
  std::string trace;
  // At the window's centre: a 100x20 item, twice as tall and turned a quarter.
  TraceItem* item = TraceItem::create("I", &trace, Size(100, 20));
  Menu* menu = Menu::create(item, nullptr);
  scene->addChild(menu);
  item->setScaleY(2);
  item->setRotation(90);  // now 40 wide and 100 tall about (320, 480)
  // The item covers x 300..340 and y 430..530. (338, 480) is 18 from the centre and needs the
  // doubled height, as half of 20 is just 10; (320, 525) needs the quarter turn. (370, 480) is at
  // the edge of the box before turning, and (320, 535) lies 5 past the end.
  const struct {
    Vec2 at;
    bool hits;
  } probes[] = {{{320, 525}, true}, {{338, 480}, true}, {{370, 480}, false}, {{320, 535}, false}};
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << p.at.x << "," << p.at.y);
    trace.clear();
    tap(p.at);
    EXPECT_EQ(trace == "sel I;unsel I;act I;", p.hits) << trace;
  }
}

TEST_F(Engine_Widgets, MenuItemScaledToNothingIsNeverHit) {
  Scene* scene = runScene();
  std::string trace;
  TraceItem* item = TraceItem::create("I", &trace, Size(100, 50));
  Menu* menu = Menu::create(item, nullptr);
  Node* holder = Node::create();
  holder->addChild(menu);
  scene->addChild(holder);
  // Scale 0 on the item itself or on an ancestor leaves a transform with no inverse, so a world
  // point has no matching local point. Taking the world point unchanged would put (10, 10) inside
  // the 100 x 50 item and hit it falsely.
  for (Node* shrunk : {static_cast<Node*>(item), holder}) {
    shrunk->setScale(0);
    // Where the item would stand, and where world points would fall if taken as its own.
    for (Vec2 at : {Vec2(320, 480), Vec2(10, 10)}) {
      trace.clear();
      tap(at);
      EXPECT_EQ(trace, "");
    }
    shrunk->setScale(1);
  }
  trace.clear();
  // Shows that the item can be hit at scale 1; without this the empty traces above could also come
  // from a menu that was never reached.
  tap(Vec2(320, 480));
  EXPECT_EQ(trace, "sel I;unsel I;act I;");
}

TEST_F(Engine_Widgets, MenuTopmostItemWinsWhereItemsOverlap) {
  Scene* scene = runScene();
  std::string trace;
  TraceItem* low = TraceItem::create("low", &trace);
  TraceItem* high = TraceItem::create("high", &trace);
  // high is added first, so by order of adding low would be on top. Both stand at the menu's
  // origin and overlap fully, which leaves the z order of 1 to decide.
  Menu* menu = Menu::create(high, low, nullptr);
  high->setLocalZOrder(1);
  scene->addChild(menu);
  tap(Vec2(320, 480));
  EXPECT_EQ(trace, "sel high;unsel high;act high;");
}

namespace {

// A layer holding a menu whose item removes the layer from the scene and replaces the scene.
// What it observes goes to counters outside it, since it dies right after the call.
struct TearDownLog {
  int presses = 0;
  int aliveAfterRemoval = 0;
  int destroyed = 0;
};

class TearDownLayer : public Layer {
 public:
  static TearDownLayer* create(TearDownLog* log) {
    auto* l = createAutoreleased<TearDownLayer>([](TearDownLayer* t) { return t->init(); });
    l->log_ = log;
    return l;
  }
  ~TearDownLayer() override { ++log_->destroyed; }
  void onPress(Ref* sender) {
    ++log_->presses;
    removeFromParentAndCleanup(true);
    Director::getInstance()->replaceScene(Scene::create());
    // Members are still readable: the menu keeps this layer alive through the call.
    if (getParent() == nullptr && log_->destroyed == 0) ++log_->aliveAfterRemoval;
  }

 private:
  TearDownLog* log_ = nullptr;
};

}  // namespace

TEST_F(Engine_Widgets, MenuCallbackMayRemoveItsMenusParentAndReplaceTheScene) {
  // Both call-back forms: a member function of the layer, and a callable capturing the layer.
  for (bool useSelector : {true, false}) {
    SCOPED_TRACE(useSelector ? "target and selector" : "callable");
    Scene* first = runScene();
    TearDownLog log;
    TearDownLayer* layer = TearDownLayer::create(&log);
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(100, 100));
    if (useSelector) {
      item->setTarget(layer, menuSelector(&TearDownLayer::onPress));
    } else {
      // The lambda holds a raw pointer and adds no reference to the layer, so this form also
      // depends on the menu to keep the layer alive during the call.
      item->setCallback([layer](Ref* sender) { layer->onPress(sender); });
    }
    layer->addChild(Menu::create(item, nullptr));
    first->addChild(layer);
    frame();  // only the tree holds the layer now
    // Keeps the address of the old scene from being reused; otherwise the new scene could be
    // allocated there and the comparison below would fail by chance.
    first->retain();
    tap(Vec2(320, 480));
    EXPECT_EQ(log.presses, 1);
    EXPECT_EQ(log.aliveAfterRemoval, 1);
    EXPECT_EQ(log.destroyed, 1);  // gone once the call returned
    EXPECT_NE(Director::getInstance()->getRunningScene(), first);
    first->release();
    tap(Vec2(320, 480));
    EXPECT_EQ(log.presses, 1);
    Director::reset();
    Director::getInstance()->setRenderer(&renderer_);
  }
}

TEST_F(Engine_Widgets, MenuCallbackRemovingTheMenuItselfLeavesNoSelection) {
  Scene* scene = runScene();
  MenuItem* item = MenuItem::create();
  item->setContentSize(Size(100, 100));
  Menu* menu = Menu::create(item, nullptr);
  scene->addChild(menu);
  int calls = 0;
  // The menu is taken away while its own touch handling is still on the stack, together with the
  // item whose callback is running. Both have to last until the call returns.
  item->setCallback([&calls, menu](Ref*) {
    ++calls;
    menu->removeFromParentAndCleanup(true);
  });
  tap(Vec2(320, 480));
  frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // A further tap finds nothing (the menu and its listener are gone).
  tap(Vec2(320, 480));
  EXPECT_EQ(calls, 1);
}

TEST_F(Engine_Widgets, OpacityAndColourCascadeInMenusOnly) {
  Scene* scene = runScene();
  Node* picture = Node::create();
  picture->setContentSize(Size(40, 40));
  MenuItemSprite* item = MenuItemSprite::create(picture, nullptr);
  Menu* menu = Menu::create(item, nullptr);
  scene->addChild(menu);
  menu->setOpacity(128);
  menu->setColor(Color3B(255, 0, 0));
  EXPECT_EQ(item->getDisplayedOpacity(), 128);
  EXPECT_EQ(picture->getDisplayedOpacity(), 128);  // through the item, which cascades too
  EXPECT_EQ(picture->getDisplayedColor(), Color3B(255, 0, 0));
  // The two values multiply: 128 x 128 / 255 is about 64.25, which gives 64. The menu's share
  // stays in force when the item sets its own.
  item->setOpacity(128);
  EXPECT_EQ(picture->getDisplayedOpacity(), 64);

  // A plain node and a layer do not pass theirs on.
  for (Node* parent : {Node::create(), static_cast<Node*>(Layer::create())}) {
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
  }
}

TEST_F(Engine_Widgets, MenuAlignsItemsCentredOnItsOriginWithPadding) {
  // Sizes 100x20, 60x40 scaled by 0.5, 80x30: scaled heights 20, 20, 30 and widths 100, 30, 80.
  auto build = [](Menu*& menu, std::vector<MenuItem*>& items) {
    items.clear();
    const Size sizes[] = {{100, 20}, {60, 40}, {80, 30}};
    for (const Size& s : sizes) {
      MenuItem* item = MenuItem::create();
      item->setContentSize(s);
      items.push_back(item);
    }
    // Halves the 60 x 40 item after its content size is set, so alignment that ignored scale would
    // reserve 40 instead of 20 for it.
    items[1]->setScale(0.5f);
    menu = Menu::createWithArray(items);
  };
  Menu* menu = nullptr;
  std::vector<MenuItem*> items;

  build(menu, items);
  menu->alignItemsVerticallyWithPadding(10);  // column of 20 + 10 + 20 + 10 + 30 = 90
  // The column runs down from 90 / 2 = 45. The first centre is 45 - 10 = 35; the second item
  // starts at 45 - 20 - 10 = 15, so its centre is 5; the third starts at -15 and has its centre at
  // -30.
  const Vec2 column[] = {{0, 35}, {0, 5}, {0, -30}};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(items[i]->getPosition().fuzzyEquals(column[i], 1e-4f)) << i;

  menu->alignItemsHorizontallyWithPadding(10);  // row of 100 + 10 + 30 + 10 + 80 = 230
  // The row starts at -230 / 2 = -115, giving centres -115 + 50 = -65, then -5 + 15 = 10, then 35
  // + 40 = 75.
  const Vec2 row[] = {{-65, 0}, {10, 0}, {75, 0}};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(items[i]->getPosition().fuzzyEquals(row[i], 1e-4f)) << i;

  menu->alignItemsVertically();  // default padding 5
  // With padding 5 the column is 80 high, so the first centre is 40 - 10 = 30. Its x returns to 0
  // from the row's -65, so aligning sets both coordinates.
  EXPECT_TRUE(items[0]->getPosition().fuzzyEquals(Vec2(0, 30), 1e-4f));
}

TEST_F(Engine_Widgets, MenuSitsAtTheWindowCentreAndPlacesItsCorner) {
  Menu* menu = Menu::create();
  Size win = Director::getInstance()->getWinSize();
  EXPECT_EQ(menu->getPosition(), Vec2(win.width / 2, win.height / 2));
  EXPECT_EQ(menu->getContentSize(), win);
  menu->setPosition(Vec2(0, 0));
  // The size is the window's, yet position (0, 0) puts local (0, 0) at the world's origin: the
  // position places the corner and not the anchor point.
  EXPECT_EQ(menu->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
}

TEST_F(Engine_Widgets, MenuItemSpriteShowsThePictureOfItsState) {
  struct Case {
    const char* name;
    bool withSelected, withDisabled, enabled, selected;
    int shown;  // 0 normal, 1 selected, 2 disabled
  };
  const Case cases[] = {
      {"normal", true, true, true, false, 0},
      {"selected", true, true, true, true, 1},
      {"selected without a selected picture", false, true, true, true, 0},
      {"disabled", true, true, false, false, 2},
      {"disabled without a disabled picture", true, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* pictures[3];
    for (int i = 0; i < 3; ++i) {
      pictures[i] = Node::create();
      // Widths are 30, 40 and 50, so the final size check of 30 can be met by the normal picture
      // alone, whichever picture is showing.
      pictures[i]->setContentSize(Size(30.0f + 10 * i, 20));
    }
    MenuItemSprite* item = MenuItemSprite::create(pictures[0], c.withSelected ? pictures[1] : nullptr,
                                                  c.withDisabled ? pictures[2] : nullptr);
    item->setEnabled(c.enabled);
    if (c.selected) item->selected();
    for (int i = 0; i < 3; ++i) {
      // A picture that was not handed to the item has no parent, and the item does not control its
      // visibility, so it is left out of the check.
      if (pictures[i]->getParent() == nullptr) continue;
      EXPECT_EQ(pictures[i]->isVisible(), i == c.shown) << i;
    }
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
  }
}

TEST_F(Engine_Widgets, DisabledItemShowsItsDisabledPictureAndIsNotActivated) {
  writeFile("placeholders.txt", "btn.png 80x40\nbtn_on.png 80x40\nbtn_off.png 80x40\n");
  Scene* scene = runScene();
  int calls = 0;
  MenuItemImage* item =
      MenuItemImage::create("btn.png", "btn_on.png", "btn_off.png", [&calls](Ref*) { ++calls; });
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getContentSize(), Size(80, 40));
  scene->addChild(Menu::create(item, nullptr));
  item->setEnabled(false);
  EXPECT_TRUE(item->getDisabledImage()->isVisible());
  EXPECT_FALSE(item->getNormalImage()->isVisible());
  tap(Vec2(320, 480));
  item->activate();
  EXPECT_EQ(calls, 0);
  item->setEnabled(true);
  EXPECT_TRUE(item->getNormalImage()->isVisible());
  tap(Vec2(320, 480));
  EXPECT_EQ(calls, 1);
}

TEST_F(Engine_Widgets, MenuItemImageNeedsItsNormalPicture) {
  writeFile("placeholders.txt", "btn.png 80x40\n");
  // A missing normal picture makes create return null even though the selected one exists; the
  // other way round, the item is made and has no selected image.
  EXPECT_EQ(MenuItemImage::create("absent.png", "btn.png"), nullptr);
  MenuItemImage* item = MenuItemImage::create("btn.png", "absent_too.png");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getSelectedImage(), nullptr);
  auto* normal = dynamic_cast<Sprite*>(item->getNormalImage());
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->getTexture()->getKey(), "btn.png");
}

TEST_F(Engine_Widgets, MenuItemToggleAdvancesBeforeCallingBack) {
  Scene* scene = runScene();
  MenuItem* states[3];
  for (MenuItem*& s : states) {
    s = MenuItem::create();
    s->setContentSize(Size(60, 60));
  }
  // The odd size lets the later check show that the toggle takes its content size from the state
  // it shows.
  states[2]->setContentSize(Size(90, 30));
  std::vector<unsigned> seen;
  MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
      [&seen](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
      states[0], states[1], states[2], nullptr);
  scene->addChild(Menu::create(toggle, nullptr));
  EXPECT_EQ(toggle->getSelectedItem(), states[0]);
  // The index moves on before the callback reads it, so from 0 three taps record 1, 2 and then 0
  // after wrapping.
  for (int i = 0; i < 3; ++i) tap(Vec2(320, 480));
  EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0}));
  toggle->setSelectedIndex(2);
  EXPECT_EQ(toggle->getSelectedItem(), states[2]);
  EXPECT_EQ(toggle->getContentSize(), Size(90, 30));
  EXPECT_EQ(states[2]->getParent(), toggle);
  EXPECT_EQ(states[0]->getParent(), nullptr);
  toggle->setSelectedIndex(3);  // refused
  EXPECT_EQ(toggle->getSelectedIndex(), 2u);
  EXPECT_EQ(logCount("MenuItemToggle"), 1);
}

TEST_F(Engine_Widgets, MenuItemLabelTakesItsDisabledColourAndBack) {
  Label* label = Label::createWithSystemFont("Play", "Arial", 20);
  // Set before the item is made; the item has to remember this colour to bring it back when
  // enabled, after the disabled colour has overwritten it on the label.
  label->setColor(Color3B(10, 20, 30));
  MenuItemLabel* item = MenuItemLabel::create(label);
  EXPECT_EQ(item->getContentSize(), label->getContentSize());
  item->setDisabledColor(Color3B(1, 2, 3));
  item->setEnabled(false);
  EXPECT_EQ(label->getColor(), Color3B(1, 2, 3));
  item->setEnabled(true);
  EXPECT_EQ(label->getColor(), Color3B(10, 20, 30));

  float before = item->getContentSize().width;
  item->setString("Play again");
  EXPECT_GT(item->getContentSize().width, before);
  MenuItemFont* font = MenuItemFont::create("Quit");
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->getContentSize().width, 0);
  EXPECT_EQ(font->getString(), "Quit");
}
