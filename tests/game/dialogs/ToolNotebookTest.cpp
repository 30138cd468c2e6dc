// The tool notebook: rows in one or two columns, check marks placed once each and 0.3 s apart,
// the coin count, the exit after an opening on completion, and the desk-return scene answering it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/QV_Congratulations.h"
#include "dialogs/QV_GameToolsResultDialog.h"
#include "dialogs/QV_GameToolsResultDialogDelegate.h"
#include "dialogs/ToolItemInfoClass.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "game/dialogs/DialogTest.h"
#include "state/GameSharedService.h"
#include "treatments/foot/ZOL_FootSpaScene.h"

using engine::test::TestDriver;

namespace {

// The notebook is opened with made-up items, told by index which tools were used, and then read
// back through its check boxes, the stored coins and its buttons. A use counts its coins at once,
// while its mark waits for the next opening if the book is closed. An opening on completion turns
// the close button into an exit that calls the delegate, here this probe. The last test puts the
// foot scene in the probe's place and follows the exit through to the result scene.
class NotebookProbe final : public QV_GameToolsResultDialogDelegate {
 public:
  void onAllToolsHavedUsed() override { ++calls; }
  int calls = 0;
};

class Dialog_Notebook : public DialogTest {
 protected:
  // Coins rise with the index (10, 20, 30 and so on), so a stored sum shows which items were
  // counted: indexes 1 and 3 give 20 + 40 = 60.
  engine::RefVector<ToolItemInfoClass> items(int count) {
    engine::RefVector<ToolItemInfoClass> list;
    for (int i = 0; i < count; ++i) {
      ToolItemInfoClass* item = ToolItemInfoClass::create();
      item->fileName = "book_1.png";
      item->winCoins = 10 * (i + 1);
      list.pushBack(item);
    }
    return list;
  }
  // Each call runs a new empty scene, so a loop can open several books in turn without finding
  // parts of the one before. Callers check the returned pointer themselves.
  QV_GameToolsResultDialog* openBook(int count) {
    engine::Scene* s = runEmpty();
    QV_GameToolsResultDialog* book =
        QV_GameToolsResultDialog::AddToolsResultDialogToParentNode(s, engine::Vec2(600, 800), items(count));
    driver().step(1);
    return book;
  }
  // Marks on their check boxes, with the scale they have reached.
  std::vector<float> markScales(QV_GameToolsResultDialog* book) {
    std::vector<float> scales;
    // Walks the boxes in item order, so with items 1 and 3 marked the first scale belongs to item
    // 1 and the second to item 3. A box without a mark adds nothing to the list.
    for (int i = 0; i < book->itemCount(); ++i) {
      engine::Node* box = book->getNotebook()->getChildByTag(QV_GameToolsResultDialog::kCheckBoxTag + i);
      if (box == nullptr) continue;
      for (engine::Node* mark : box->getChildren()) scales.push_back(mark->getScale());
    }
    return scales;
  }
  // Counts the marks that exist, including those still at scale 0 and waiting to grow.
  int marks(QV_GameToolsResultDialog* book) { return static_cast<int>(markScales(book).size()); }
};

TEST_F(Dialog_Notebook, FiveItemsInOneColumnSixInTwo) {
  struct Case {
    int count;
    std::vector<engine::Vec2> places;
  };
  // Up to five items share one column at x 300, going down 114 a row: 630 - 4 * 114 = 174 for the
  // fifth. Six switch to columns at x 210 and 420, filled row by row, so item 2 starts the second
  // row at (210, 516).
  for (const Case& c : {Case{5, {{300, 630}, {300, 516}, {300, 402}, {300, 288}, {300, 174}}},
                        Case{6, {{210, 630}, {420, 630}, {210, 516}, {420, 516}, {210, 402}, {420, 402}}}}) {
    SCOPED_TRACE(c.count);
    QV_GameToolsResultDialog* book = openBook(c.count);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->getLocalZOrder(), 200);
    // The button's parent is one order above the book, so the button is drawn over it.
    EXPECT_EQ(book->getBookButton()->getParent()->getLocalZOrder(), 201);
    for (int i = 0; i < c.count; ++i) {
      engine::Sprite* tool = book->getToolPicture(i);
      ASSERT_NE(tool, nullptr);
      EXPECT_EQ(tool->getPosition(), c.places[static_cast<size_t>(i)]) << i;
      EXPECT_FLOAT_EQ(tool->getScale(), 0.8f);
      engine::Node* box = book->getNotebook()->getChildByTag(QV_GameToolsResultDialog::kCheckBoxTag + i);
      ASSERT_NE(box, nullptr);
      // Each check box stands 90 to the left of its tool picture, at the same height.
      EXPECT_EQ(box->getPosition(),
                engine::Vec2(c.places[static_cast<size_t>(i)].x - 90, c.places[static_cast<size_t>(i)].y));
    }
    EXPECT_FALSE(book->getPopLayer()->isVisible()) << "closed: lets every touch through";
  }
}

