// The home-screen shortcut prompt: counting offers, opening on the notification node above the
// scene, closing, the OK path through the Java side and the store, and the pulsing button.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/services/QZAddShortcut.h"
#include "app/services/QZAddShortcutLayer.h"
#include "app/services/QZAddShortcutSprite.h"
#include "app/toolkit/QZPopLayer.h"
#include "engine/host/Application.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/testing/TouchCounter.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"

namespace {

// An offer reaches showDialog directly, through a tap on the button or through an application
// launch or return; it raises a stored count, and the dialog opens at the next frame if the offer
// is forced or the count is a multiple of five. The tests make offers, step that frame, and then
// check the node tree, the Java journal and the store. Reading through a reloaded store shows what
// was flushed, while the live store also holds unflushed values. Accepting sets a stored flag that
// ends counting and opening, and posts a notification that makes live buttons shrink away.
constexpr const char* kCountKey = "UDK_RESUME_APP_NUM";
// Set by accepting or by turnoffShortcut, and left alone by closing. Once set, offers are ignored.
constexpr const char* kAddedKey = "UDK_HAS_ZYPHR_SHORTCUT";
// Poster and observers meet only through this exact text, so a change on one side alone would
// leave the buttons pulsing.
constexpr const char* kHide = "NOTIFICATION_HIDE_ADD_SHORTCURT_MENU";

// Compares complete lines; used for journal entries, posted notifications and sound names alike.
int count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& s : lines) n += s == line ? 1 : 0;
  return n;
}

using engine::test::TouchCounter;

class Game_Shortcut : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // As the launch does: an empty always-on-top node, known to the shared state.
    engine::Node* root = engine::Node::create();
    // The director and the shared state must hold the same node: tests look through the first,
    // while the prompt attaches itself through the second.
    engine::Director::getInstance()->setNotificationNode(root);
    GameSharedService::getGameInstance()->setNotificationRootNode(root);
    engine::Scene* scene = engine::Scene::create();
    below_ = TouchCounter::create();
    scene->addChild(below_);
    driver().runScene(scene);
  }

  QZAddShortcut* shortcut() { return QZAddShortcut::getInstance(); }
  engine::Node* notificationRoot() { return engine::Director::getInstance()->getNotificationNode(); }
  QZAddShortcutLayer* dialog() { return driver().findByClass<QZAddShortcutLayer>(); }
  // Reads the live store, so a count shows up here whether or not it was flushed; a missing key
  // reads as 0.
  int stored() { return driver().store()->getIntegerForKey(kCountKey, 0); }
  int flurry(const std::string& event) {
    return count(driver().java().journal(), "logFlurryEvent(\"" + event + "\")");
  }
  // Offers, then the frame at which an opening would happen.
  void offer(bool force, int times = 1) {
    // All offers of one call fall before the same frame, so they also test what happens when
    // several are pending at once.
    for (int i = 0; i < times; ++i) shortcut()->showDialog(force);
    driver().step();
  }
  // Lets the panel grow to full size so that its buttons can be tapped.
  void settle() { driver().stepSeconds(0.3); }
  QZAddShortcutSprite* addButton(const engine::Vec2& at) {
    QZAddShortcutSprite* button = QZAddShortcutSprite::create();
    button->setPosition(at);
    // Added to the scene itself, not to the touch counter, so the button lies below the prompt as
    // it would in a running game.
    driver().findByClass<TouchCounter>()->getParent()->addChild(button);
    return button;
  }
  engine::Node* buttonItem(QZAddShortcutSprite* button) {
    return driver().find([button](const engine::Node* n) {
      // The item is the button's grandchild, with a menu in between. The parent is checked first
      // because a detached item has none; if nothing matches, the result is null.
      return dynamic_cast<const engine::MenuItem*>(n) != nullptr && n->getParent() != nullptr &&
             n->getParent()->getParent() == button;
    });
  }

  TouchCounter* below_ = nullptr;
};

TEST_F(Game_Shortcut, OpensByItselfOnEveryFifthOfferOnly) {
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    shortcut()->showDialog(false);
    EXPECT_EQ(stored(), n);
    // Never inside the offer: the opening waits for the next frame.
    EXPECT_EQ(dialog(), nullptr);
    driver().step();
    // Offers 5 and 10 open the prompt. Integer division gives the event count so far: 9 / 5 = 1
    // and 12 / 5 = 2.
    const bool opens = n % 5 == 0;
    ASSERT_EQ(dialog() != nullptr, opens);
    EXPECT_EQ(flurry("AutoDisplayZyphrInterstitial"), n / 5);
    if (opens) {
      settle();
      driver().tap(driver().findByPicture("shortcut/ui_gb.png"));
      // No frame is stepped after the tap: closing takes effect at once, unlike opening. It must
      // close, since offers are not counted while it is open.
      EXPECT_EQ(dialog(), nullptr);
    }
  }
  // Durable: each count was flushed.
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey(kCountKey, 0), 12);
  // Closing is not accepting, so the prompt may come back later.
  EXPECT_FALSE(driver().store()->getBoolForKey(kAddedKey, false));
}

