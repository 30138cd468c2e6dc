// The dialog frame seen through the congratulation and level-tip dialogs: pop-in, dimming, the
// modal pop layer, one click, removal before the delegate is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/QV_Congratulations.h"
#include "dialogs/QV_CongratulationsDelegate.h"
#include "dialogs/QV_LevelTipDialog.h"
#include "dialogs/UI_Congratulations.h"
#include "dialogs/UI_CongratulationsDelegate.h"
#include "dialogs/UI_LevelTipDialog.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "game/dialogs/DialogTest.h"

using engine::test::TestDriver;

namespace {

// Records each call with whether the dialog was still on a parent at that moment.
template <class Interface>
class CongratsProbe final : public Interface {
 public:
  // The dialog is expected to be off its parent before the delegate hears of it, so the passing
  // record is plain "ok" and the "on stage" form marks a wrong order.
  void okCongratulationsAlert() override { calls.push_back(onStage() ? "ok on stage" : "ok"); }
  void closeCongratulationsAlert() override { calls.push_back(onStage() ? "close on stage" : "close"); }
  // Reads the parent through the raw pointer during the callback, so the dialog object must still
  // exist at that moment even though it has been removed.
  bool onStage() const { return dialog != nullptr && dialog->getParent() != nullptr; }
  // Set this before the tap. Left null, each call would be recorded as off stage and the order
  // would no longer be tested.
  engine::Node* dialog = nullptr;
  std::vector<std::string> calls;
};

using Dialog_Frame = DialogTest;

TEST_F(Dialog_Frame, PopInDimmingModalityAndOneClickBeforeTheDelegate) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    engine::Scene* s = runEmpty();
    int underneath = 0;
    // A working button below the dialog. Its callback raises the local counter, which must stay at
    // 0 for as long as the dialog is modal.
    auto* below =
        engine::MenuItemImage::create("ui_gban_1.png", "ui_gban_2.png", [&](engine::Ref*) { ++underneath; });
    auto* menu = engine::Menu::create(below, nullptr);
    menu->setPosition(20, 20);
    s->addChild(menu);

    QV_Congratulations* d = QV_Congratulations::create(true);
    ASSERT_NE(d, nullptr);
    CongratsProbe<QV_CongratulationsDelegate> probe;
    probe.dialog = d;
    d->setCongratulationsDelegate(&probe);
    // Z-order 110 puts the dialog above the menu, which was added with the default order.
    s->addChild(d, 110);
    driver().step(1);
    EXPECT_LT(d->getPanel()->getScale(), 1.0f) << "still popping in";
    // Well past the first frame the panel has to rest at exactly full size, so an overshoot at the
    // end of the pop-in would fail.
    driver().stepSeconds(0.35);
    EXPECT_FLOAT_EQ(d->getPanel()->getScale(), 1.0f);
    ASSERT_NE(dimOf(d), nullptr);
    EXPECT_EQ(dimOf(d)->getOpacity(), 150);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The panel rests a little below the middle, at 45 percent of the window height, with half a
    // unit allowed for rounding.
    EXPECT_NEAR(TestDriver::worldPosition(d->getPanel()).y, 0.45f * win.height, 0.5f);

    // Touches outside the panel's buttons reach nothing, and the dialog stays.
    driver().tap(below);
    // A second touch near the bottom edge, where there is no button below, checks that tapping
    // beside the panel does not dismiss the dialog either.
    driver().tap(engine::Vec2(win.width * 0.5f, win.height * 0.05f));
    driver().step(2);
    EXPECT_EQ(underneath, 0);
    EXPECT_NE(d->getParent(), nullptr);
    EXPECT_TRUE(probe.calls.empty());

    const int clicks = soundsOf("sub_button.wav");
    // The cast gives both branches of the conditional the common type Node*, which is what tap()
    // is handed here.
    driver().tap(ok ? static_cast<engine::Node*>(d->getOkButton()) : d->getCloseButton());
    driver().step(2);
    EXPECT_EQ(soundsOf("sub_button.wav"), clicks + 1);
    EXPECT_EQ(probe.calls, std::vector<std::string>{ok ? "ok" : "close"});  // told once, off stage
    EXPECT_EQ(driver().findByClass<QV_Congratulations>(), nullptr);
  }
}

TEST_F(Dialog_Frame, NoDelegateClosesSilently) {
  // Both passes share one scene. That works because each dialog has to be gone before the next one
  // is created.
  engine::Scene* s = runEmpty();
  for (bool ok : {true, false}) {
    UI_Congratulations* d = UI_Congratulations::create(true);
    ASSERT_NE(d, nullptr);
    s->addChild(d, 110);
    driver().stepSeconds(0.3);
    driver().tap(ok ? static_cast<engine::Node*>(d->getOkButton()) : d->getCloseButton());
    driver().step(2);
    EXPECT_EQ(driver().findByClass<UI_Congratulations>(), nullptr);
  }
}

