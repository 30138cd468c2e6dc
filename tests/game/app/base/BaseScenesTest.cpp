// The back key, the base scene's buttons, gCurIAP and the background layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/QZBgLayer.h"
#include "app/base/QZIAPScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"

namespace {

// A main-game scene layer as the treatments build one: its own state, an entry count.
class ProbeScene : public QZIAPScene {
 public:
  // The layer belongs to the autorelease pool, so a test that steps a frame must first add it to a
  // scene or retain it.
  static ProbeScene* create() {
    return engine::createAutoreleased<ProbeScene>([](ProbeScene* s) { return s->init(); });
  }
  // Runs again when a scene pushed on top is popped, which is how a test tells a return to the
  // same layer from a rebuilt one.
  void onEnter() override {
    QZIAPScene::onEnter();
    ++entries;
  }
  int entries = 0;
  int progress = 0;  // stands for the scene's own play state
};

// Counts over the whole journal, so tests take a number beforehand and compare the difference.
int stopAllCount() {
  int n = 0;
  for (const engine::AudioCall& c : engine::AudioEngine::getInstance()->journal())
    n += c.op == "stopAllEffects";
  return n;
}

class Game_BaseScenes : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Routes must be in place before a gift press, which expects the catalogue page to be pushed.
    GameApplication::installRoutes();
  }

  // A running scene holding one probe layer.
  ProbeScene* runProbe() {
    engine::Scene* scene = engine::Scene::create();
    ProbeScene* probe = ProbeScene::create();
    scene->addChild(probe);
    driver().runScene(scene);
    return probe;
  }
};

TEST_F(Game_BaseScenes, BackKeyAsksTheJavaSideToConfirmTheExitAndChangesNothingElse) {
  ProbeScene* probe = runProbe();
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  // Drops whatever building the scene recorded, because the next check compares the entire
  // journal.
  driver().java().clearJournal();

  driver().key(engine::KeyCode::Back);
  EXPECT_EQ(driver().java().journal(), (std::vector<std::string>{"showExitConfirmDlg()"}));
  // Gives a scene change that was only queued by the key time to show before the checks.
  driver().step(5);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 1u);
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
  EXPECT_EQ(probe->getParent(), running);

  for (engine::KeyCode other : {engine::KeyCode::Menu, engine::KeyCode::Enter, engine::KeyCode::Space}) {
    driver().key(other);
  }
  // The journal has not been cleared since the Back press, so a count of 1 means the other keys
  // added nothing.
  EXPECT_EQ(driver().java().callCount("showExitConfirmDlg"), 1);
}

TEST_F(Game_BaseScenes, BackKeyWithoutAJavaSideDoesNothing) {
  // Takes the method away before the key is pressed, so the press finds nothing to call.
  driver().java().setPresent("showExitConfirmDlg", false);
  runProbe();
  driver().key(engine::KeyCode::Back);
  EXPECT_EQ(driver().java().callCount("showExitConfirmDlg"), 0);
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 1u);
}

TEST_F(Game_BaseScenes, GiftButtonPulsesFromATenthInA2_4sCycle) {
  ProbeScene* probe = runProbe();
  engine::MenuItemImage* gift = probe->addMiniGameButton(probe);
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(driver().pictureOf(gift->getNormalImage()), "common/ui_gift.png");
  // Read before any frame has run, so this is the starting scale.
  EXPECT_FLOAT_EQ(gift->getScale(), 0.1f);
  // Its own menu at the layer's origin.
  ASSERT_NE(gift->getParent(), nullptr);
  EXPECT_EQ(gift->getParent()->getParent(), probe);
  EXPECT_EQ(gift->getParent()->getPosition(), engine::Vec2(0, 0));

  // Frames are counted from the moment the button was added. At 60 frames a second the 144-frame
  // cycle lasts 2.4 s: 150 is 144 + 6 and repeats the peak of frame 6, while 100 lies in the rest
  // between 24 and 144.
  struct Sample {
    int frame;
    float scale;
  };
  // 6 frames per 0.1 s; the cycle repeats after 144 frames.
  const std::vector<Sample> samples = {{6, 1.2f},   {12, 1.0f},  {18, 0.8f},  {24, 1.0f},  {100, 1.0f},
                                       {144, 1.0f}, {150, 1.2f}, {162, 0.8f}, {288, 1.0f}, {294, 1.2f}};
  int at = 0;
  for (const Sample& s : samples) {
    // Samples hold absolute frames, so only the difference is stepped: from 24 to 100 that is 76
    // frames.
    driver().step(s.frame - at);
    at = s.frame;
    EXPECT_NEAR(gift->getScale(), s.scale, 1e-4) << "frame " << s.frame;
  }
  // Halfway up the first grow: from 0.1 towards 1.2.
  ProbeScene* second = runProbe();
  engine::MenuItemImage* other = second->addMiniGameButton(second);
  driver().step(3);
  // Three of the six growing frames: 0.1 + (1.2 - 0.1) * 3 / 6 = 0.65.
  EXPECT_NEAR(other->getScale(), 0.65f, 1e-4);
}