TEST_F(Dialog_Notebook, MarksArePlacedOnceEachHalfASecondApartAndCoinsCounted) {
  // A count left over from earlier play, which opening a new book has to clear.
  driver().store()->setIntegerForKey("KEY_WIN_COINS", 99);
  QV_GameToolsResultDialog* book = openBook(5);
  ASSERT_NE(book, nullptr);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("KEY_WIN_COINS", -1), 0);

  // The book is still closed here, so both uses have to be remembered until it opens.
  book->setHavedUsedToolItemIndex(1);
  book->setHavedUsedToolItemIndex(3);
  driver().step(1);
  EXPECT_NE(book->getBookButton()->getRotation(), 0.0f) << "the book spins";
  driver().stepSeconds(0.5);
  EXPECT_EQ(marks(book), 0) << "shown at the next opening";
  // The coins are stored at the time of use, before any mark is shown: item 1 brings 20 and item 3
  // brings 40.
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("KEY_WIN_COINS", 0), 20 + 40);

  book->showDialog(false);
  driver().stepSeconds(0.55);  // the opening ends, the first mark grows
  // Both marks are created together; the stagger is in their growth, which is why the count is
  // already 2 while the second one still has scale 0 below.
  ASSERT_EQ(marks(book), 2);
  driver().stepSeconds(0.1);
  std::vector<float> s = markScales(book);
  EXPECT_GT(s[0], 0.0f);
  EXPECT_FLOAT_EQ(s[1], 0.0f) << "the second waits 0.3 s";
  // Long enough for the second mark's remaining wait and its growth.
  driver().stepSeconds(0.5);
  s = markScales(book);
  EXPECT_FLOAT_EQ(s[0], 1.0f);
  EXPECT_FLOAT_EQ(s[1], 1.0f);

  // Open: a new use is marked at once; closing and re-opening adds no second mark.
  book->setHavedUsedToolItemIndex(0);
  driver().stepSeconds(0.4);
  EXPECT_EQ(marks(book), 3);
  driver().tap(book->getCloseButton());
  driver().stepSeconds(0.5);
  EXPECT_FALSE(book->getPopLayer()->isVisible());
  EXPECT_TRUE(book->getBookButton()->isVisible());
  driver().tap(book->getBookButton());
  driver().stepSeconds(1.0);
  EXPECT_TRUE(book->isOpen());
  // Still items 0, 1 and 3: the reopening has gone over them again without adding to their boxes.
  EXPECT_EQ(marks(book), 3);
}

TEST_F(Dialog_Notebook, AnIndexOutsideTheItemsIsLoggedAndIgnored) {
  QV_GameToolsResultDialog* book = openBook(3);
  ASSERT_NE(book, nullptr);
  // One index below the range, the first one past its end (3 of 3 items) and one far beyond.
  for (int bad : {-1, 3, 40}) book->setHavedUsedToolItemIndex(bad);
  EXPECT_TRUE(driver().logContains("no tool item 3 of 3"));
  EXPECT_EQ(driver().store()->getIntegerForKey("KEY_WIN_COINS", 0), 0);
  book->showDialog(false);
  driver().stepSeconds(1.0);
  // The rejected indexes were not kept for this opening either.
  EXPECT_EQ(marks(book), 0);

  // No total is ever set: the progress stays where it is.
  book->computeProgressPercent();
  EXPECT_EQ(book->getTargetPercent(), 0);
  // Even with the progress at 0 the result is 1 coin, not none.
  EXPECT_EQ(book->computeCoinsWithProgress(), 1);
}

