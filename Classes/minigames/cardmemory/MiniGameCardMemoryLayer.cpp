/*
 * Deals eight pairs of pictures over sixteen cards and turns taps into attempts at a pair. Set-up
 * has a fixed order: places are made, the deal fills them, and each new card then takes one unused
 * place. A tap goes to selectCardItemMenuCallFunc, which hands the second card its partner; the
 * cards judge the pair and turn themselves, and the layer only reads their states. update watches
 * those states and the shared score to end play. playState_ gates update, while score and the
 * table of kinds outlive a layer and are reset at set-up.
 */
#include "minigames/cardmemory/MiniGameCardMemoryLayer.h"

#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/base/Log.h"
#include "engine/services/Random.h"
#include "engine/widgets/Menu.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGamePurchasePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

// -1 can never equal a drawn kind (0 to 8), so bTypeSelected may scan all eight slots while the
// deal is still filling them.
int cardMemoryPicTypeArry[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int MiniGameCardMemoryLayer::score = MiniGameCardMemoryLayer::kBudget;

namespace {

constexpr int kOverlayZ = 10;
constexpr int kPurchaseZ = 50;
constexpr int kMenuZ = 3;
// Must not be less than kPairs, or the redraw loop in resetCardTypeInfo would run out of unused
// kinds and never end.
constexpr int kKinds = 9;
constexpr int kPairs = 8;
constexpr int kGrid = 4;
constexpr float kPitchX = 125;
constexpr float kPitchY = 165;
constexpr int kUnlockGems = 300;

}  // namespace

engine::Scene* MiniGameCardMemoryLayer::scene() {
  MiniGameCardMemoryLayer* game = create();
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(false, 0);
  engine::Scene* scene =
      gameScene("MiniGameCardMemoryLayer", game, 1, bar, MiniGameUtil::getUICommonPath("gamebg.png"), 0);
  if (scene == nullptr) return nullptr;
  game->topBar_ = bar;
  // Comes after gameScene because the countdown is added to the layer's parent, which the layer
  // has only once it is in the scene.
  game->initCountDownLayer();
  return scene;
}

MiniGameCardMemoryLayer* MiniGameCardMemoryLayer::create() {
  return engine::createAutoreleased<MiniGameCardMemoryLayer>();
}

MiniGameCardMemoryLayer::~MiniGameCardMemoryLayer() = default;

bool MiniGameCardMemoryLayer::init() {
  if (!MiniGameBaseLayer::init()) return false;
  QKAD::showAD(true);
  bestScore_ = MiniGameSharedService::getGameInstance()->getBestScore(kGameId);
  designSize_ = kMiniGameSizeDevice;
  expectingFirst_ = true;
  first_ = second_ = nullptr;
  // The score is static, so without this a new game would start with what the last one left.
  score = kBudget;
  playState_ = 0;
  MiniGameUtil::scaleLayerToMiddleBottom(this, designSize_);
  scale_ = 1.f;
  cardMenu_ = engine::Menu::create();
  if (cardMenu_ == nullptr) return false;
  cardMenu_->setAnchorPoint(engine::Vec2(0, 0));
  cardMenu_->setPosition(engine::Vec2(0, 0));
  addChild(cardMenu_, kMenuZ);
  for (int i = 0; i < kCards; ++i) {
    CarTpye* place = CarTpye::create();
    if (place == nullptr) return false;
    places_.pushBack(place);
  }
  resetCardTypeInfo();
  initAllCardItem();
  scheduleUpdate();
  return true;
}

void MiniGameCardMemoryLayer::initCountDownLayer() {
  getParent()->addChild(MiniGameCountDownLayer::scene(this), kOverlayZ);
  // Holds update back until the countdown calls goStart; init has left the state at 0, which means
  // playing.
  playState_ = -1;
}

void MiniGameCardMemoryLayer::goStart() { playState_ = 0; }

void MiniGameCardMemoryLayer::purchaseFinished(engine::Ref* /*sender*/) {}

void MiniGameCardMemoryLayer::restMenu() {
  engine::Node* parent = getParent();
  engine::Node* popUp = MiniGamePurchasePopLayer::scene(kUnlockGems, this);
  if (parent == nullptr || popUp == nullptr) {
    engine::logError("MiniGameCardMemoryLayer: no gem-unlock pop-up to open");
    return;
  }
  parent->addChild(popUp, kPurchaseZ);
}

int MiniGameCardMemoryLayer::drawRandom() { return engine::Random::instance().nextInt(); }

bool MiniGameCardMemoryLayer::bTypeSelected(int kind) const {
  for (int chosen : cardMemoryPicTypeArry)
    if (chosen == kind) return true;
  return false;
}

bool MiniGameCardMemoryLayer::bPicSelected(picType picture, int n) const {
  // Steps by two because both places of a pair hold the same picture; n counts places, not pairs.
  for (int i = 0; i < n && i < kCards; i += 2)
    if (places_.at(i)->picture == picture) return true;
  return false;
}

void MiniGameCardMemoryLayer::updaScore() {}

void MiniGameCardMemoryLayer::resetCardTypeInfo() {
  for (int& kind : cardMemoryPicTypeArry) kind = -1;
  for (CarTpye* place : places_) {
    place->picture = CarTpye::kNone;
    place->used = false;
  }
  for (int i = 0; i < kPairs; ++i) {
    // Draws again until the kind is new to this deal, so no two pairs share a kind.
    int kind = drawRandom() % kKinds;
    while (bTypeSelected(kind)) kind = drawRandom() % kKinds;
    cardMemoryPicTypeArry[i] = kind;
    // Each kind has two pictures and the pair uses one of them: kind 4 gives 8 when the remainder
    // is 51 to 99, otherwise 9.
    const picType picture = drawRandom() % 100 > 50 ? 2 * kind : 2 * kind + 1;
    // Pair i fills two neighbouring places, so pair 3 takes 6 and 7; the mixing happens later, in
    // initCardInfo.
    for (int k : {2 * i, 2 * i + 1}) {
      places_.at(k)->picture = picture;
      places_.at(k)->used = false;
    }
  }
}

void MiniGameCardMemoryLayer::initAllCardItem() {
  const float w = kPitchX * scale_;
  const float h = kPitchY * scale_;
  // Centre of the left column: the four columns span 500, so at scale 1 it lies 187.5 left of the
  // middle.
  const float x0 = designSize_.width / 2 - 2 * w + w / 2;
  // Centre of the top row, 247.5 above the grid's middle at 0.4 of the height; rows then go down
  // from here.
  const float y0 = 0.4f * designSize_.height + 2 * h - h / 2;
  const std::string back = MiniGameUtil::getCardMemoryPath("p19.png");
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      MiniGameCardItem* card = MiniGameCardItem::createCardItem(
          back.c_str(), back.c_str(), back.c_str(),
          [this](MiniGameCardItem* tapped) { selectCardItemMenuCallFunc(tapped); });
      if (card == nullptr) continue;
      card->setTag(i * kGrid + j + 1);
      initCardInfo(card);
      card->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      card->setPosition(x0 + j * w, y0 - i * h);
      cardMenu_->addChild(card);
      cards_.pushBack(card);
    }
  }
}

