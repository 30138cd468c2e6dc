// The result scene: the body handed over from a treatment, the background by scene id, the ads
// and confetti on their frames, sharing a screenshot (also when the save fails) and done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/base/QZBgLayer.h"
#include "app/services/QZAddShortcutSprite.h"
#include "app/services/QZZyphrSprite.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Counters.h"
#include "engine/host/Application.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/ZOL_HallScene.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;

// Posted by hand where a test wants the share button back without sending the app to the
// background. The text must equal the name the result scene observes; with any other text the
// button would stay disabled in the failed-save test.
const char* const kShareEnable = "NOTIFICATION_SHAREBUTTON_ENABLE";

// A treatment-like scene: a layer holding a body with two pictures on it, everything moving.
struct Treatment {
  engine::Scene* scene = nullptr;
  Node* body = nullptr;
  engine::Sprite* mark = nullptr;  // a child of the body
  int ticks = 0;                   // runs of a timer on the mark
};

class Flow_Result : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameApplication::installRoutes();  // the backgrounds come from the level switch
  }

  // Builds the scene, makes it the running one and lets ten frames pass, so the body and the mark
  // are in motion when a test hands the body on. Position, scale and z order differ from those of
  // a fresh node, so a hand-over that reset one of them would show.
  Treatment runTreatment() {
    Treatment t;
    t.scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    t.scene->addChild(layer);
    t.body = Node::create();
    t.body->setContentSize(engine::Size(300, 400));
    t.body->setAnchorPoint(Vec2(0.5f, 0.5f));
    t.body->setPosition(330, 420);
    t.body->setScale(0.8f);
    layer->addChild(t.body, 2);
    t.mark = engine::Sprite::create("ui_gy.png");
    t.mark->setPosition(40, 60);
    t.body->addChild(t.mark);
    // The z order of -1 puts this second picture behind the body. It gives the child list a second
    // entry, so a lost or reordered child can be noticed later.
    t.body->addChild(engine::Sprite::create("ui_gy.png"), -1);
    // At 60 frames a second, ten frames carry the body about 5 points to the right; the mark turns
    // about 15 degrees in the same time.
    t.body->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, Vec2(30, 0))));
    t.mark->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
    int* ticks = &t.ticks;
    t.mark->schedule([ticks](float) { ++*ticks; }, "tick");
    driver().runScene(t.scene);
    driver().step(10);
    return t;
  }

  // Stores the finished level and makes the running scene the result scene around the body.
  ZOL_DisplayScene* openResult(int sceneId, Node* body, Node* extra = nullptr) {
    // The id is stored before scene() is called, because that call takes no id: the background is
    // picked from the stored value while the scene is built.
    GameSharedService::getGameInstance()->setSceneId(sceneId);
    engine::Scene* result = ZOL_DisplayScene::scene(body, nullptr, extra);
    EXPECT_NE(result, nullptr);
    // The fatal ASSERT macros need a function that returns void, so this helper notes the failure
    // and returns null. Callers therefore check the result with ASSERT_NE before using it.
    if (result == nullptr) return nullptr;
    // With no scene running there is nothing to replace. Otherwise replaceScene() is followed by
    // one step, so the swap is done before the tree is searched for the display layer.
    if (engine::Director::getInstance()->getRunningScene() == nullptr)
      driver().runScene(result);
    else {
      engine::Director::getInstance()->replaceScene(result);
      driver().step();
    }
    return driver().findByClass<ZOL_DisplayScene>();
  }

  // A missing or broken file is not reported here. Callers check image.empty() first, before they
  // read a size or a pixel.
  engine::Image readPng(const std::string& path) {
    engine::Image image;
    image.decode(engine::FileUtils::getInstance()->getDataFromFile(path));
    return image;
  }

  // The picture's pixel under a design point (rows run from the top; factor pixels per point).
  static engine::Color4B pixelAt(const engine::Image& image, Vec2 p, float factor) {
    // Design points count upwards and picture rows downwards, so y is flipped. In a picture 480
    // rows high at factor 0.5, the point (80, 880) becomes x = 40 and y = 480 - 1 - 440 = 39. The
    // point must lie inside the window: p.y = 960 would give row -1.
    const int x = static_cast<int>(p.x * factor);
    const int y = image.height() - 1 - static_cast<int>(p.y * factor);
    return image.pixel(x, y);
  }

  // The recorded calls add up during a test, so a second share is seen as a size of two, not as a
  // new list of one.
  std::vector<engine::JavaCall> shareCalls() { return driver().java().callsTo("showNativeShareUI"); }

  bool hallIsRunning() { return driver().findByClass<ZOL_HallScene>() != nullptr; }
};

