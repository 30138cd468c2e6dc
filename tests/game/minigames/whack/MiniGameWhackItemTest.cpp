// The item on its own: how long each kind stays up and tappable, where it ends after its fall,
// and the pop-up a tap leaves on it.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Menu.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGameUtil.h"
#include "minigames/whack/MiniGameWhackBooLayer.h"
#include "minigames/whack/MiniGameWhackItem.h"

namespace {

// Runs one item in a scene of its own, with no game layer around it, so the tests drive its states
// only by calling it directly and stepping frames.
class Whack_Item : public engine::test::EngineTest {
 protected:
  MiniGameWhackItem* placeItem() {
    engine::Scene* scene = engine::Scene::create();
    const std::string coin = MiniGameUtil::getWhackBooPath("coins2.png");
    MiniGameWhackItem* item = MiniGameWhackItem::createCardItem(coin, coin, coin, [](engine::Ref*) {});
    if (scene == nullptr || item == nullptr) return nullptr;
    item->setPosition(engine::Vec2(300, 300));
    // The home point equals the start position, so the later check of y against 300 means the item
    // is back home.
    item->setInitPosition(engine::Vec2(300, 300));
    item->setVisible(false);
    scene->addChild(engine::Menu::createWithItem(item));
    driver().runScene(scene);
    return item;
  }
};

TEST_F(Whack_Item, EachKindStaysUpForItsWaitThenSinksHomeAndFree) {
  struct Row {
    int kind;
    int elapsedSeconds;
    int upFrames;
  };
  // The coin stands here twice, at 10 s and at 44 s, to show that its wait shrinks from 120 frames
  // (2 s) to 90 (1.5 s) as the game goes on; the clock and the bomb have the short wait already at
  // 5 s.
  const Row rows[] = {
      {kWhackCoin, 10, 120}, {kWhackDoubleCoin, 20, 120}, {kWhackShieldCoin, 21, 90},
      {kWhackClock, 5, 90},  {kWhackBomb, 5, 90},         {kWhackCoin, 44, 90},
  };
  for (const Row& row : rows) {
    MiniGameWhackItem* item = placeItem();
    ASSERT_NE(item, nullptr);
    item->initCardPicType(row.kind);
    item->setBusy(true);
    item->goOut(engine::Vec2(0, 140), row.elapsedSeconds);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->getState(), MiniGameWhackItem::kMoving);
    int up = 0, frames = 0;
    // The limit of 400 frames lies far above the longest expected run of 156, so an item that
    // never gets down fails the checks below instead of hanging the test.
    while (item->getState() != MiniGameWhackItem::kDown && frames < 400) {
      driver().step();
      ++frames;
      up += item->getState() == MiniGameWhackItem::kUp;
    }
    EXPECT_NEAR(up, row.upFrames, 1) << "kind " << row.kind << " at " << row.elapsedSeconds << " s";
    // The 36 extra frames are the rise and the fall together, 0.6 s: a coin at 10 s needs about
    // 120 + 36 = 156 frames in all.
    EXPECT_NEAR(frames, row.upFrames + 36, 2) << "kind " << row.kind;
    EXPECT_EQ(item->getKind(), kWhackNone);
    EXPECT_FALSE(item->isBusy());
    EXPECT_FALSE(item->isVisible());
    EXPECT_NEAR(item->getPosition().y, 300, 0.01);
  }
}

TEST_F(Whack_Item, ATapLeavesItsScorePopUpAndTheItemComesBackHomeWhenBothEnd) {
  struct Row {
    int kind;
    int value;
    const char* text;
  };
  const Row rows[] = {{kWhackCoin, 40, "40"},
                      {kWhackDoubleCoin, 200, "200"},
                      {kWhackShieldCoin, 100, "100"},
                      {kWhackClock, 5, "+5s"},
                      {kWhackBomb, -5, "-5s"}};
  for (const Row& row : rows) {
    MiniGameWhackItem* item = placeItem();
    ASSERT_NE(item, nullptr);
    item->initCardPicType(row.kind);
    item->setBusy(true);
    item->goOut(engine::Vec2(0, 140), 0);
    driver().stepSeconds(0.5);
    ASSERT_EQ(item->getState(), MiniGameWhackItem::kUp);
    // The score is static and outlives the item, so each row starts it from 0 again.
    MiniGameWhackBooLayer::score = 0;
    item->bSelectedAndFadeOut();
    item->displayScore();
    EXPECT_EQ(MiniGameWhackBooLayer::score, row.value) << row.text;  // at once, not at the pop-up's end
    ASSERT_NE(item->getPopUp(), nullptr);
    bool labelled = false;
    for (engine::Node* child : item->getPopUp()->getChildren())
      if (auto* label = dynamic_cast<MiniGameImageLabelSprite*>(child))
        labelled = label->getText() == row.text;
    EXPECT_TRUE(labelled) << row.text;

    driver().stepSeconds(0.5);  // the removal (0.3 s) is over, the pop-up (0.9 s) is not
    // The end of the removal does not free the item: it stays moving and busy until the pop-up
    // ends too.
    EXPECT_EQ(item->getState(), MiniGameWhackItem::kMoving) << row.text;
    EXPECT_TRUE(item->isBusy());
    driver().stepSeconds(0.5);
    EXPECT_EQ(item->getState(), MiniGameWhackItem::kDown) << row.text;
    EXPECT_FALSE(item->isBusy());
    EXPECT_EQ(item->getPopUp(), nullptr);
    // The same item is used again for later waves, so the fade must not leave it transparent.
    EXPECT_EQ(item->getOpacity(), 255);
    EXPECT_NEAR(item->getPosition().y, 300, 0.01);
  }
  MiniGameWhackBooLayer::score = 0;
}

}  // namespace