TEST_F(Game_Shortcut, TheOfferCountStopsAtTheLargestInt) {
  // The first of three offers reaches 2147483647 and the other two must leave it there, as one
  // more would overflow a signed int. That number is not a multiple of five, so no dialog opens to
  // stop the counting.
  driver().store()->setIntegerForKey(kCountKey, INT_MAX - 1);
  offer(false, 3);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey(kCountKey, 0), INT_MAX);
}

TEST_F(Game_Shortcut, OpensOnTheNotificationNodeEnteredByHandAboveEverything) {
  // A forced offer opens at a count of 1, without waiting for the fifth.
  offer(true);
  QZAddShortcutLayer* layer = dialog();
  ASSERT_NE(layer, nullptr);
  engine::Node* holder = layer->getParent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->getParent(), notificationRoot());
  // The root is not running, so its children are not entered automatically. The holder has to be
  // entered explicitly for the dialog's actions to run.
  EXPECT_FALSE(notificationRoot()->isRunning());
  EXPECT_TRUE(holder->isRunning());
  EXPECT_TRUE(layer->isRunning());
  int nodes = 0;
  holder->walkInDrawOrder([&nodes](engine::Node* n) {
    ++nodes;
    EXPECT_EQ(n->getGlobalZOrder(), FLT_MAX);
  });
  EXPECT_GE(nodes, 7);  // holder, layer, dim, blocker, panel, two menus...
  EXPECT_NE(driver().findByClass<QZUI::QZPopLayer>(), nullptr);

  // Dim and panel grow in over 0.2 s, because the holder was entered.
  engine::Node* panel = driver().findByPicture("shortcut/ui_tkt.png");
  ASSERT_NE(panel, nullptr);
  // Caught on the opening frame, the growth has barely begun; a panel at full size here would mean
  // that it was not animated.
  EXPECT_LT(panel->getScale(), 0.5f);
  settle();
  EXPECT_FLOAT_EQ(panel->getScale(), 1.f);
  // Measured after growth, because the offsets of the buttons below hold only at full scale.
  const engine::Vec2 centre = engine::test::TestDriver::worldCenter(panel);
  EXPECT_NEAR(centre.x, engine::Director::getInstance()->getWinSize().width / 2, 0.01);
  EXPECT_NEAR(centre.y, engine::Director::getInstance()->getWinSize().height / 2, 0.01);
  // Buttons at fixed offsets from the panel's centre.
  const engine::Vec2 close =
      engine::test::TestDriver::worldCenter(driver().findByPicture("shortcut/ui_gb.png"));
  const engine::Vec2 ok =
      engine::test::TestDriver::worldCenter(driver().findByPicture("shortcut/ui_btn_1.png"));
  EXPECT_NEAR(close.x - centre.x, 236, 0.01);
  EXPECT_NEAR(close.y - centre.y, 268, 0.01);
  EXPECT_NEAR(ok.x - centre.x, 0, 0.01);
  EXPECT_NEAR(ok.y - centre.y, -165, 0.01);
}

TEST_F(Game_Shortcut, IsDrawnAboveASceneNodeWithAHighGlobalOrder) {
  engine::LayerColor* red = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255));
  // Far above ordinary orders yet still below FLT_MAX, about 3.4e38, so only the highest possible
  // order can cover it.
  red->setGlobalZOrder(1e30f);
  below_->addChild(red);
  driver().step();
  const engine::Image before = driver().frame();
  ASSERT_GT(before.width(), 0);
  const int cx = before.width() / 2, cy = before.height() / 2;
  // Makes sure the red really fills the picture first; otherwise the checks after opening could
  // pass without the dialog covering anything.
  ASSERT_EQ(before.pixel(cx, cy).r, 255);
  ASSERT_EQ(before.pixel(5, 5).r, 255);

  offer(true);
  settle();
  const engine::Image after = driver().frame();
  // The panel covers the centre; beside it the red shows through the dim (opacity 150 of 255).
  const engine::Color4B middle = after.pixel(cx, cy);
  EXPECT_FALSE(middle.r == 255 && middle.g == 0 && middle.b == 0);
  // A black dim of opacity 150 leaves 255 × (1 - 150 / 255) = 105 of the red; the tolerance of 3
  // absorbs blending and rounding.
  EXPECT_NEAR(after.pixel(5, 5).r, 255 - 150, 3);
}