// The rows run in one session: the first opens its scene directly, the later ones replace the
// scene of the row before. A background left over from an earlier row would therefore be found as
// well.
TEST_F(Flow_Result, TheBackgroundIsTheFinishedTreatmentsAndNoneForAnUnknownId) {
  struct Case {
    int sceneId;
    const char* picture;  // null: no background layer at all
  };
  // The number in the picture's name is not simply the id: ids 1 and 2 have each other's numbers,
  // and id 4 uses a name with a suffix. The ids 0, 7 and -3 lie on both sides of the valid range 1
  // to 6.
  const std::vector<Case> cases = {{1, "ui_bg_2.jpg"},   {2, "ui_bg_1.jpg"}, {3, "ui_bg_3.jpg"},
                                   {4, "ui_bg_4_2.jpg"}, {5, "ui_bg_5.jpg"}, {6, "ui_bg_6.jpg"},
                                   {0, nullptr},         {7, nullptr},       {-3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sceneId);
    ZOL_DisplayScene* result = openResult(c.sceneId, nullptr);
    ASSERT_NE(result, nullptr);
    const std::vector<QZBgLayer*> backgrounds = driver().findAllByClass<QZBgLayer>();
    // An unknown id must still give a working result scene. Just the background is missing, the
    // getter returns null and the log names the id.
    if (c.picture == nullptr) {
      EXPECT_TRUE(backgrounds.empty());
      EXPECT_EQ(result->getBackgroundLayer(), nullptr);
      EXPECT_TRUE(driver().logContains("no background for scene id " + std::to_string(c.sceneId)));
      continue;
    }
    // Exactly one layer: none would make the index below invalid, and two would mean the previous
    // row's scene is still alive.
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(result->getBackgroundLayer(), backgrounds[0]);
    Node* picture = driver().findByPicture(c.picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), backgrounds[0]);
    // Directly in the scene, drawn under the display layer that holds the body.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_EQ(backgrounds[0]->getParent(), scene);
    const std::vector<Node*>& order = scene->getChildren();
    // Gives the position in the scene's child list. A smaller position is drawn earlier and so
    // lies underneath.
    const auto at = [&order](const Node* n) {
      return std::find(order.begin(), order.end(), n) - order.begin();
    };
    EXPECT_LT(at(backgrounds[0]), at(result->getDisplayLayer()));
  }
}

