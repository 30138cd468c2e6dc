// The title scene as the application runs it: its layers and corner buttons, the logo and start
// button entrances, the music switch, the mini-game catalogue, the Java-side buttons and start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "app/base/QZIAPScene.h"
#include "app/config/CustomCBImageDownload.h"
#include "app/services/QZAddShortcutSprite.h"
#include "app/services/QZMoreAppsSprite.h"
#include "app/services/QZZyphrSprite.h"
#include "engine/base/Counters.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_StartScene.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"

namespace {

using engine::Vec2;
using engine::test::TestDriver;

// The tests start the real application, drive it through taps and frame steps, and read results
// from the node tree, the Java journal and the audio journal. Each test calls launch() first,
// since the title and its buttons exist only after it. Journals are cleared just before the action
// under test, so that entries left by the launch don't count. Entrances run on frame time, so a
// test that taps the start button steps a second first.
class Flow_Title : public engine::test::EngineTest {
 protected:
  // Launches the game as a host would; the title is then the running scene.
  ZOL_StartScene* launch() {
    // The launch reaches the application through Application::getInstance(), so the object is
    // built first and held in the fixture, where it outlives this call.
    game_ = std::make_unique<GameApplication>();
    EXPECT_TRUE(driver().launch(*engine::Application::getInstance()));
    // A failed launch is only recorded by the EXPECT above, so callers check the returned title
    // for null before using it.
    return driver().findByClass<ZOL_StartScene>();
  }

  // A fresh title as the client choice's back button makes it.
  ZOL_StartScene* replaceWithNewTitle() {
    // The search waits for one frame, so that the replacement has been carried out and the title
    // found is the new one.
    engine::Director::getInstance()->replaceScene(ZOL_StartScene::scene());
    driver().step();
    return driver().findByClass<ZOL_StartScene>();
  }

  // An ASSERT can't be used in a function that returns a value, so a missing picture is recorded
  // here and null is still returned. Callers check before they dereference.
  engine::Node* button(const char* picture) {
    engine::Node* node = driver().findByPicture(picture);
    EXPECT_NE(node, nullptr) << picture;
    return node;
  }

  // Renders each music call as "op:file", with ":loop" added only for a looping play. A stop has
  // no file, so it reads "stopBackgroundMusic:" with the colon at the end. Sound effects are
  // dropped, which lets a test compare the whole music sequence at once.
  std::vector<std::string> musicCalls() const {
    std::vector<std::string> out;
    for (const engine::AudioCall& c : engine::AudioEngine::getInstance()->journal()) {
      if (c.op.find("BackgroundMusic") == std::string::npos) continue;
      out.push_back(c.op + ":" + c.file + (c.op == "playBackgroundMusic" && c.loop ? ":loop" : ""));
    }
    return out;
  }

  // Counts from the start of the test's effects, so a second tap is expected to give 2, not 1.
  int clicks() {
    int n = 0;
    for (const std::string& e : driver().effectsPlayed()) n += e == "sub_button.mp3" ? 1 : 0;
    return n;
  }