TEST_F(Dialog_Notebook, ExitAfterCompletionTellsTheDelegateOnceAndStaysOpen) {
  // The same exit has two outcomes: with a delegate the book stays open and leaves the next step
  // to it, without one it closes itself.
  for (bool withDelegate : {true, false}) {
    SCOPED_TRACE(withDelegate);
    QV_GameToolsResultDialog* book = openBook(2);
    ASSERT_NE(book, nullptr);
    NotebookProbe probe;
    if (withDelegate) book->setGameToolsResultDialogDelegate(&probe);
    book->showDialog(true);
    driver().stepSeconds(0.6);
    // The exit picture is the visible sign of an opening on completion.
    EXPECT_EQ(TestDriver::pictureOf(book->getCloseButton()->getNormalImage()), "exit1.png");
    const int clicks = soundsOf("sub_button.wav");
    driver().tap(book->getCloseButton());
    driver().stepSeconds(0.5);
    EXPECT_EQ(soundsOf("sub_button.wav"), clicks + 1);
    EXPECT_EQ(probe.calls, withDelegate ? 1 : 0);
    EXPECT_EQ(book->getPopLayer()->isVisible(), withDelegate) << "without a delegate it closes";
    // The book button reopens it on completion again.
    if (!withDelegate) {
      // The button passes no flag, so the book itself has to remember that it was completed.
      driver().tap(book->getBookButton());
      driver().stepSeconds(0.6);
      EXPECT_EQ(TestDriver::pictureOf(book->getCloseButton()->getNormalImage()), "exit1.png");
    }
  }
}

// The foot scene at the end of its tools: the congratulation's OK opens its notebook on
// completion, whose exit passes the level and opens the result scene.
TEST_F(Dialog_Notebook, FootSceneOpensItOnCompletionAndLeavesByItsExit) {
  // Client 2 comes back as the last part of the LEVEL_4_PASSED_2 key checked at the end.
  GameSharedService::getGameInstance()->setPeopleIndex(2);
  driver().runScene(ZOL_FootSpaScene::scene());
  driver().step(2);
  auto* foot = driver().findByClass<ZOL_FootSpaScene>();
  ASSERT_NE(foot, nullptr);
  QV_GameToolsResultDialog* book =
      QV_GameToolsResultDialog::AddToolsResultDialogToParentNode(foot, engine::Vec2(600, 800), items(7));
  ASSERT_NE(book, nullptr);
  // The scene has to know its notebook before the OK button is tapped, because that tap is what
  // opens it.
  foot->attachNotebook(book);
  // All seven are used while the book is closed, so their marks are placed together at the
  // opening.
  for (int i = 0; i < book->itemCount(); ++i) book->setHavedUsedToolItemIndex(i);

  QV_Congratulations* well = QV_Congratulations::create(false);
  ASSERT_NE(well, nullptr);
  well->setCongratulationsDelegate(foot);
  engine::Director::getInstance()->getRunningScene()->addChild(well, 150);
  driver().stepSeconds(0.3);
  driver().tap(well->getOkButton());
  driver().stepSeconds(0.6);
  EXPECT_EQ(driver().findByClass<QV_Congratulations>(), nullptr);
  ASSERT_TRUE(book->isOpen());
  // Seven marks 0.3 s apart: the last one starts 6 * 0.3 = 1.8 s after the first, and the rest of
  // the wait lets it grow.
  driver().stepSeconds(2.5);
  EXPECT_EQ(marks(book), 7);
  driver().tap(book->getCloseButton());
  driver().step(3);
  EXPECT_NE(driver().findByClass<ZOL_DisplayScene>(), nullptr);
  EXPECT_TRUE(driver().store()->getBoolForKey("LEVEL_4_PASSED_2", false));
}

}  // namespace