TEST_F(Dialog_Frame, CongratulationModesPickPicturesAndTheCloseButton) {
  struct Case {
    bool hasClose;
    const char* qvMessage;
    const char* uiMessage;
    const char* ok;
  };
  // With a close button the two classes show different messages but the same OK picture. Without
  // one they agree on both the message and the OK picture.
  for (const Case& c : {Case{true, "ui_skipwz.png", "ui_jbuz_7.png", "ui_un_3.png"},
                        Case{false, "ui_jbuz_2.png", "ui_jbuz_2.png", "ui_done_1.png"}}) {
    SCOPED_TRACE(c.hasClose);
    engine::Scene* s = runEmpty();
    QV_Congratulations* qv = QV_Congratulations::create(c.hasClose);
    UI_Congratulations* ui = UI_Congratulations::create(c.hasClose);
    ASSERT_NE(qv, nullptr);
    ASSERT_NE(ui, nullptr);
    s->addChild(qv);
    s->addChild(ui);
    driver().step(1);
    EXPECT_NE(driver().findByPicture(c.qvMessage), nullptr);
    EXPECT_NE(driver().findByPicture(c.uiMessage), nullptr);
    EXPECT_EQ(TestDriver::pictureOf(qv->getOkButton()->getNormalImage()), c.ok);
    EXPECT_EQ(TestDriver::pictureOf(ui->getOkButton()->getNormalImage()), c.ok);
    // The close button exists in both modes and is only hidden, so the getter can be used without
    // a null check.
    EXPECT_EQ(qv->getCloseButton()->isVisible(), c.hasClose);
    EXPECT_EQ(ui->getCloseButton()->isVisible(), c.hasClose);
  }
}

TEST_F(Dialog_Frame, UiCongratulationAsksForTheInterstitialOnceAfterHalfASecond) {
  engine::Scene* s = runEmpty();
  UI_Congratulations* d = UI_Congratulations::create(false);
  ASSERT_NE(d, nullptr);
  s->addChild(d);
  // The request is due after half a second: at 0.4 s there must be none, and at 1.4 s exactly one,
  // which also rules out a repeating timer.
  driver().stepSeconds(0.4);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 0);
  driver().stepSeconds(1.0);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 1);

  UI_Congratulations* early = UI_Congratulations::create(false);
  ASSERT_NE(early, nullptr);
  s->addChild(early);
  // Two frames are far less than half a second, so this dialog closes with its request still
  // pending and the request must go with it. The first dialog is still on stage, so the unchanged
  // count also shows that it does not ask again.
  driver().step(2);
  driver().tap(early->getOkButton());
  driver().stepSeconds(1.0);
  EXPECT_EQ(driver().java().callCount("loadChartBoost"), 1) << "closed before its time";
}

TEST_F(Dialog_Frame, LevelTipsOnlyClose) {
  engine::Scene* s = runEmpty();
  QV_LevelTipDialog* qv = QV_LevelTipDialog::create();
  ASSERT_NE(qv, nullptr);
  s->addChild(qv);
  // At 0.2 s the pop-in of 0.3 s is still under way, and the next wait brings the total to 0.35 s,
  // just past its end.
  driver().stepSeconds(0.2);
  EXPECT_LT(qv->getPanel()->getScale(), 1.0f) << "its pop-in takes 0.3 s";
  driver().stepSeconds(0.15);
  EXPECT_FLOAT_EQ(qv->getPanel()->getScale(), 1.0f);
  EXPECT_EQ(TestDriver::pictureOf(qv->getOkButton()->getNormalImage()), "ui_un_3 2.png");
  EXPECT_NE(driver().findByPicture("ui_tips_t.png"), nullptr);
  EXPECT_TRUE(qv->getCloseButton()->isVisible());
  driver().tap(qv->getCloseButton());
  driver().step(2);
  EXPECT_EQ(driver().findByClass<QV_LevelTipDialog>(), nullptr);

  UI_LevelTipDialog* ui = UI_LevelTipDialog::create();
  ASSERT_NE(ui, nullptr);
  s->addChild(ui);
  driver().stepSeconds(0.4);
  EXPECT_FALSE(ui->getCloseButton()->isVisible()) << "only OK closes it";
  // The tap goes to where the hidden close button lies. A hidden button must not react, so the
  // dialog has to be there afterwards and leave only through OK.
  driver().tap(ui->getCloseButton());
  driver().step(2);
  EXPECT_NE(driver().findByClass<UI_LevelTipDialog>(), nullptr);
  driver().tap(ui->getOkButton());
  driver().step(2);
  EXPECT_EQ(driver().findByClass<UI_LevelTipDialog>(), nullptr);
}

}  // namespace
