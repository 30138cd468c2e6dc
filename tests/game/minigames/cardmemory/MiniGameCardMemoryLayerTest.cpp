// CardMemory played as a player would: cards tapped on screen, pairs known from the cards' own
// pictures, and what turns and when read from the cards' own state.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/services/UserDefault.h"
#include "game/support/ShellGameFixture.h"
#include "minigames/cardmemory/MiniGameCardMemoryLayer.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGamePurchasePopLayer.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"

namespace {

class MiniGame_CardMemory : public ShellGameFixture {
 protected:
  void SetUp() override {
    ShellGameFixture::SetUp();
    registerGame(MiniGameCardMemoryLayer::kGameId, &MiniGameCardMemoryLayer::scene);
  }
  MiniGameCardMemoryLayer* startPlay() {
    auto* game = start<MiniGameCardMemoryLayer>();
    if (game == nullptr || !waitForPlay(game)) return nullptr;
    return game;
  }
  std::vector<MiniGameCardItem*> cards() { return driver().findAllByClass<MiniGameCardItem>(); }
  // The cards in pairs of equal pictures.
  std::vector<std::pair<MiniGameCardItem*, MiniGameCardItem*>> pairs() {
    std::map<int, std::vector<MiniGameCardItem*>> byPicture;
    for (MiniGameCardItem* card : cards()) byPicture[card->getPicture()].push_back(card);
    std::vector<std::pair<MiniGameCardItem*, MiniGameCardItem*>> out;
    for (auto& [picture, two] : byPicture)
      if (two.size() == 2) out.emplace_back(two[0], two[1]);
    return out;
  }
  // Two cards of different pictures that are both face down.
  std::pair<MiniGameCardItem*, MiniGameCardItem*> wrongPair() {
    auto all = pairs();
    return {all[0].first, all[1].first};
  }
  // Frames until `done` holds; -1 after `limit`.
  int framesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int frame = 0; frame < limit; ++frame) {
      if (done()) return frame;
      driver().step();
    }
    return -1;
  }
};

TEST_F(MiniGame_CardMemory, EightPairsWithoutAMistakeScoreSixtyForFiftyCoins) {
  openPracticeRules();
  MiniGameCardMemoryLayer* game = startPlay();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(cards().size(), 16u);
  // The deal: eight kinds, each with one of its two pictures, on two cards.
  const auto all = pairs();
  ASSERT_EQ(all.size(), 8u);
  std::set<int> kinds;
  for (const auto& pair : all) kinds.insert(pair.first->getPicture() / 2);
  EXPECT_EQ(kinds.size(), 8u);

  for (std::size_t k = 0; k < all.size(); ++k) {
    driver().tap(all[k].first);
    driver().tap(all[k].second);  // while the first still turns
    EXPECT_EQ(all[k].second->getState(), MiniGameCardItem::kTurning);
    ASSERT_GE(framesUntil([&] { return all[k].second->getState() == MiniGameCardItem::kFaceUp; }), 0);
    EXPECT_EQ(all[k].first->getState(), MiniGameCardItem::kFaceUp);
    if (k + 1 < all.size()) {
      EXPECT_EQ(game->playState(), 0);
      EXPECT_EQ(driver().findByClass<MiniGameGameOver>(), nullptr);
    }
  }
  driver().step();
  EXPECT_EQ(game->playState(), 1);
  EXPECT_NE(driver().findByClass<MiniGameGameOver>(), nullptr);
  EXPECT_EQ(MiniGameCardMemoryLayer::score, 60);
  ASSERT_TRUE(pressOk());
  MiniGameResult* result = driver().findByClass<MiniGameResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 60);
  EXPECT_EQ(result->getCoins(), 50);
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("GAME_TWO_HIGHSCORE"), 60);
  expectDoneLeavesNothing();
}