TEST_F(Game_BaseScenes, AddingTheGiftButtonStopsTheSoundEffectsButTheBatteryDoesNot) {
  ProbeScene* probe = runProbe();
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->playEffect("shower.mp3", true);
  // Taken before the battery is added, so that the same number serves both checks: unchanged after
  // the battery, one higher after the gift.
  const int stops = stopAllCount();
  engine::MenuItemImage* battery = probe->addBatteryButton(probe);
  ASSERT_NE(battery, nullptr);
  EXPECT_FLOAT_EQ(battery->getScale(), 0.1f);
  EXPECT_EQ(stopAllCount(), stops);
  ASSERT_NE(probe->addMiniGameButton(probe), nullptr);
  EXPECT_EQ(stopAllCount(), stops + 1);
  EXPECT_EQ(audio->journal().back().op, "stopAllEffects");
}

TEST_F(Game_BaseScenes, GiftPressStopsEffectsPushesTheCatalogueAndThePopReentersTheScene) {
  ProbeScene* probe = runProbe();
  engine::MenuItemImage* gift = probe->addMiniGameButton(probe);
  ASSERT_NE(gift, nullptr);
  // 30 frames, past the 24 of the first pulse, so the button rests at full scale when tapped
  // instead of at a tenth of it.
  driver().stepSeconds(0.5);
  probe->progress = 7;
  engine::Scene* below = engine::Director::getInstance()->getRunningScene();
  const int entries = probe->entries;
  engine::AudioEngine::getInstance()->playEffect("shower.mp3", true);
  // Counted after the button was added, since adding it stops the effects as well; the one extra
  // stop below is then the press alone.
  const int stops = stopAllCount();

  driver().tap(gift);
  EXPECT_EQ(stopAllCount(), stops + 1);
  engine::Director* director = engine::Director::getInstance();
  EXPECT_EQ(director->getSceneStackDepth(), 2u);
  EXPECT_NE(director->getRunningScene(), below);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  EXPECT_EQ(probe->progress, 7);

  director->popScene();
  // The frame lets the pop take effect before the running scene is checked.
  driver().step();
  EXPECT_EQ(director->getRunningScene(), below);
  // One more entry on the same object, with progress still 7, shows that the scene was kept below
  // the catalogue and not built anew.
  EXPECT_EQ(probe->entries, entries + 1);
  EXPECT_EQ(gCurIAP, probe);
  EXPECT_EQ(probe->progress, 7);
}

TEST_F(Game_BaseScenes, GiftPressWithoutAnInstalledCatalogueLogsAndPushesNothing) {
  // Must follow SetUp, which installs the routes, and come before the tap that needs the factory.
  QZIAPScene::setCatalogueFactory(nullptr);
  ProbeScene* probe = runProbe();
  engine::MenuItemImage* gift = probe->addMiniGameButton(probe);
  ASSERT_NE(gift, nullptr);
  driver().stepSeconds(0.5);
  engine::Scene* below = engine::Director::getInstance()->getRunningScene();

  driver().tap(gift);
  driver().step(2);
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 1u);
  EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), below);
  EXPECT_TRUE(driver().logContains("the mini-game catalogue could not be built"));
}

TEST_F(Game_BaseScenes, BatteryAndPrivacyButtonsAskTheJavaSide) {
  ProbeScene* probe = runProbe();
  engine::MenuItemImage* battery = probe->addBatteryButton(probe);
  engine::MenuItemImage* privacy = probe->addPrivacyPolicyButton(probe);
  ASSERT_NE(battery, nullptr);
  ASSERT_NE(privacy, nullptr);
  // The privacy button neither shrinks nor pulses.
  driver().step(6);
  // At frame 6 a pulsing button would stand at 1.2, so this frame tells the two kinds apart.
  EXPECT_FLOAT_EQ(privacy->getScale(), 1.0f);
  EXPECT_EQ(driver().pictureOf(privacy->getNormalImage()), "common/privacy.png");
  EXPECT_EQ(driver().pictureOf(battery->getNormalImage()), "ui_battery_icon.png");
  // Apart, so that the two taps cannot hit the same place.
  battery->setPosition(200, 300);
  privacy->setPosition(400, 700);
  driver().java().clearJournal();
  driver().tap(battery);
  driver().tap(privacy);
  // The journal keeps the order of the taps, battery first.
  EXPECT_EQ(driver().java().journal(),
            (std::vector<std::string>{"showChargingBoostAlert()", "showPrivacyPolicy()"}));
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 1u);
}

