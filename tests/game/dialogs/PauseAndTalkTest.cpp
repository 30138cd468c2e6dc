// The pause menu's share (the picture, the share call, the menu still open) and the second
// welcome talk (closed by the first touch, once, on the next frame).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/UI_PauseMenuLayer.h"
#include "dialogs/UI_WelcomePeopleTalk.h"
#include "dialogs/UI_WelcomePeopleTalkDelegate.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "game/dialogs/DialogTest.h"

using engine::test::TestDriver;

namespace {

// Both dialogs are driven by simulated touches on an empty scene, with the frames stepped by hand,
// so that what a touch does at once can be told from what follows a frame later. The pause menu is
// judged by the calls the recording Java backend keeps and by the picture file written to the
// writable path. The welcome talk reports to this probe, whose counter shows a missing callback as
// well as a doubled one. The probe sits on the test's stack and is handed over by address, so it
// has to outlive the talks that may call it.
class TalkProbe final : public UI_WelcomePeopleTalkDelegate {
 public:
  void closeLevelTipAlert() override { ++calls; }
  int calls = 0;
};

using Dialog_PauseAndTalk = DialogTest;

TEST_F(Dialog_PauseAndTalk, ShareSavesTheFramePictureAndSharesItWhileTheMenuStaysOpen) {
  engine::Scene* s = runEmpty();
  UI_PauseMenuLayer* menu = UI_PauseMenuLayer::create(nullptr);
  ASSERT_NE(menu, nullptr);
  s->addChild(menu, 150);
  driver().stepSeconds(0.3);
  // World y grows upwards, so this puts the home button above the share button.
  EXPECT_GT(TestDriver::worldCenter(menu->getHomeButton()).y,
            TestDriver::worldCenter(menu->getShareButton()).y);
  // The two parts are joined without a separator, and the same string is expected again as the
  // second argument of the share call.
  const std::string path = driver().writablePath() + UI_PauseMenuLayer::kScreenshot;
  // The journal is not cleared between presses, so it holds one call after the first and two after
  // the second. The second round shows that the button still works after a share.
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    driver().tap(menu->getShareButton());
    driver().step(3);
    const std::vector<engine::JavaCall> calls = driver().java().callsTo("showNativeShareUI");
    ASSERT_EQ(calls.size(), static_cast<size_t>(press));
    EXPECT_EQ(calls.back().toString(), "showNativeShareUI(\"\", \"" + path + "\")");
    EXPECT_EQ(driver().findByClass<UI_PauseMenuLayer>(), menu);
  }
  const std::vector<std::uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
  // Guards the read of index 25 below.
  ASSERT_GT(bytes.size(), 26u);
  // In a PNG, 8 signature bytes, 4 of length, 4 of chunk type, 4 of width, 4 of height and 1 of
  // bit depth come first, which puts the colour type at offset 25; 6 means colour with alpha.
  EXPECT_EQ(bytes[25], 6) << "RGBA";
  engine::Image image;
  ASSERT_TRUE(image.decode(bytes));
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float factor = engine::Director::getInstance()->getContentScaleFactor();
  // The window size times the content scale gives pixels. Rounding comes before the cast because a
  // cast alone would turn 639.99 into 639.
  EXPECT_EQ(image.width(), static_cast<int>(std::lround(win.width * factor)));
  EXPECT_EQ(image.height(), static_cast<int>(std::lround(win.height * factor)));

  // Home only clicks; a touch off the buttons does nothing; close removes the menu.
  const int clicks = soundsOf("sub_button.mp3");
  driver().tap(menu->getHomeButton());
  driver().tap(engine::Vec2(5, 5));
  driver().step(2);
  // Two taps but one more click: the touch at (5, 5) made no sound.
  EXPECT_EQ(soundsOf("sub_button.mp3"), clicks + 1);
  EXPECT_EQ(driver().findByClass<UI_PauseMenuLayer>(), menu);
  driver().tap(menu->getCloseButton());
  driver().step(2);
  EXPECT_EQ(driver().findByClass<UI_PauseMenuLayer>(), nullptr);
}