TEST_F(Game_Shortcut, TouchesBesideThePanelReachNothingAndDoNotClose) {
  offer(true);
  settle();
  // Touches are compared with this starting value, so only those made from here on matter.
  const int began = below_->began;
  driver().tap(engine::Vec2(10, 10));
  driver().tap(engine::Vec2(630, 950));
  EXPECT_EQ(below_->began, began);
  EXPECT_NE(dialog(), nullptr);
  // The panel itself is no button either.
  driver().tap(driver().findByPicture("shortcut/ui_tkt.png"));
  EXPECT_NE(dialog(), nullptr);
  EXPECT_EQ(below_->began, began);

  driver().tap(driver().findByPicture("shortcut/ui_gb.png"));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(notificationRoot()->getChildrenCount(), 0u);
  driver().tap(engine::Vec2(10, 10));
  // With the dialog gone, the same point reaches the scene again, so the blocker left along with
  // it.
  EXPECT_EQ(below_->began, began + 1);
}

TEST_F(Game_Shortcut, NothingCountsWhileOpenAndASecondRequestMakesOneDialog) {
  offer(false, 4);
  EXPECT_EQ(stored(), 4);
  // Two taps before the next frame: both counted, one dialog, no automatic opening logged.
  offer(true, 2);
  EXPECT_EQ(stored(), 6);
  EXPECT_EQ(driver().findAllByClass<QZAddShortcutLayer>().size(), 1u);
  EXPECT_EQ(notificationRoot()->getChildrenCount(), 1u);
  EXPECT_EQ(flurry("AutoDisplayZyphrInterstitial"), 0);

  // Thirteen more offers would pass 10 and 15 if they counted; with the dialog open the count must
  // stay at 6.
  offer(false, 10);
  offer(true, 3);
  EXPECT_EQ(stored(), 6);
  EXPECT_EQ(notificationRoot()->getChildrenCount(), 1u);
  EXPECT_EQ(flurry("AutoDisplayZyphrInterstitial"), 0);
}

TEST_F(Game_Shortcut, OkAddsTheShortcutOnceAndForAll) {
  QZAddShortcutSprite* live = addButton(engine::Vec2(100, 100));
  QZAddShortcutSprite* other = addButton(engine::Vec2(300, 100));
  // The entrance takes 0.9 s, so after 1 s both buttons are at full size and can be seen to
  // shrink.
  driver().stepSeconds(1);
  offer(true);
  settle();
  // Cleared so that the journal can be compared as a whole, which also checks the order and that
  // nothing else was called.
  driver().java().clearJournal();

  driver().tap(driver().findByPicture("shortcut/ui_btn_1.png"));
  EXPECT_EQ(driver().java().journal(),
            (std::vector<std::string>{"logFlurryEvent(\"ClickZyphrOK\")", "addToScreen()"}));
  EXPECT_EQ(count(driver().notificationsPosted(), kHide), 1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(notificationRoot()->getChildrenCount(), 0u);
  // Read from a reloaded store, so the acceptance survives the application being ended right after
  // the tap.
  EXPECT_TRUE(driver().reloadStore()->getBoolForKey(kAddedKey, false));
  EXPECT_TRUE(shortcut()->hasShortcut());
  // No dialog button plays a sound.
  EXPECT_EQ(count(driver().effectsPlayed(), "sub_button.mp3"), 0);

  // Live buttons shrink to nothing in 0.3 s and stop pulsing.
  for (QZAddShortcutSprite* button : {live, other}) {
    engine::Node* item = buttonItem(button);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->getScale(), 0.f);
  }
  driver().stepSeconds(0.3);
  for (QZAddShortcutSprite* button : {live, other}) EXPECT_FLOAT_EQ(buttonItem(button)->getScale(), 0.f);
  // Pulses come every 2.4 s, so 5 s would contain at least two if the old animation were still
  // running.
  driver().stepSeconds(5);
  for (QZAddShortcutSprite* button : {live, other}) {
    EXPECT_FLOAT_EQ(buttonItem(button)->getScale(), 0.f);
    // The buttons are only scaled to nothing; removing them is left to their owner.
    EXPECT_NE(button->getParent(), nullptr);
  }

  // From now on: nothing counts, nothing opens, new buttons are invisible.
  const int counted = stored();
  // Five offers in a row must include a multiple of five, so an automatic opening would have shown
  // itself.
  offer(false, 5);
  offer(true);
  EXPECT_EQ(stored(), counted);
  EXPECT_EQ(dialog(), nullptr);
  // Created after the notification was posted, this button has to learn its state from the stored
  // flag.
  QZAddShortcutSprite* late = addButton(engine::Vec2(200, 300));
  EXPECT_FALSE(buttonItem(late)->isVisible());
}

