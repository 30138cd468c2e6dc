// The client choice: covers from the newest client reached, the grid, a choice opening the hall
// with that client, back to the title, the hidden right button, sounds and the analytics event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_StartScene.h"
#include "state/GameSharedService.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;

// Two values are kept apart here: the stored CURRENT_PERSON_INDEX, the newest client reached,
// decides the covers, while the service's people index holds the choice in memory. Each test
// stores the first, runs a fresh screen and finds the clients by this tag base plus their number,
// 1 to 4. A tap then has to set the second, play the click and replace the scene. The right
// button's handler and the highlight frame are called directly on the layer.
constexpr int kTagBase = ZOL_SelectPersonScene::kClientTagBase;

class Flow_ClientChoice : public engine::test::EngineTest {
 protected:
  // Stores the newest client reached (none when 0) and runs a fresh client choice.
  engine::Scene* open(int reached) {
    // With 0 nothing is written, but an older value is not removed either, so a test that wants a
    // first launch deletes the key beforehand.
    if (reached != 0) driver().store()->setIntegerForKey("CURRENT_PERSON_INDEX", reached);
    engine::Scene* scene = ZOL_SelectPersonScene::scene();
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_NE(scene, nullptr);
    driver().runScene(scene);
    driver().step(2);
    return scene;
  }

  Node* client(int k) { return driver().findByTag(kTagBase + k); }
  // The cover is the client's child with tag 100. A missing client also reads as not covered, so
  // the tests assert the node first.
  bool covered(int k) { return client(k) != nullptr && client(k)->getChildByTag(100) != nullptr; }
  engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
  long clicks() {
    // Held in a local so that begin and end belong to the same vector.
    std::vector<std::string> played = driver().effectsPlayed();
    return std::count(played.begin(), played.end(), std::string("sub_button.wav"));
  }
};

TEST_F(Flow_ClientChoice, CoversFollowTheNewestClientReached) {
  struct Case {
    int stored;  // 0: nothing stored (first launch)
    std::vector<bool> coveredClients;
  };
  // A client is covered when its number is above the newest one reached. Nothing stored counts as
  // 1, so the first two rows are equal and client 1 is open in both.
  const std::vector<Case> cases = {
      {0, {false, true, true, true}},   {1, {false, true, true, true}},    {2, {false, false, true, true}},
      {3, {false, false, false, true}}, {4, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    // Removes the value of the round before, which open(0) would otherwise leave in place.
    driver().store()->deleteValueForKey("CURRENT_PERSON_INDEX");
    open(c.stored);
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE("client " + std::to_string(k));
      ASSERT_NE(client(k), nullptr);
      EXPECT_EQ(covered(k), c.coveredClients[k - 1]);
      if (covered(k)) {
        // Covers use the odd pictures and the clients themselves the even ones: client 3 has
        // ui_rwxz_5.png as its cover and ui_rwxz_6.png below it.
        EXPECT_EQ(TestDriver::pictureOf(client(k)->getChildByTag(100)),
                  "ui_rwxz_" + std::to_string(2 * k - 1) + ".png");
      }
    }
  }
}

TEST_F(Flow_ClientChoice, ScreenShowsTheGridNumberedOneToFour) {
  open(1);
  EXPECT_NE(driver().findByPicture("ui_xzbt.png"), nullptr);
  std::vector<Vec2> centres;
  for (int k = 1; k <= 4; ++k) {
    ASSERT_NE(client(k), nullptr);
    EXPECT_NE(driver().findByPicture("ui_rwxz_" + std::to_string(2 * k) + ".png"), nullptr);
    Node* stage = driver().findByPicture("ui_stage_" + std::to_string(k) + ".png");
    ASSERT_NE(stage, nullptr);
    const Vec2 c = TestDriver::worldCenter(client(k));
    // The number sits just below its client.
    EXPECT_NEAR(TestDriver::worldCenter(stage).x, c.x, 0.5f);
    EXPECT_LT(TestDriver::worldCenter(stage).y, c.y);
    centres.push_back(c);
  }
  const float midX = kSizeDevice.width / 2;
  EXPECT_LT(centres[0].x, midX);  // 1 top-left
  EXPECT_GT(centres[1].x, midX);  // 2 top-right
  EXPECT_LT(centres[2].x, midX);  // 3 bottom-left
  EXPECT_GT(centres[3].x, midX);  // 4 bottom-right
  EXPECT_GT(centres[0].y, centres[2].y);
  EXPECT_FLOAT_EQ(centres[0].y, centres[1].y);
  EXPECT_FLOAT_EQ(centres[2].y, centres[3].y);
  // The columns meet at the centre line; everything stays on the screen.
  for (int k = 1; k <= 4; ++k) {
    const float halfW = client(k)->getContentSize().width / 2;
    // A centre half a width away from the middle puts the client's inner edge on the centre line,
    // so the columns neither overlap nor leave a gap.
    EXPECT_NEAR(std::abs(centres[k - 1].x - midX), halfW, 0.5f);
    // Checks the lower edge, not just the centre, against the bottom of the screen.
    EXPECT_GT(centres[k - 1].y - client(k)->getContentSize().height / 2, 0.f);
  }
  // Opening the screen reports one event, not one per client.
  EXPECT_EQ(driver().java().callsTo("logFlurryEvent").size(), 1u);
  EXPECT_EQ(driver().java().callsTo("logFlurryEvent").at(0).toString(),
            "logFlurryEvent(\"ZOL_SelectPersonScene\")");
}