  // Test frameworks run TearDown before destroying the fixture's members, so the application
  // object is still there while the engine is taken down.
  std::unique_ptr<GameApplication> game_;
};

// The walk starts at the node itself, so a node counts as under itself. A null node or a null
// ancestor gives false.
bool isUnder(const engine::Node* ancestor, const engine::Node* node) {
  for (const engine::Node* n = node; n != nullptr; n = n->getParent()) {
    if (n == ancestor) return true;
  }
  return false;
}

void expectNear(const Vec2& got, const Vec2& want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
}

// A kill in the middle of writing a screenshot, a saved picture or an icon left its temporary:
// the launch sweeps them from the writable folder and the icon folder, and nothing else.
TEST_F(Flow_Title, TheLaunchSweepsTemporariesThatAKillLeft) {
  namespace fs = std::filesystem;
  // Both folders are needed before the launch, because the files must be in place when the sweep
  // runs.
  const std::string writable = driver().writablePath();
  const std::string icons = CustomCBImageDownload::getIconDirectory();
  // An output stream doesn't create missing folders. Without this the icon files would silently
  // not be written, and the check that the temporary is gone would prove nothing.
  fs::create_directories(icons);
  // 4194305 is above the largest process id there can be: never a live writer.
  for (const std::string& path :
       {writable + "screen.png.tmp-4194305-1", writable + "picture.png.tmp-4194305-2",
        icons + "icon.png.tmp-4194305-3", writable + "screen.png", icons + "icon.png"})
    std::ofstream(path) << "x";
  ASSERT_NE(launch(), nullptr);
  EXPECT_FALSE(fs::exists(writable + "screen.png.tmp-4194305-1"));
  EXPECT_FALSE(fs::exists(writable + "picture.png.tmp-4194305-2"));
  EXPECT_FALSE(fs::exists(icons + "icon.png.tmp-4194305-3"));
  // The finished files carry the same names without the temporary suffix, so a sweep that matched
  // too loosely would take them as well.
  EXPECT_TRUE(fs::exists(writable + "screen.png"));
  EXPECT_TRUE(fs::exists(icons + "icon.png"));
}

TEST_F(Flow_Title, BuildsItsLayersInOrderAndPlacesEveryButton) {
  ZOL_StartScene* title = launch();
  ASSERT_NE(title, nullptr);
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  ASSERT_NE(scene, nullptr);

  // Order of addition and z: background 0, title 1, music 2, buttons 1, logo 3, start 3.
  const std::vector<engine::Node*> want = {title->getBackgroundLayer(), title,
                                           title->getMusicLayer(),      title->getTitleButtonLayer(),
                                           title->getLogoLayer(),       title->getStartLayer()};
  const std::vector<int> zs = {0, 1, 2, 1, 3, 3};
  // Together with the parent check in the loop, the equal count shows that the scene has these six
  // children and no others.
  ASSERT_EQ(scene->getChildren().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(want[i], nullptr);
    EXPECT_EQ(want[i]->getParent(), scene);
    EXPECT_EQ(want[i]->getLocalZOrder(), zs[i]);
  }
  // The scene alone keeps the sub-layers: one reference each.
  for (engine::Node* layer : {want[2], want[3], want[4], want[5]}) EXPECT_EQ(layer->getReferenceCount(), 1u);

  // The design size depends on the frame the game is launched with, so positions are worked out
  // from it after the launch instead of being written as fixed numbers.
  const float w = kSizeDevice.width, h = kSizeDevice.height;
  engine::Node* battery = button("ui_battery_icon.png");
  engine::Node* privacy = button("common/privacy.png");
  engine::Node* mini = button("common/pt_play4.png");
  engine::Node* music = button("ui_music_1.png");
  // Stops here on a missing button, since the position checks below go through each picture's
  // parent.
  ASSERT_TRUE(battery && privacy && mini && music);
  EXPECT_TRUE(isUnder(title->getTitleButtonLayer(), battery));
  EXPECT_TRUE(isUnder(title->getTitleButtonLayer(), mini));
  EXPECT_TRUE(isUnder(title->getMusicLayer(), music));
  // Items keep their place; the pulse only scales the battery about its centre.
  expectNear(TestDriver::worldPosition(battery->getParent()), Vec2(w / 2, h - 45));
  // The search by picture gives the image inside a menu item. The item that was positioned is its
  // parent, hence getParent() in each of these checks.
  expectNear(TestDriver::worldPosition(privacy->getParent()), Vec2(32, h - 32));
  expectNear(TestDriver::worldPosition(mini->getParent()), Vec2(60, 60));
  expectNear(TestDriver::worldPosition(music->getParent()), Vec2(w - 63, h - 63));

  QZZyphrSprite* portal = driver().findByClass<QZZyphrSprite>();
  QZAddShortcutSprite* shortcut = driver().findByClass<QZAddShortcutSprite>();
  QZMoreAppsSprite* more = driver().findByClass<QZMoreAppsSprite>();
  ASSERT_TRUE(portal && shortcut && more);
  // The casts give the list one element type; three different sprite classes would not deduce to
  // one.
  for (engine::Node* n : {static_cast<engine::Node*>(portal), static_cast<engine::Node*>(shortcut),
                          static_cast<engine::Node*>(more)}) {
    EXPECT_EQ(n->getParent(), title);
  }
  // Half its own width from the right edge, so the position depends on the picture's size. The
  // shortcut is then placed relative to the portal, 140 to its left, and moves with it.
  expectNear(portal->getPosition(), Vec2(w - portal->getContentSize().width / 2, 60));
  expectNear(shortcut->getPosition(), Vec2(portal->getPositionX() - 140, 60));
  expectNear(more->getPosition(),
             Vec2(more->getContentSize().width / 2, h - more->getContentSize().height / 2));
  // Placed in the corner like the others, but hidden after the launch.
  EXPECT_FALSE(more->isVisible());
}

// Samples the entrance at about 0.25 s, 0.55 s and 1.05 s: still waiting, on the way, arrived.
// With a width of 640 the button goes from x = 768 to x = 416, while y rises from 360 to 410.
TEST_F(Flow_Title, LogoGrowsInAndTheStartButtonSlidesInAfter0_3s) {
  ZOL_StartScene* title = launch();
  ASSERT_NE(title, nullptr);
  engine::Sprite* logo = title->getLogo();
  engine::MenuItemImage* start = title->getStartItem();
  ASSERT_TRUE(logo && start);
  const float w = kSizeDevice.width, h = kSizeDevice.height;
  EXPECT_EQ(TestDriver::pictureOf(logo), "ui_yw.png");
  expectNear(logo->getAnchorPoint(), Vec2(0.5f, 1.0f));
  expectNear(logo->getPosition(), Vec2(0.5f * w, 0.97f * h));
  // Upper limits instead of exact zeros leave room for the frames that the launch has already run.
  EXPECT_LT(logo->getScale(), 0.1f);
  EXPECT_LT(logo->getOpacity(), 10);
  // Outside the screen on the right at first.
  expectNear(start->getPosition(), Vec2(1.2f * w, 360));
  // The left edge must be past the screen too, or part of the button would show before its
  // entrance.
  EXPECT_GT(start->getPositionX() - start->getContentSize().width / 2, w);

  driver().stepSeconds(0.25f);
  expectNear(start->getPosition(), Vec2(1.2f * w, 360));
  driver().stepSeconds(0.3f);
  // Only the range is checked in mid-slide, so the test doesn't depend on the easing curve.
  EXPECT_LT(start->getPositionX(), 1.2f * w);
  EXPECT_GT(start->getPositionX(), 0.65f * w);
  driver().stepSeconds(0.5f);
  expectNear(start->getPosition(), Vec2(0.65f * w, 410));
  EXPECT_FLOAT_EQ(logo->getScale(), 1.0f);
  EXPECT_EQ(logo->getOpacity(), 255);
  // Two more seconds show that the entrance ends for good and neither repeats nor drifts.
  driver().stepSeconds(2);
  expectNear(start->getPosition(), Vec2(0.65f * w, 410));
  EXPECT_TRUE(start->isEnabled());
}

TEST_F(Flow_Title, MusicSwitchStopsAndRestartsTheTrackAndKeepsTheFlag) {
  ZOL_StartScene* title = launch();
  ASSERT_NE(title, nullptr);
  GameSharedService* shared = GameSharedService::getGameInstance();
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  engine::MenuItemImage* music = title->getMusicItem();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(shared->getIsPlayMusic());
  // Drops the music calls of the launch, so the sequence compared below holds those of the two
  // taps alone.
  audio->clearJournal();

  driver().tap(music);
  EXPECT_FALSE(shared->getIsPlayMusic());
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  EXPECT_EQ(TestDriver::pictureOf(music->getNormalImage()), "ui_music_3.png");
  EXPECT_EQ(TestDriver::pictureOf(music->getSelectedImage()), "ui_music_4.png");
  ASSERT_FALSE(audio->journal().empty());
  // Being the last entry, the stop comes after whatever effect the same tap journalled.
  EXPECT_EQ(audio->journal().back().op, "stopBackgroundMusic");
  EXPECT_FLOAT_EQ(audio->journal().back().value, 0.f);  // the track stays loaded
  EXPECT_EQ(clicks(), 1);

  driver().tap(music);
  EXPECT_TRUE(shared->getIsPlayMusic());
  // No "game.mp3" ships, so only the journal shows the track started again, looping.
  EXPECT_EQ(TestDriver::pictureOf(music->getNormalImage()), "ui_music_1.png");
  EXPECT_EQ(TestDriver::pictureOf(music->getSelectedImage()), "ui_music_2.png");
  // The journal has not been cleared between the taps, so this covers both: one stop, then one
  // play, with no doubled call.
  EXPECT_EQ(musicCalls(),
            (std::vector<std::string>{"stopBackgroundMusic:", "playBackgroundMusic:game.mp3:loop"}));
  EXPECT_EQ(clicks(), 2);
  // Effects must play once, at normal pitch, centred and at full volume.
  for (const engine::AudioCall& c : audio->journal()) {
    if (c.op != "playEffect") continue;
    EXPECT_FALSE(c.loop);
    EXPECT_FLOAT_EQ(c.pitch, 1.f);
    EXPECT_FLOAT_EQ(c.pan, 0.f);
    EXPECT_FLOAT_EQ(c.value, 1.f);
  }
}

TEST_F(Flow_Title, MusicOffSurvivesANewTitleWhichTurnsItBackOn) {
  ZOL_StartScene* title = launch();
  ASSERT_NE(title, nullptr);
  driver().tap(title->getMusicItem());
  ASSERT_FALSE(GameSharedService::getGameInstance()->getIsPlayMusic());

  // Start, then back from the client choice: the back button builds a new title.
  driver().stepSeconds(1);
  driver().tap(title->getStartItem());
  driver().step();
  ASSERT_NE(driver().findByClass<ZOL_SelectPersonScene>(), nullptr);
  ZOL_StartScene* again = replaceWithNewTitle();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->getMusicItem(), nullptr);
  // The new title takes its picture from the shared flag, not from a default, so it opens with the
  // "off" picture.
  EXPECT_EQ(TestDriver::pictureOf(again->getMusicItem()->getNormalImage()), "ui_music_3.png");
  EXPECT_EQ(driver().findByPicture("ui_music_1.png"), nullptr);