// Records where the body and its mark are in world coordinates, hands them over and compares after
// two more seconds. World positions are used because the parents change, so equal local positions
// alone would prove nothing.
TEST_F(Flow_Result, TheBodyIsShownUnchangedWhereItWasAndNothingOnItMovesAnyMore) {
  Treatment t = runTreatment();
  const Vec2 bodyAt = TestDriver::worldPosition(t.body);
  const Vec2 markAt = TestDriver::worldPosition(t.mark);
  const float markRotation = t.mark->getRotation();
  // A copy, not a reference, so the comparison at the end also catches a child that was removed,
  // added or put in another order on the body.
  const std::vector<Node*> children = t.body->getChildren();
  ASSERT_EQ(children.size(), 2u);
  ASSERT_GT(t.ticks, 0);

  // The extra node starts as a child of the treatment scene, like the body's layer. The result
  // scene has to take it from that parent, and it has to survive when the old scene is replaced.
  Node* extra = Node::create();
  extra->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, Vec2(0, 50))));
  t.scene->addChild(extra);

  ZOL_DisplayScene* result = openResult(1, t.body, extra);
  ASSERT_NE(result, nullptr);
  // Both nodes end up under the same display node, the body at z order 1 and the extra at 5, so
  // the extra is drawn over the body.
  EXPECT_EQ(t.body->getParent(), result->getDisplayNode());
  EXPECT_EQ(t.body->getLocalZOrder(), 1);
  EXPECT_EQ(extra->getParent(), result->getDisplayNode());
  EXPECT_EQ(extra->getLocalZOrder(), 5);

  const int ticksAtMove = t.ticks;
  const Vec2 extraAt = extra->getPosition();
  // Long enough for a surviving action to be obvious: in two seconds the body would move 60
  // points, the extra 100, and the mark would turn by 180 degrees.
  driver().stepSeconds(2);
  EXPECT_EQ(t.body->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(t.mark->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(extra->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(t.ticks, ticksAtMove);
  EXPECT_EQ(extra->getPosition(), extraAt);

  const Vec2 bodyNow = TestDriver::worldPosition(t.body);
  const Vec2 markNow = TestDriver::worldPosition(t.mark);
  // A small tolerance is needed because the world position is now computed through other parents,
  // which may round the floats differently.
  EXPECT_NEAR(bodyNow.x, bodyAt.x, 1e-3);
  EXPECT_NEAR(bodyNow.y, bodyAt.y, 1e-3);
  EXPECT_NEAR(markNow.x, markAt.x, 1e-3);
  EXPECT_NEAR(markNow.y, markAt.y, 1e-3);
  EXPECT_FLOAT_EQ(t.body->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(t.mark->getRotation(), markRotation);
  EXPECT_EQ(t.body->getChildren(), children);
}

TEST_F(Flow_Result, AdsAndConfettiComeOnTheirFrames) {
  // Emptied before the scene is built, so the comparison below can demand the complete list of
  // calls in their order.
  driver().java().clearJournal();
  ZOL_DisplayScene* result = openResult(2, nullptr);  // built and run: the scene's first frame
  ASSERT_NE(result, nullptr);
  // Banner off, then the sticky unit, both while the scene is built.
  EXPECT_EQ(driver().java().journal(),
            (std::vector<std::string>{"showAD(false)", "showMCAdStickee(true, 2)"}));

  // Confetti 1 s (60 frames) after the scene started, the interstitial 1.2 s (72 frames) after.
  // Counted from the frame the scene ran first: 60 frames, then 72.
  driver().step(59);
  // One frame before the confetti is due. This check and the next pin the start to the 60th frame;
  // a check after a longer wait would also accept a burst that came too early.
  EXPECT_EQ(driver().findByClass<engine::ParticleSystem>(), nullptr);
  driver().step(1);
  engine::ParticleSystem* confetti = driver().findByClass<engine::ParticleSystem>();
  ASSERT_NE(confetti, nullptr);
  EXPECT_EQ(confetti->getParent(), result->getDisplayLayer());
  EXPECT_EQ(confetti->getLocalZOrder(), 10);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // In the 640 x 960 window this is the point (320, 384).
  EXPECT_EQ(TestDriver::worldPosition(confetti), Vec2(win.width * 0.5f, win.height * 0.4f));

  // 60 frames have passed; eleven more make 71, one short of the interstitial's 72nd frame.
  driver().step(11);
  EXPECT_EQ(driver().java().callCount("showADInterstritial"), 0);
  driver().step(1);
  EXPECT_EQ(driver().java().callCount("showADInterstritial"), 1);

  // The burst ends and takes itself away; the interstitial was asked for once.
  driver().stepSeconds(5);
  EXPECT_EQ(driver().findByClass<engine::ParticleSystem>(), nullptr);
  EXPECT_EQ(driver().java().callCount("showADInterstritial"), 1);
  EXPECT_EQ(driver().java().callCount("showMCAdStickee"), 1);
}

TEST_F(Flow_Result, PortalAndShortcutButtonsStandBelowEachOtherAtTheTopRight) {
  Treatment t = runTreatment();
  ZOL_DisplayScene* result = openResult(2, t.body);
  ASSERT_NE(result, nullptr);
  auto* portal = driver().findByClass<QZZyphrSprite>();
  auto* shortcut = driver().findByClass<QZAddShortcutSprite>();
  ASSERT_NE(portal, nullptr);
  ASSERT_NE(shortcut, nullptr);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // In a 640 x 960 window the portal stands at (560, 880) and the shortcut at (560, 740), 140
  // points lower.
  EXPECT_EQ(portal->getPosition(), Vec2(win.width - 80, win.height - 80));
  EXPECT_EQ(shortcut->getPosition(), Vec2(win.width - 80, win.height - 220));
  EXPECT_EQ(portal->getParent(), shortcut->getParent());
  // The share button's parent is its menu and the menu's parent is the layer, so the two sprites
  // are siblings of the menu.
  EXPECT_EQ(portal->getParent(), result->getShareButton()->getParent()->getParent());
}

TEST_F(Flow_Result, ShareSavesTheScreenOnceAndOpensTheSheetWithItsPath) {
  // The game's own content scale: the picture has half a pixel per point.
  engine::Director::getInstance()->setContentScaleFactor(0.5f);
  Treatment t = runTreatment();
  ZOL_DisplayScene* result = openResult(3, t.body);
  ASSERT_NE(result, nullptr);
  engine::MenuItemImage* share = result->getShareButton();
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(TestDriver::pictureOf(share->getNormalImage()), "common/ui_share_1.png");
  EXPECT_EQ(TestDriver::pictureOf(share->getSelectedImage()), "common/ui_share_2.png");
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  EXPECT_EQ(TestDriver::worldPosition(share), Vec2(80, win.height - 80));

  // The first tap must disable the button at once, within the same frame. Otherwise the second tap
  // would start another save and another sheet.
  driver().tap(share);
  EXPECT_FALSE(share->isEnabled());
  driver().tap(share);  // hits a disabled button
  // The picture is not ready when the tap returns; the save and the call to the share sheet are
  // given a few frames.
  driver().step(3);

  const std::vector<engine::JavaCall> calls = shareCalls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string path = driver().writablePath() + "screen.png";
  EXPECT_EQ(calls[0].toString(), "showNativeShareUI(\"\", \"" + path + "\")");
  std::vector<std::string> effects = driver().effectsPlayed();
  // Counted instead of comparing the whole list, so other sounds do not matter. The tap on the
  // disabled button must not add a second click.
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "sub_button.mp3"), 1);

  const engine::Image image = readPng(path);
  ASSERT_FALSE(image.empty());
  // For a 640 x 960 window the picture is 320 x 480. A size with a half pixel is expected to be
  // rounded, not cut off.
  EXPECT_EQ(image.width(), static_cast<int>(std::lround(win.width * 0.5f)));
  EXPECT_EQ(image.height(), static_cast<int>(std::lround(win.height * 0.5f)));
  // The background covers the window, so every corner is opaque.
  for (Vec2 corner :
       {Vec2(1, 1), Vec2(win.width - 1, 1), Vec2(1, win.height - 1), Vec2(win.width - 1, win.height - 1)})
    EXPECT_EQ(pixelAt(image, corner, 0.5f).a, 255) << corner.x << "," << corner.y;
  EXPECT_FALSE(share->isEnabled());  // until the app comes back from the sheet
}

// Id 0 has no background, so whatever is not drawn keeps alpha 0 in the picture. With a background
// those pixels would be opaque in any case, and a button caught in the screenshot could not be
// told from it by alpha.
TEST_F(Flow_Result, TheScreenshotHoldsTheBodyButNoButtonsAndNoLayerForAnUnknownId) {
  Treatment t = runTreatment();
  ZOL_DisplayScene* result = openResult(0, t.body);
  ASSERT_NE(result, nullptr);
  // The points are read before the tap, while the layout is the one the player sees. Centres are
  // used because a pixel near the edge of a picture may be transparent.
  const Vec2 shareAt = TestDriver::worldCenter(result->getShareButton());
  const Vec2 doneAt = TestDriver::worldCenter(result->getDoneButton());
  const Vec2 markAt = TestDriver::worldCenter(t.mark);
  driver().tap(result->getShareButton());
  driver().step(3);
  ASSERT_EQ(shareCalls().size(), 1u);

  const engine::Image image = readPng(driver().writablePath() + "screen.png");
  ASSERT_FALSE(image.empty());
  const float factor = engine::Director::getInstance()->getContentScaleFactor();
  EXPECT_EQ(pixelAt(image, shareAt, factor).a, 0);
  EXPECT_EQ(pixelAt(image, doneAt, factor).a, 0);
  EXPECT_EQ(pixelAt(image, Vec2(5, 5), factor).a, 0);  // no background
  EXPECT_GT(pixelAt(image, markAt, factor).a, 0);      // the body
}

// Takes the real way through the application's background and foreground handling instead of
// posting the notification by hand. That is why a GameApplication is made and launched first.
TEST_F(Flow_Result, AReturnFromTheBackgroundEnablesShareAgain) {
  GameApplication game;
  ASSERT_TRUE(driver().launch(*engine::Application::getInstance()));
  ZOL_DisplayScene* result = openResult(4, nullptr);
  ASSERT_NE(result, nullptr);
  engine::MenuItemImage* share = result->getShareButton();

  // Two rounds show that enabling works more than once. The calls add up, so the expected number
  // equals the round.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    driver().tap(share);
    driver().step(3);
    EXPECT_EQ(shareCalls().size(), static_cast<std::size_t>(round));
    EXPECT_FALSE(share->isEnabled());
    driver().enterBackground();
    driver().enterForeground();
    driver().step();
    EXPECT_TRUE(share->isEnabled());
  }
}