TEST_F(MiniGame_CardMemory, AWrongPairCostsOnePointAtItsEndStepAndIsReadyAgainLater) {
  openPracticeRules();
  MiniGameCardMemoryLayer* game = startPlay();
  ASSERT_NE(game, nullptr);
  const auto cards = wrongPair();
  MiniGameCardItem* a = cards.first;
  MiniGameCardItem* b = cards.second;
  const auto all = pairs();
  MiniGameCardItem* third = all[2].first;
  driver().tap(a);
  driver().step(10);
  driver().tap(b);
  driver().tap(third);  // a third card while the pair resolves is ignored
  EXPECT_EQ(third->getState(), MiniGameCardItem::kReady);
  // The pair is judged 1.1 s (66 frames) after the frame of the second tap.
  const int judged = framesUntil([] { return MiniGameCardMemoryLayer::score < 60; }) + 1;
  EXPECT_EQ(judged, 66);
  EXPECT_EQ(MiniGameCardMemoryLayer::score, 59);
  EXPECT_EQ(a->getState(), MiniGameCardItem::kTurning);
  EXPECT_EQ(b->getState(), MiniGameCardItem::kTurning);
  driver().tap(third);  // still turning back: ignored
  EXPECT_EQ(third->getState(), MiniGameCardItem::kReady);
  // Face down and ready 0.6 s (36 frames) after the judgement.
  const int ready = framesUntil([&] { return b->getState() == MiniGameCardItem::kReady; }) + 1;
  EXPECT_EQ(ready, 36);
  EXPECT_EQ(a->getState(), MiniGameCardItem::kReady);
  driver().step(5);
  EXPECT_EQ(game->topBar()->getScoreDigits()->getText(), "59");
  // The next tap starts a new pair.
  driver().tap(third);
  EXPECT_EQ(third->getState(), MiniGameCardItem::kTurning);
}

TEST_F(MiniGame_CardMemory, SixtyWrongPairsEndAChallengeAtZeroWithoutCoins) {
  openChallengeRules(50);
  MiniGameCardMemoryLayer* game = startPlay();
  ASSERT_NE(game, nullptr);
  const auto cards = wrongPair();
  MiniGameCardItem* a = cards.first;
  MiniGameCardItem* b = cards.second;
  for (int wrong = 1; wrong <= 60; ++wrong) {
    driver().tap(a);
    driver().tap(b);
    ASSERT_GE(framesUntil([&] { return MiniGameCardMemoryLayer::score == 60 - wrong; }), 0) << wrong;
    if (wrong < 60) {
      ASSERT_GE(framesUntil([&] { return b->getState() == MiniGameCardItem::kReady; }), 0);
    }
  }
  driver().step();
  EXPECT_EQ(game->playState(), 1);
  ASSERT_TRUE(pressOk());
  MiniGameResultLayer* result = driver().findByClass<MiniGameResultLayer>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getScore(), 0);
  EXPECT_EQ(result->getCoins(), 0);
}

TEST_F(MiniGame_CardMemory, PauseRestartAndQuitLeaveNothingBehind) {
  expectRestartAndQuitLeaveNothing<MiniGameCardMemoryLayer>([this](MiniGameCardMemoryLayer*) {
    const auto cards = wrongPair();
    MiniGameCardItem* a = cards.first;
    MiniGameCardItem* b = cards.second;
    driver().tap(a);
    driver().tap(b);
    driver().step(30);
  });
  EXPECT_EQ(MiniGameCardMemoryLayer::score, 60);
}

}  // namespace

namespace {

// Nothing in the game calls it; asked, it puts the 300-gem unlock over the game, told to the layer.
TEST_F(MiniGame_CardMemory, RestMenuOpensTheGemUnlockOverTheGame) {
  openPracticeRules();
  MiniGameCardMemoryLayer* game = startPlay();
  ASSERT_NE(game, nullptr);
  game->restMenu();
  auto* popUp = driver().findByClass<MiniGamePurchasePopLayer>();
  ASSERT_NE(popUp, nullptr);
  engine::Node* holder = popUp->getParent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->getParent(), game->getParent());
  EXPECT_EQ(holder->getLocalZOrder(), 50);
}

}  // namespace