  engine::AudioEngine::getInstance()->clearJournal();
  driver().tap(again->getMusicItem());
  // A single play with no stop before it: the first tap on the new title turns the music on, as
  // its picture promises.
  EXPECT_EQ(musicCalls(), (std::vector<std::string>{"playBackgroundMusic:game.mp3:loop"}));
  EXPECT_EQ(TestDriver::pictureOf(again->getMusicItem()->getNormalImage()), "ui_music_1.png");
  EXPECT_TRUE(GameSharedService::getGameInstance()->getIsPlayMusic());
}

TEST_F(Flow_Title, StartReplacesTheTitleWithTheClientChoice) {
  ZOL_StartScene* title = launch();
  ASSERT_NE(title, nullptr);
  driver().stepSeconds(1);  // the button has slid in
  engine::Director* director = engine::Director::getInstance();
  // Kept only for comparison. It must not be dereferenced after the tap, because the replaced
  // scene may have been released.
  engine::Scene* before = director->getRunningScene();
  driver().tap(title->getStartItem());
  driver().step();
  EXPECT_NE(director->getRunningScene(), before);
  // A depth of 1 tells a replacement from a push, which would leave the title underneath.
  EXPECT_EQ(director->getSceneStackDepth(), 1u);
  EXPECT_NE(driver().findByClass<ZOL_SelectPersonScene>(), nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_StartScene>(), nullptr);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(Flow_Title, MiniGamesPushesTheCatalogueAndReturnsToTheSameTitle) {
  ZOL_StartScene* title = launch();
  ASSERT_NE(title, nullptr);
  driver().tap(title->getMusicItem());  // music off: the state to come back to
  // Lets the entrances finish, so that the position noted below is the resting place and not a
  // point on the way.
  driver().stepSeconds(1.5f);
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* titleScene = director->getRunningScene();
  const Vec2 startAt = title->getStartItem()->getPosition();
  driver().java().clearJournal();

  engine::Node* mini = button("common/pt_play4.png");
  ASSERT_NE(mini, nullptr);
  driver().tap(mini);
  driver().step();
  EXPECT_EQ(director->getSceneStackDepth(), 2u);
  EXPECT_NE(driver().findByClass<MiniGameMainPage>(), nullptr);
  // A copy, so later Java calls don't change what is compared.
  const std::vector<std::string> calls = driver().java().journal();
  // The catalogue page and its grid each hide the banner.
  EXPECT_EQ(calls, (std::vector<std::string>{"showAD(false)", "logFlurryEvent(\"MiniGamesFromStart\")",
                                             "logFlurryTimedEvent(\"MiniGames\")", "showAD(false)"}));

  // Popping reveals the same scene object, so the checks below are about state that was kept, not
  // rebuilt.
  director->popScene();
  driver().step();
  EXPECT_EQ(director->getRunningScene(), titleScene);
  EXPECT_EQ(driver().findByClass<ZOL_StartScene>(), title);
  EXPECT_EQ(gCurIAP, title);  // the base scene's entry ran again
  EXPECT_EQ(TestDriver::pictureOf(title->getMusicItem()->getNormalImage()), "ui_music_3.png");
  // Entering the scene again must not replay the entrance, which would put the button back at 1.2
  // of the width. The check is repeated after a second, to catch a replay that starts with a
  // delay.
  expectNear(title->getStartItem()->getPosition(), startAt);
  EXPECT_FLOAT_EQ(title->getLogo()->getScale(), 1.0f);
  driver().stepSeconds(1);
  expectNear(title->getStartItem()->getPosition(), startAt);
}

TEST_F(Flow_Title, BatteryAndPrivacyButtonsAskTheJavaSide) {
  launch();
  engine::Node* battery = button("ui_battery_icon.png");
  engine::Node* privacy = button("common/privacy.png");
  ASSERT_TRUE(battery && privacy);
  driver().java().clearJournal();
  driver().tap(battery);
  driver().tap(privacy);
  EXPECT_EQ(driver().java().journal(),
            (std::vector<std::string>{"showChargingBoostAlert()", "showPrivacyPolicy()"}));
  // Both buttons only call out to Java; neither opens a scene.
  EXPECT_EQ(engine::Director::getInstance()->getSceneStackDepth(), 1u);
}

TEST_F(Flow_Title, HidesTheBannerAndATitleNeverPlacedLetsGoOfItsLayers) {
  launch();
  driver().java().clearJournal();
  // Taken with the launched title running, so the count includes its nodes and any rise comes from
  // the second title.
  const long before = engine::counters().liveNodes;
  {
    ZOL_StartScene* title = ZOL_StartScene::create();  // autoreleased, never put in a scene
    ASSERT_NE(title, nullptr);
  }
  // The banner is hidden during creation already, since this title never enters a scene.
  EXPECT_EQ(driver().java().journal(), (std::vector<std::string>{"showAD(false)"}));
  driver().step();  // the pool drains
  // The title holds its sub-layers itself until they are placed. If it didn't release them when it
  // goes, the count would stay above the starting value.
  EXPECT_EQ(engine::counters().liveNodes, before) << "a layer of the title was left behind";
  EXPECT_NE(driver().findByClass<ZOL_StartScene>(), nullptr);
}

// Runs the title on a frame 16:9 tall, to separate positions that follow the screen's height from
// those that are fixed.
class Flow_TitleTallScreen : public Flow_Title {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions options;
    options.frameSize = engine::Size(1080, 1920);
    options.draw = false;
    return options;
  }
};

TEST_F(Flow_TitleTallScreen, CornerButtonsFollowTheWidenedDesignButTheStartHeightStays) {
  ZOL_StartScene* title = launch();
  ASSERT_NE(title, nullptr);
  const float w = kSizeDevice.width, h = kSizeDevice.height;
  // Proves that the taller frame reached the design size. At 960 or less the checks below would
  // not show that anything follows the height.
  ASSERT_GT(h, 960.f);
  expectNear(title->getMusicItem()->getPosition(), Vec2(w - 63, h - 63));
  expectNear(TestDriver::worldPosition(button("ui_battery_icon.png")->getParent()), Vec2(w / 2, h - 45));
  expectNear(TestDriver::worldPosition(button("common/privacy.png")->getParent()), Vec2(32, h - 32));
  expectNear(title->getLogo()->getPosition(), Vec2(0.5f * w, 0.97f * h));
  driver().stepSeconds(1);
  // Only x scales with the screen; the resting height of 410 is the same as in the ordinary test.
  expectNear(title->getStartItem()->getPosition(), Vec2(0.65f * w, 410));
}

}  // namespace