TEST_F(Dialog_PauseAndTalk, TalkClosesOnTheFrameAfterItsFirstTouchAndTellsOnce) {
  engine::Scene* s = runEmpty();
  int underneath = 0;
  // This button lies under the talk, which is added at order 150, and counts each press that gets
  // through to it.
  auto* below =
      engine::MenuItemImage::create("ui_gban_1.png", "ui_gban_2.png", [&](engine::Ref*) { ++underneath; });
  auto* menu = engine::Menu::create(below, nullptr);
  menu->setPosition(600, 900);
  s->addChild(menu);

  TalkProbe probe;
  UI_WelcomePeopleTalk* talk = UI_WelcomePeopleTalk::create(3, true, false);
  ASSERT_NE(talk, nullptr);
  talk->setWelcomePlepleTalkDelegate(&probe);
  s->addChild(talk, 150);
  EXPECT_EQ(TestDriver::pictureOf(talk->getClient()), "ui_smtr_3.png");
  EXPECT_EQ(TestDriver::pictureOf(talk->getMessage()), "MiniGameTip/ui_dhnr1.png");
  // Down and up are sent apart so that the counter can be read between them: still 0 after the
  // down, 1 after the up, when the talk is already gone.
  driver().touchDown(TestDriver::worldCenter(below));  // the first frame, during the slide-in
  EXPECT_EQ(probe.calls, 0);
  driver().touchUp(TestDriver::worldCenter(below));
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(driver().findByClass<UI_WelcomePeopleTalk>(), nullptr);
  driver().step(2);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(underneath, 0);

  // Two touches within one frame, after the pop-up: told once, gone the next frame.
  UI_WelcomePeopleTalk* later = UI_WelcomePeopleTalk::create(1, false, true);
  ASSERT_NE(later, nullptr);
  later->setWelcomePlepleTalkDelegate(&probe);
  s->addChild(later, 150);
  driver().stepSeconds(0.7);
  EXPECT_FLOAT_EQ(later->getBubble()->getScale(), 1.0f);
  EXPECT_EQ(TestDriver::pictureOf(later->getMessage()), "MiniGameTip/ui_dhnr3.png");
  // Calling the handler directly gets two touches in with no frame between them. The counter then
  // goes from 1 to 2, not to 3, and the handler has to cope with null for both arguments.
  later->onTouchBegan(nullptr, nullptr);
  later->onTouchBegan(nullptr, nullptr);
  driver().step(1);
  EXPECT_EQ(probe.calls, 2);
  EXPECT_EQ(driver().findByClass<UI_WelcomePeopleTalk>(), nullptr);
  driver().step(30);
  EXPECT_EQ(probe.calls, 2);
}

TEST_F(Dialog_PauseAndTalk, TalkMessagesByItsFlags) {
  engine::Scene* s = runEmpty();
  struct Case {
    bool second, key;
    const char* message;
  };
  // The key flag decides first: when it is set the message is ui_dhnr3.png whatever the other flag
  // says. Without it, second chooses between ui_dhnr1.png and ui_dhnr2.png.
  for (const Case& c :
       {Case{true, false, "MiniGameTip/ui_dhnr1.png"}, Case{false, false, "MiniGameTip/ui_dhnr2.png"},
        Case{false, true, "MiniGameTip/ui_dhnr3.png"}, Case{true, true, "MiniGameTip/ui_dhnr3.png"}}) {
    UI_WelcomePeopleTalk* talk = UI_WelcomePeopleTalk::create(2, c.second, c.key);
    ASSERT_NE(talk, nullptr);
    s->addChild(talk);
    EXPECT_EQ(TestDriver::pictureOf(talk->getMessage()), c.message);
    // Taken away by hand, so the next case starts without the previous talk on the scene.
    talk->removeFromParentAndCleanup(true);
  }
}

}  // namespace