TEST_F(Flow_Result, AFailedSaveOpensNoSheetAndLeavesShareDisabled) {
  ZOL_DisplayScene* result = openResult(5, nullptr);
  ASSERT_NE(result, nullptr);
  engine::MenuItemImage* share = result->getShareButton();
  // A plain file where the writable directory should be.
  const std::string blocked = driver().writablePath() + "blocked";
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("x", blocked));
  const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
  // No file can be created below a plain file, whatever rights the user has, so the save is
  // certain to fail.
  engine::FileUtils::getInstance()->setWritablePath(blocked);

  driver().tap(share);
  driver().step(3);
  // Without a saved picture no sheet may open, as its path would lead nowhere. The failure does
  // not switch the button on again; that is left to the notification.
  EXPECT_TRUE(shareCalls().empty());
  EXPECT_TRUE(driver().logContains("screen.png was not saved"));
  EXPECT_FALSE(share->isEnabled());

  // Once the app is back and the directory works again, sharing works.
  engine::FileUtils::getInstance()->setWritablePath(writable);
  engine::NotificationCenter::getInstance()->postNotification(kShareEnable);
  EXPECT_TRUE(share->isEnabled());
  driver().tap(share);
  driver().step(3);
  EXPECT_EQ(shareCalls().size(), 1u);
}

