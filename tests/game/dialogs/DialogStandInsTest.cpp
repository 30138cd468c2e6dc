// The least of the dialog set that the treatment scenes reach: the tool notebook's opening and
// close (reporting to its delegate after an opening on completion) and the level tip's buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/QV_GameToolsResultDialog.h"
#include "dialogs/QV_GameToolsResultDialogDelegate.h"
#include "dialogs/QV_LevelTipDialog.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"

namespace {

// Takes the tool notebook and the level tip through opening and closing on an empty running scene,
// each in two variants. The notebook's showDialog() flag decides the picture on its close button
// and what closing does: report to the delegate and stay in view, or fold back without a report.
// The level tip is simply removed by either of its buttons. Positions, scales and opacities are
// read after simulated time has passed, because the animations need frames to finish.
class NotebookProbe final : public QV_GameToolsResultDialogDelegate {
 public:
  void onAllToolsHavedUsed() override { ++calls; }
  // A count and not a flag, so that a report sent twice would fail the comparison with 1.
  int calls = 0;
};

class Dialog_StandIns : public engine::test::EngineTest {
 protected:
  engine::Scene* runEmpty() {
    engine::Scene* s = engine::Scene::create();
    driver().runScene(s);
    driver().step(1);
    return s;
  }
  int soundsOf(const char* name) {
    // Held in a local so that begin and end belong to the same container.
    const auto played = driver().effectsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), std::string(name)));
  }
};

TEST_F(Dialog_StandIns, NotebookOpensCentredAndClosesByItsFlag) {
  for (bool fromCompletion : {true, false}) {
    SCOPED_TRACE(fromCompletion);
    engine::Scene* s = runEmpty();
    QV_GameToolsResultDialog* book = QV_GameToolsResultDialog::create();
    ASSERT_NE(book, nullptr);
    NotebookProbe probe;
    book->setDelegate(&probe);
    s->addChild(book);
    driver().step(1);
    EXPECT_FALSE(book->isOpen());
    EXPECT_FALSE(book->getPage()->isVisible());

    book->showDialog(fromCompletion);
    // The open state changes at once inside showDialog(), while the page still has to move and the
    // close button appears only later.
    EXPECT_TRUE(book->isOpen());
    EXPECT_FALSE(book->getBookButton()->isVisible());
    EXPECT_FALSE(book->getCloseButton()->isVisible()) << "shown after the bounce";
    driver().stepSeconds(0.6);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Sprite* page = book->getPage();
    EXPECT_NEAR(page->getPositionX(), win.width / 2, 0.5f);
    // Half its own height above the bottom: a page anchored at its centre stands on the lower edge
    // of the window.
    EXPECT_NEAR(page->getPositionY(), page->getContentSize().height * 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(page->getScale(), 1.0f);
    EXPECT_EQ(book->getDimLayer()->getOpacity(), 150);
    ASSERT_TRUE(book->getCloseButton()->isVisible());
    EXPECT_EQ(engine::test::TestDriver::pictureOf(book->getCloseButton()->getNormalImage()),
              fromCompletion ? "exit1.png" : "gb1.png");

    const int clicks = soundsOf("sub_button.wav");
    driver().tap(book->getCloseButton());
    driver().stepSeconds(0.5);
    EXPECT_EQ(soundsOf("sub_button.wav"), clicks + 1);
    // Closed in both variants, even after a completion, when the page and the dimming remain on
    // screen.
    EXPECT_FALSE(book->isOpen());
    EXPECT_EQ(probe.calls, fromCompletion ? 1 : 0);
    // Reported: the notebook stays as it is; otherwise it shrinks back onto its book button.
    EXPECT_EQ(book->getCloseButton()->isVisible(), fromCompletion);
    EXPECT_FLOAT_EQ(book->getPage()->getScale(), fromCompletion ? 1.0f : 0.0f);
    EXPECT_EQ(book->getDimLayer()->getOpacity(), fromCompletion ? 150 : 0);
    // The notebook stays on the scene until the next pass replaces it, but the probe ends with
    // this pass, so the pointer to it has to be cleared first.
    book->setDelegate(nullptr);
  }
}

TEST_F(Dialog_StandIns, LevelTipIsModalAndEitherButtonOnlyRemovesIt) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    engine::Scene* s = runEmpty();
    QV_LevelTipDialog* tip = QV_LevelTipDialog::create();
    ASSERT_NE(tip, nullptr);
    s->addChild(tip);
    driver().stepSeconds(0.5);
    EXPECT_FLOAT_EQ(tip->getPanel()->getScale(), 1.0f);
    EXPECT_EQ(tip->getDimLayer()->getOpacity(), 150);
    // Found by picture, so the same lines serve both buttons. The space in the first file name
    // belongs to it.
    engine::Node* button = driver().findByPicture(ok ? "ui_un_3 2.png" : "ui_gban_1.png");
    ASSERT_NE(button, nullptr);
    const int clicks = soundsOf("sub_button.wav");
    driver().tap(button);
    driver().step(2);
    EXPECT_EQ(soundsOf("sub_button.wav"), clicks + 1);
    EXPECT_EQ(driver().findByClass<QV_LevelTipDialog>(), nullptr);
  }
}

}  // namespace