TEST_F(Game_Shortcut, TheButtonOpensThePromptAtOnceAndCounts) {
  QZAddShortcutSprite* button = addButton(engine::Vec2(120, 200));
  EXPECT_FLOAT_EQ(button->getContentSize().width, 100.f);
  EXPECT_FLOAT_EQ(button->getContentSize().height, 100.f);
  engine::Node* item = buttonItem(button);
  ASSERT_NE(item, nullptr);
  const engine::Vec2 centre = engine::test::TestDriver::worldCenter(item);
  EXPECT_NEAR(centre.x, 120, 0.01);
  EXPECT_NEAR(centre.y, 200, 0.01);

  // Two offers first, so the tap makes the third. As 3 is not a multiple of five, the dialog can
  // open only because the button forces it.
  offer(false, 2);
  // The button starts at scale 0 and has no area to tap until it has grown in.
  driver().stepSeconds(1);
  engine::AudioEngine::getInstance()->clearJournal();
  driver().tap(item);
  EXPECT_EQ(stored(), 3);
  // A tap is logged under its own event, which keeps openings by the player apart from automatic
  // ones.
  EXPECT_EQ(flurry("DisplayZyphrInterstitial"), 1);
  EXPECT_EQ(flurry("AutoDisplayZyphrInterstitial"), 0);
  bool clicked = false;
  for (const engine::AudioCall& c : engine::AudioEngine::getInstance()->journal()) {
    // Other sounds may be in the journal, so only this effect is examined, and the flag shows that
    // it was found at all.
    if (c.op != "playEffect" || c.file != "sub_button.mp3") continue;
    clicked = true;
    EXPECT_FALSE(c.loop);
    EXPECT_FLOAT_EQ(c.pitch, 1.f);
    EXPECT_FLOAT_EQ(c.pan, 0.f);
    EXPECT_FLOAT_EQ(c.value, 1.f);
  }
  EXPECT_TRUE(clicked);
  driver().step();
  ASSERT_NE(dialog(), nullptr);

  // The button below the open prompt cannot be reached.
  settle();
  // The count and the event must both stay put: the dialog takes the touch before the button in
  // the scene can.
  driver().tap(item);
  EXPECT_EQ(stored(), 3);
  EXPECT_EQ(flurry("DisplayZyphrInterstitial"), 1);

  // Closing stores nothing; the button keeps pulsing and the count goes on.
  driver().tap(driver().findByPicture("shortcut/ui_gb.png"));
  EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kAddedKey, false));
  EXPECT_TRUE(item->getNumberOfRunningActions() > 0);
  offer(false);
  EXPECT_EQ(stored(), 4);
}

TEST_F(Game_Shortcut, TheButtonGrowsInAndPulsesEvery2_4Seconds) {
  QZAddShortcutSprite* button = addButton(engine::Vec2(100, 100));
  engine::Node* item = buttonItem(button);
  ASSERT_NE(item, nullptr);
  EXPECT_FLOAT_EQ(item->getScale(), 0.f);
  struct Sample {
    double at;  // seconds after creation
    float scale;
  };
  // The entrance ends at 0.9 s; pulses peak at 2.1 s and 4.5 s and bottom out 0.2 s later.
  double now = 0;
  for (const Sample& s :
       {Sample{0.5, 0.f}, Sample{0.7, 1.1f}, Sample{0.9, 1.f}, Sample{2.0, 1.f}, Sample{2.1, 1.2f},
        Sample{2.3, 0.8f}, Sample{2.4, 1.f}, Sample{4.5, 1.2f}, Sample{4.7, 0.8f}}) {
    SCOPED_TRACE(s.at);
    // stepSeconds moves forward from the present moment, so the difference is passed: from 0.5 to
    // 0.7 it is 0.2 s. Samples must therefore be in rising order.
    driver().stepSeconds(s.at - now);
    now = s.at;
    // The tolerance allows for rounding that adds up over many frames.
    EXPECT_NEAR(item->getScale(), s.scale, 1e-3);
  }
}