TEST_F(Flow_Result, DoneOpensOneHallAndHidesTheStickyUnit) {
  ZOL_DisplayScene* result = openResult(6, nullptr);
  ASSERT_NE(result, nullptr);
  engine::MenuItemImage* done = result->getDoneButton();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(TestDriver::pictureOf(done->getNormalImage()), "common/ui_done.png");
  EXPECT_EQ(TestDriver::pictureOf(done->getSelectedImage()), "common/ui_done_1.png");
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // The height follows the button's own picture: one 100 points high would stand at y = 70.
  EXPECT_EQ(TestDriver::worldPosition(done), Vec2(win.width * 0.5f, 0.7f * done->getContentSize().height));
  // The set-up has already made Java calls. Emptying both journals lets the checks below demand
  // exactly what the Done button causes.
  driver().java().clearJournal();
  engine::AudioEngine::getInstance()->clearJournal();

  // Leaving the scene may free the button, so the test holds its own reference over both presses
  // and the check. It gives it back before the frames run, so that the button can go with its
  // scene.
  done->retain();
  done->activate();
  done->activate();  // a second press in the same frame
  EXPECT_FALSE(done->isEnabled());
  done->release();
  driver().step(2);

  EXPECT_TRUE(hallIsRunning());
  EXPECT_EQ(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  // A depth of one means the hall replaced the result scene. A pushed hall, or a second one from
  // the second press, would leave a deeper stack.
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 1u);
  EXPECT_EQ(driver().java().journal(),
            (std::vector<std::string>{"logFlurryEvent(\"ZOL_HallScene\")", "showMCAdStickee(false, 2)"}));
  EXPECT_EQ(driver().effectsPlayed(), std::vector<std::string>{"main_button.mp3"});
  // The gone scene no longer observes the return from the background.
  engine::NotificationCenter::getInstance()->postNotification(kShareEnable);
  // Longer than the 1.2 s after which a result scene asks for the interstitial. A timer that
  // outlived its scene would raise the count to one.
  driver().stepSeconds(2);
  EXPECT_EQ(driver().java().callCount("showADInterstritial"), 0);
}

TEST_F(Flow_Result, ALayerSetUpButNeverPlacedAndTheTwinklingStarsCleanUp) {
  // create() alone: what the set-up made goes with the layer.
  const long before = engine::counters().liveNodes;
  ASSERT_NE(ZOL_DisplayScene::create(), nullptr);
  // The layer has no parent to keep it, so it is released with this frame, and its children must
  // go too for the count to match.
  driver().step();
  EXPECT_EQ(engine::counters().liveNodes, before);

  ZOL_DisplayScene* result = openResult(1, nullptr);
  ASSERT_NE(result, nullptr);
  result->showStarAnimation();
  for (int second = 0; second < 6; ++second) {
    driver().stepSeconds(1);
    // No body was handed over, so the pictures found are the stars alone; a treatment's body would
    // bring two more of the same picture. The number is checked each second because stars that are
    // replaced must neither pile up nor run out.
    EXPECT_EQ(driver().findAllByPicture("ui_gy.png").size(), 5u);
  }
}

}  // namespace