TEST_F(Game_BaseScenes, CurIAPFollowsTheLastSceneSetUpAndIsClearedOnlyByItsOwn) {
  // Autoreleased layers die when the pool drains at the end of a step.
  ProbeScene* first = ProbeScene::create();
  EXPECT_EQ(gCurIAP, first);
  ProbeScene* second = ProbeScene::create();
  // Keeps the second layer alive through the step, while the first has only the pool's reference
  // and dies there. Its death must leave gCurIAP alone, because that already points to the second.
  second->retain();
  EXPECT_EQ(gCurIAP, second);
  driver().step();  // the first one goes
  EXPECT_EQ(gCurIAP, second);

  ProbeScene* third = ProbeScene::create();
  third->retain();
  // Creating the third layer made it current; this call hands the place back to the second without
  // building anything.
  second->setCurrentIAPScene();
  EXPECT_EQ(gCurIAP, second);
  // The pool let go of the second layer in the step above, so this drops the last reference and
  // destroys it. gCurIAP becomes null and does not fall back to the third, which is still alive.
  second->release();
  EXPECT_EQ(gCurIAP, nullptr);
  third->release();
  EXPECT_EQ(gCurIAP, nullptr);
}

// The picture must cover the window on both axes, so the larger of the two ratios wins. For 400 x
// 400 they are 640 / 400 = 1.6 and 960 / 400 = 2.4, giving 2.4; for 1280 x 960 they are 0.5 and
// 1.0, giving 1.0. An empty picture gives 1.0.
TEST_F(Game_BaseScenes, BackgroundFillScaleIsTheLargerRatio) {
  QZBgLayer* layer = QZBgLayer::layerWithFile("ui_bg_kj.jpg");
  ASSERT_NE(layer, nullptr);
  struct Case {
    engine::Size picture;
    float scale;
  };
  // On the 640 x 960 window.
  for (const Case& c : {Case{{640, 960}, 1.0f}, Case{{320, 480}, 2.0f}, Case{{400, 400}, 2.4f},
                        Case{{1280, 960}, 1.0f}, Case{{640, 480}, 2.0f}, Case{{0, 0}, 1.0f}}) {
    SCOPED_TRACE(c.picture.width);
    EXPECT_FLOAT_EQ(layer->calculateFillScaleTimes(c.picture), c.scale);
  }
}

TEST_F(Game_BaseScenes, BackgroundIsCentredAndCoversTheWindow) {
  engine::Scene* scene = engine::Scene::create();
  QZBgLayer* layer = QZBgLayer::layerWithFile("ui_bg_kj.jpg");
  ASSERT_NE(layer, nullptr);
  scene->addChild(layer);
  driver().runScene(scene);
  // The cast relies on the node showing this picture being the layer's sprite; the parent check
  // below supports that.
  auto* sprite = static_cast<engine::Sprite*>(driver().findByPicture("ui_bg_kj.jpg"));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getParent(), layer);
  EXPECT_EQ(layer->getBackgroundTexture(), sprite->getTexture());
  EXPECT_EQ(driver().worldCenter(sprite), engine::Vec2(320, 480));
  const engine::Rect box = sprite->getBoundingBox();
  // Inequalities, because a picture of other proportions than the window may hang over its edges
  // and still cover it.
  EXPECT_LE(box.getMinX(), 0.f);
  EXPECT_LE(box.getMinY(), 0.f);
  EXPECT_GE(box.getMaxX(), 640.f);
  EXPECT_GE(box.getMaxY(), 960.f);

  // A new picture keeps the place and the scale.
  const float scale = sprite->getScale();
  // The picture changes inside the existing sprite, so the pointer found earlier stays good for
  // the checks that follow.
  layer->setBackground("common/privacy.png");
  EXPECT_EQ(driver().pictureOf(sprite), "common/privacy.png");
  EXPECT_FLOAT_EQ(sprite->getScale(), scale);
  EXPECT_EQ(sprite->getPosition(), engine::Vec2(320, 480));
}

TEST_F(Game_BaseScenes, AMissingBackgroundGivesAnEmptyLayerAndALogLine) {
  QZBgLayer* layer = QZBgLayer::layerWithFile("no_such_background.jpg");
  // A missing file still yields a layer, so a caller has to look at the texture, not the layer, to
  // learn that there is no picture.
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getBackgroundTexture(), nullptr);
  EXPECT_TRUE(driver().logContains("no_such_background.jpg"));
  layer->setBackground("ui_bg_kj.jpg");  // nothing to swap
  EXPECT_EQ(layer->getBackgroundTexture(), nullptr);
  // A null file name is accepted too and gives the same empty layer.
  EXPECT_EQ(QZBgLayer::layerWithFile(nullptr)->getBackgroundTexture(), nullptr);
}

}  // namespace