TEST_F(Flow_ClientChoice, ChoosingAnyClientSetsItAndOpensTheHall) {
  // Covered clients open the hall like the others; the client comes from the item's tag.
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE("client " + std::to_string(k));
    // With 2 stored, clients 3 and 4 are covered, so the loop taps both kinds.
    engine::Scene* choice = open(2);
    // Cleared so that the choice of the round before cannot satisfy the check below.
    GameSharedService::getGameInstance()->setPeopleIndex(0);
    // The list of played sounds grows over the rounds, so the clicks are compared with the count
    // before the tap.
    const long before = clicks();
    driver().tap(client(k));
    driver().step(1);
    EXPECT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), k);
    // Choosing a client leaves the newest one reached at 2, so looking at another client does not
    // move the covers.
    EXPECT_EQ(driver().store()->getIntegerForKey("CURRENT_PERSON_INDEX", 0), 2);  // memory only
    EXPECT_EQ(clicks(), before + 1);
    // The hall is recognised by exclusion: a different scene is running, and it is neither this
    // screen nor the title.
    EXPECT_NE(running(), choice);
    EXPECT_EQ(driver().findByClass<ZOL_SelectPersonScene>(), nullptr);
    EXPECT_EQ(driver().findByClass<ZOL_StartScene>(), nullptr);
  }
}

TEST_F(Flow_ClientChoice, BackReturnsToTheTitle) {
  open(3);
  GameSharedService::getGameInstance()->setPeopleIndex(0);
  Node* back = driver().findByPicture("ui_anz_1.png");
  ASSERT_NE(back, nullptr);
  driver().tap(back);
  driver().step(2);
  EXPECT_NE(driver().findByClass<ZOL_StartScene>(), nullptr);
  EXPECT_EQ(driver().findByClass<ZOL_SelectPersonScene>(), nullptr);
  // Going back chooses nobody, so the index keeps the 0 set above.
  EXPECT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), 0);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(Flow_ClientChoice, RightButtonIsHiddenAndNeverReacts) {
  engine::Scene* choice = open(3);
  // The search finds the sprite that shows the picture; the menu item is its parent.
  auto* right = dynamic_cast<engine::MenuItem*>(driver().findByPicture("ui_any_1.png")->getParent());
  ASSERT_NE(right, nullptr);
  EXPECT_FALSE(right->isVisible());
  // Taps the place where the button would be, to show that a hidden item takes no touches.
  driver().tap(TestDriver::worldCenter(right));
  driver().step(2);
  EXPECT_EQ(running(), choice);
  EXPECT_EQ(clicks(), 0);
}

TEST_F(Flow_ClientChoice, RightHandlerTakesTheStoredOrTheLastChosenClient) {
  // Unreachable by touch; called directly it opens the hall with the stored index.
  engine::Scene* choice = open(3);
  auto* layer = driver().findByClass<ZOL_SelectPersonScene>();
  ASSERT_NE(layer, nullptr);
  // Nothing has been chosen on this screen yet, so the handler falls back to the stored 3.
  layer->rightMenuCallBack(nullptr);
  driver().step(2);
  EXPECT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), 3);
  EXPECT_NE(running(), choice);

  open(3);
  layer = driver().findByClass<ZOL_SelectPersonScene>();
  ASSERT_NE(layer, nullptr);
  layer->retain();  // the client's hall replaces the scene
  // After this choice the handler has to use client 1, although 3 is still stored.
  layer->selectPersonMenuCallBack(client(1));
  layer->rightMenuCallBack(nullptr);
  // Read before the next frame: the handler sets the index at once and does not wait for the scene
  // change.
  EXPECT_EQ(GameSharedService::getGameInstance()->getPeopleIndex(), 1);
  driver().step(2);
  // Balances the retain above; until here the layer must stay alive for the direct calls.
  layer->release();
}

TEST_F(Flow_ClientChoice, HighlightFrameBlinksOnOneNodeAtATime) {
  open(1);
  auto* layer = driver().findByClass<ZOL_SelectPersonScene>();
  ASSERT_NE(layer, nullptr);
  layer->playKuangAnimation(client(1));
  driver().step(1);
  // Searching for all frames, not just the first, shows that there is a single one.
  ASSERT_EQ(driver().findAllByPicture("ui_rwxz_fg.png").size(), 1u);
  Node* frame = driver().findByPicture("ui_rwxz_fg.png");
  EXPECT_EQ(frame->getParent(), client(1));
  // The one running action is the blinking.
  EXPECT_EQ(frame->getNumberOfRunningActions(), 1u);

  layer->playKuangAnimation(client(2));
  driver().step(1);
  // Still one frame in all: the second call moved the highlight instead of adding another.
  ASSERT_EQ(driver().findAllByPicture("ui_rwxz_fg.png").size(), 1u);
  EXPECT_EQ(driver().findByPicture("ui_rwxz_fg.png")->getParent(), client(2));

  // The node holding the frame may go first; the next call must not touch the dead frame.
  client(2)->getParent()->removeFromParentAndCleanup(true);
  // The frame went away together with client 2's parent, so client 3, which lies outside that
  // parent, has to get a usable one.
  layer->playKuangAnimation(client(3));
  EXPECT_EQ(driver().findByPicture("ui_rwxz_fg.png")->getParent(), client(3));
}

}  // namespace