// This is the shuffle: each card takes a random place among those still unused, so the first
// chooses from sixteen and the last gets what remains.
void MiniGameCardMemoryLayer::initCardInfo(MiniGameCardItem* card) {
  std::vector<CarTpye*> free;
  for (CarTpye* place : places_)
    if (!place->used) free.push_back(place);
  // Also keeps the remainder below from dividing by zero.
  if (free.empty()) return;
  CarTpye* place = free[static_cast<std::size_t>(drawRandom()) % free.size()];
  place->used = true;
  card->initCardPicType(place->picture);
}

void MiniGameCardMemoryLayer::selectCardItemMenuCallFunc(MiniGameCardItem* card) {
  if (card == nullptr || card->getState() != MiniGameCardItem::kReady) return;
  if (first_ != nullptr && second_ != nullptr) {
    // An attempt is over when both cards are back down or both are up and match. Two differing
    // cards that are both up are still waiting to be turned back, so they do not count as
    // finished.
    const bool bothDown =
        first_->getState() == MiniGameCardItem::kReady && second_->getState() == MiniGameCardItem::kReady;
    const bool bothMatched = first_->getState() == MiniGameCardItem::kFaceUp &&
                             second_->getState() == MiniGameCardItem::kFaceUp && first_->isPair(second_);
    if (bothDown || bothMatched) {
      // The old pair is let go only on the next accepted tap, which then becomes the first card of
      // a new pair in this same call.
      first_ = second_ = nullptr;
      expectingFirst_ = true;
    }
  }
  if (expectingFirst_) {
    expectingFirst_ = false;
    first_ = card;
    // Without a previous card there is no pair to judge, so this card just turns up.
    card->turnFrontWithPreItem(nullptr);
    return;
  }
  if (second_ != nullptr) return;  // the open pair is still resolving
  second_ = card;
  card->turnFrontWithPreItem(first_);
}

void MiniGameCardMemoryLayer::update(float /*dt*/) {
  if (playState_ != 0) return;
  int faceUp = 0;
  // Counted afresh each frame, since cards of a wrong pair are up for a moment and go down again.
  for (MiniGameCardItem* card : cards_)
    if (card->getState() == MiniGameCardItem::kFaceUp) ++faceUp;
  if (topBar_ != nullptr) topBar_->getScoreAndTimer(0, score);
  if (score <= 0 || faceUp == kCards) {
    getParent()->addChild(MiniGameGameOver::scene(this), kOverlayZ);
    // Stops update, which would otherwise add another game-over layer on every following frame.
    playState_ = 1;
  }
}

void MiniGameCardMemoryLayer::ToResult() { bestScore_ = MiniGameBaseLayer::finishGame(kGameId, score); }