TEST_F(Game_Shortcut, AButtonGoneBeforeTheNotificationIsNotCalled) {
  QZAddShortcutSprite* button = addButton(engine::Vec2(100, 100));
  // Nothing else holds the button, so it is freed once the frame drains its last reference.
  button->removeFromParent();
  driver().step();  // drained: the button is gone
  // An observer still registered for the freed button would be called here. The count below only
  // proves that the posting took place.
  engine::NotificationCenter::getInstance()->postNotification(kHide);
  EXPECT_EQ(count(driver().notificationsPosted(), kHide), 1);
}

TEST_F(Game_Shortcut, WithoutANotificationNodeLogsAndStaysClosed) {
  GameSharedService::getGameInstance()->setNotificationRootNode(nullptr);
  offer(true);
  EXPECT_TRUE(driver().logContains("no notification node"));
  // If the failed opening were remembered as open, the next offer would be ignored and never open
  // anything.
  EXPECT_FALSE(shortcut()->isDialogOpen());
  GameSharedService::getGameInstance()->setNotificationRootNode(notificationRoot());
  offer(true);
  EXPECT_NE(dialog(), nullptr);
  // Both offers count, including the one that could not open.
  EXPECT_EQ(stored(), 2);
}

TEST_F(Game_Shortcut, TurningOffStoresWithoutAFlush) {
  shortcut()->turnoffShortcut();
  // The flag works at once in memory, so the forced offer below opens nothing, while the reloaded
  // store shows that it was never written out.
  EXPECT_TRUE(shortcut()->hasShortcut());
  offer(true);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(driver().reloadStore()->getBoolForKey(kAddedKey, false));
}

TEST_F(Game_Shortcut, TheStandAloneSceneHoldsADialogWithoutADelegate) {
  engine::Scene* scene = QZAddShortcutLayer::scene();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  auto* layer = dynamic_cast<QZAddShortcutLayer*>(scene->getChildren()[0]);
  ASSERT_NE(layer, nullptr);
  // Taking the dialog down is the delegate's task, so without one the close button has no effect.
  EXPECT_EQ(layer->getDelegate(), nullptr);
  EXPECT_EQ(layer->getLocalZOrder(), 0);
  engine::Director::getInstance()->replaceScene(scene);
  // The scene change takes effect with this frame; only then can the dialog be found in the
  // running tree and grow.
  driver().step();
  settle();
  driver().tap(driver().findByPicture("shortcut/ui_gb.png"));
  EXPECT_NE(dialog(), nullptr);  // nobody to take it down
}

// Through the application: launches and returns after more than 45 s away are the offers.
class Game_ShortcutLaunches : public engine::test::EngineTest {};

// No scene or notification node is prepared here, because the launch has to set up both by itself.
TEST_F(Game_ShortcutLaunches, TheFifthCountedOfferOpensThePrompt) {
  GameApplication game;
  ASSERT_TRUE(driver().launch(*engine::Application::getInstance()));
  // The launch itself is the first offer.
  EXPECT_EQ(driver().store()->getIntegerForKey(kCountKey, 0), 1);
  struct Trip {
    double away;
    int counted;
  };
  // Only absences longer than 45 s count, so 46 raises the count to 2 while 10 and exactly 45
  // leave it there; 100 and 60 then bring it to 4, one short of opening.
  for (const Trip& t : {Trip{46, 2}, Trip{10, 2}, Trip{45, 2}, Trip{100, 3}, Trip{60, 4}}) {
    SCOPED_TRACE(t.away);
    driver().enterBackground();
    driver().advanceClock(t.away);
    driver().enterForeground();
    driver().step();
    EXPECT_EQ(driver().store()->getIntegerForKey(kCountKey, 0), t.counted);
    EXPECT_EQ(driver().findByClass<QZAddShortcutLayer>(), nullptr);
  }
  driver().enterBackground();
  driver().advanceClock(50);
  driver().enterForeground();
  driver().step();
  EXPECT_EQ(driver().store()->getIntegerForKey(kCountKey, 0), 5);
  QZAddShortcutLayer* layer = driver().findByClass<QZAddShortcutLayer>();
  ASSERT_NE(layer, nullptr);
  // The same nesting as with a direct offer: the dialog in a holder, the holder on the
  // notification node that the launch created.
  EXPECT_EQ(layer->getParent()->getParent(), engine::Director::getInstance()->getNotificationNode());
  EXPECT_EQ(count(driver().java().journal(), "logFlurryEvent(\"AutoDisplayZyphrInterstitial\")"), 1);
  EXPECT_EQ(QZAddShortcut::getInstance()->offerCount(), 5);
}

}  // namespace
