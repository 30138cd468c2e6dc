/*
 * Runs the practice catalogue from the coin count-up to the choice of a game. The constructor
 * decides from getCoin whether coins are still to be counted, init builds the bar, and the first
 * update opens the grid, which calls back for its cells. The cell of the last game then starts a
 * chain of timers: the coin's flight, the counting ticks and the final tick that sets settled_.
 * Until that flag is set, cell taps and the close button do nothing. The globals getCoin,
 * globle_GameId and targetScore carry the state between this page and the games.
 */
#include "minigames/shell/MiniGameMainPage.h"

#include <string>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGameReminder.h"
#include "minigames/shell/MiniGameScrollView.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/GameDataService.h"
#include "state/MiniGameSharedService.h"
#include "state/ShellGlobals.h"

namespace {

constexpr int kCellsPerRow = 2;
constexpr float kCellPitch = 152;  // for a screen 320 points wide
constexpr float kBackDelay = 0.6f;
constexpr float kCoinDelay = 0.3f;  // from the cell's making to the coin's flight
constexpr float kCoinFlight = 0.5f;
constexpr float kFirstCountStep = 0.6f;  // from the flight's start
constexpr float kCountInterval = 0.05f;
constexpr float kCoinLabelScale = 0.6f;
constexpr int kBarZ = 5;
constexpr int kFlyingCoinZ = 30;
constexpr int kSparkleZ = 200;

}  // namespace

engine::Scene* MiniGameMainPage::scene(int /*unused*/, bool keepProp) {
  if (!keepProp) MiniGameSharedService::getGameInstance()->setPropInfoNode(nullptr);
  MiniGameMainPage* page = create();
  if (page == nullptr) return nullptr;
  // The count must be set before the page's first update, because that is when the grid opens and
  // asks for it; a page made through create() alone reports 0 cells.
  page->setCellCount(kMiniGameCount);
  return screenScene("bg.png", page, page->topLayer_);
}

MiniGameMainPage* MiniGameMainPage::create() { return engine::createAutoreleased<MiniGameMainPage>(); }

MiniGameMainPage::MiniGameMainPage() {
  // The number starts at the balance without the new coins: with 120 coins of which 25 are new, it
  // starts at 95 and counts up to 120. This runs before init, so the label's first number is
  // already the reduced one.
  shownCoins_ = GameDataService::getGameInstance()->getCurrentCoins() - getCoin;
  settled_ = getCoin == 0;
  isMiniGamePractice = true;
}

MiniGameMainPage::~MiniGameMainPage() = default;

bool MiniGameMainPage::init() {
  QKAD::showAD(false);
  if (!MiniGameBaseLayer::init()) return false;
  design_ = kMiniGameSizeDevice;
  topLayer_ = engine::Layer::create();
  if (!topLayer_) return false;
  // The plain pointer stays usable after scene() has handed the layer over, when the scene owns
  // it; later code goes through top_ for that reason.
  top_ = topLayer_.get();
  MiniGameUtil::scaleLayerToMiddleTop(topLayer_.get(), design_);
  if (!initTopBar()) return false;
  setTouchMode(engine::TouchMode::OneByOne);
  setSwallowsTouches(false);
  setTouchEnabled(true);
  scheduleUpdate();
  return true;
}

bool MiniGameMainPage::initTopBar() {
  using namespace engine;
  Sprite* bar = MiniGameUtil::fullWidthBar("bar1.png", design_, 0);
  if (bar == nullptr) return false;
  const Size barSize = bar->getContentSize();
  // The flower is decoration and may be missing; a missing bar, plate, label or close button makes
  // init fail.
  if (Sprite* flower = MiniGameUtil::sprite("hua2.png")) {
    flower->setAnchorPoint(Vec2(0, 0.5f));
    flower->setPosition(0, barSize.height / 2);
    bar->addChild(flower);
  }
  Sprite* plate = MiniGameUtil::sprite("goldbar 2.png");
  if (plate == nullptr) return false;
  plate->setPosition(barSize.width / 2, barSize.height / 2);
  const Size plateSize = plate->getContentSize();
  // The aim lies left of the plate's middle by 0.32 of its width: on a bar 320 wide with a plate
  // 100 wide, x is 160 - 32 = 128.
  const Vec2 aimOnBar(barSize.width / 2 - 0.32f * plateSize.width, barSize.height / 2);
  coinLabel_ = MiniGameImageLabelSprite::digits("score_");
  if (coinLabel_ == nullptr) return false;
  coinLabel_->showNumber(shownCoins_, kVQImageLabelSpriteTextAlignmentLeft);
  coinLabel_->setScale(kCoinLabelScale);
  MiniGameUtil::placeOn(plate, coinLabel_, 0.3f, 0.2f);
  bar->addChild(plate);
  plate->setVisible(false);  // the count-up runs unseen; only the coin's flight shows

  MenuItemImage* close = MiniGameUtil::button("guanbi1.png", "guanbi2.png", this,
                                              menuSelector(&MiniGameMainPage::closeMainPage));
  if (close == nullptr) return false;
  close->setPosition(barSize.width - close->getContentSize().width / 2, barSize.height / 2);
  if (MiniGameUtil::addMenu(bar, {close}) == nullptr) return false;
  top_->addChild(bar, kBarZ);
  // The bar has to be in the top layer by now, since the conversion to world space goes through
  // its parents. The flying coin is a child of the top layer, so its target must be in that
  // layer's space.
  coinAim_ = top_->convertToNodeSpace(bar->convertToWorldSpace(aimOnBar));
  return true;
}

void MiniGameMainPage::update(float /*dt*/) {
  if (gridOpened_) return;
  // The flag makes this a one-time step, although update goes on being called each frame.
  gridOpened_ = true;
  // The cells have to be made during this call: the test below takes a cellCoin_ that is still
  // null to mean that no cell will start the count-up.
  MiniGameScrollView::showPopupScrollViewWithDelegate(this);
  if (!settled_ && cellCoin_ == nullptr) {
    // No cell carries the coin (no game chosen, or no grid): nothing would ever end the count-up.
    engine::logError("MiniGameMainPage: %d coins to count but no cell of game %d, counted as done", getCoin,
                     globle_GameId);
    settled_ = true;
    getCoin = 0;
  }
}

int MiniGameMainPage::numberOfCellInScrollView(MiniGameScrollView* /*view*/) { return cellCount_; }

int MiniGameMainPage::numberOfCellInARow(MiniGameScrollView* /*view*/) { return kCellsPerRow; }

engine::Size MiniGameMainPage::sizeOfCellInScrollView(MiniGameScrollView* /*view*/) {
  return engine::Size(kCellPitch, kCellPitch);
}

engine::MenuItemImage* MiniGameMainPage::itemInScrollViewAtIndex(MiniGameScrollView* /*view*/, int index) {
  using namespace engine;
  // The grid counts from 0 and the games from 1, so index 0 is game 1. The tag carries the id to
  // the tap handler, which knows the cell only as the sender.
  const int gameId = index + 1;
  MenuItemImage* cell = MiniGameUtil::button(
      "gbar1.png", "gbar2.png", this, menuSelector(&MiniGameMainPage::selectCellInScrollItemMenuCallFunc));
  if (cell == nullptr) return nullptr;
  cell->setTag(gameId);
  const std::string icon = "game" + std::to_string(gameId) + ".png";
  MiniGameUtil::placeOn(cell, MiniGameUtil::sprite(icon.c_str()), 0.5f, 0.5f);
  // Only the cell of the game just played gets a coin, and with it the timer that starts the
  // count-up; when getCoin is 0 no cell does.
  if (getCoin != 0 && globle_GameId == gameId) {
    cellCoin_ = MiniGameUtil::sprite("jinbi1.png");
    MiniGameUtil::placeOn(cell, cellCoin_, 0.5f, 0.5f);
    scheduleOnce(&MiniGameMainPage::moveCoinToAim, kCoinDelay);
  }
  return cell;
}

void MiniGameMainPage::selectCellInScrollItemMenuCallFunc(engine::Ref* sender) {
  auto* cell = dynamic_cast<engine::Node*>(sender);
  // Taps are dropped while coins are being counted and once close was pressed, so no rules screen
  // is pushed during the delay before the page is popped.
  if (!settled_ || closing_ || cell == nullptr) return;
  engine::AudioEngine::getInstance()->playEffect("button.wav");
  const int gameId = cell->getTag();
  // The check comes before the globals are written and keeps the index into target within the
  // known games.
  if (!isMiniGameId(gameId)) {
    engine::logError("MiniGameMainPage: a cell for no game (%d) was tapped", gameId);
    return;
  }
  globle_GameId = gameId;
  targetScore = target[gameId - 1];
  if (engine::Scene* rules = MiniGameReminder::scene(gameId)) {
    engine::Director::getInstance()->pushScene(rules);
  } else {
    engine::logError("MiniGameMainPage: the rules of game %d could not be shown", gameId);
  }
  // Cleared whether or not the rules screen could be made; a page built while it is still 0 starts
  // settled.
  getCoin = 0;
}

void MiniGameMainPage::closeMainPage(engine::Ref* sender) {
  // Leaving in the middle of the count would keep getCoin above 0, and the next page built with it
  // would count the same coins again.
  if (!settled_) return;
  if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
  closing_ = true;
  engine::AudioEngine::getInstance()->playEffect("button.wav");
  scheduleOnce(&MiniGameMainPage::goBack, kBackDelay);
}

void MiniGameMainPage::goBack(float /*dt*/) {
  if (!settled_) return;
  engine::Director* director = engine::Director::getInstance();
  // Only the catalogue itself leaves: never a screen someone pushed over it meanwhile.
  if (director->getRunningScene() != getParent()) {
    engine::logError("MiniGameMainPage: the catalogue is covered, close does not pop");
    return;
  }
  director->popScene();
}

void MiniGameMainPage::moveCoinToAim(float /*dt*/) {
  using namespace engine;
  unschedule(&MiniGameMainPage::moveCoinToAim);
  if (cellCoin_ == nullptr || cellCoin_->getParent() == nullptr || top_ == nullptr) return;
  // The cell's coin is positioned in the cell's space, so its place goes through world space to
  // the top layer, where the flying copy lives.
  const Vec2 start =
      top_->convertToNodeSpace(cellCoin_->getParent()->convertToWorldSpace(cellCoin_->getPosition()));
  Sprite* cellBar = MiniGameUtil::sprite("gbar3.png");  // read for its height only
  // The flight starts lower than the cell's coin by half this picture's height, or at the same
  // height when the picture is missing.
  const float dip = cellBar != nullptr ? cellBar->getContentSize().height / 2 : 0;
  flyingCoin_ = MiniGameUtil::sprite("jinbi1.png");
  if (flyingCoin_ != nullptr) {
    flyingCoin_->setPosition(start.x, start.y - dip);
    top_->addChild(flyingCoin_, kFlyingCoinZ);
    sparkle_ = ParticleSystem::create("gold.plist");
    if (sparkle_ != nullptr) {
      const Size coin = flyingCoin_->getContentSize();
      sparkle_->setPosition(coin.width / 2, coin.height / 2);
      sparkle_->setAutoRemoveOnFinish(true);
      flyingCoin_->addChild(sparkle_, kSparkleZ);
    }
    flyingCoin_->runAction(MoveTo::create(kCoinFlight, coinAim_));
  }
  cellCoin_->setVisible(false);
  countStep_ = countStepFor(getCoin);
  // The count is scheduled even if the flying coin could not be made, because only its last tick
  // frees the buttons. The first tick comes 0.6 s after the flight starts, 0.1 s after the coin
  // has arrived.
  schedule(&MiniGameMainPage::addCoinUpdate, kFirstCountStep);
}

void MiniGameMainPage::addCoinUpdate(float /*dt*/) {
  // The balance is read again on each tick, so the count ends at the amount held then, not at the
  // one seen when the page was made.
  const int balance = GameDataService::getGameInstance()->getCurrentCoins();
  if (shownCoins_ < balance) {
    // The last step is cut to land exactly on the balance: from 75 to 120 in steps of 2, the
    // number reaches 119 after 22 ticks and then 120, not 121.
    shownCoins_ = shownCoins_ + countStep_ < balance ? shownCoins_ + countStep_ : balance;
    if (coinLabel_ != nullptr) coinLabel_->showNumber(shownCoins_, kVQImageLabelSpriteTextAlignmentLeft);
    schedule(&MiniGameMainPage::addCoinUpdate, kCountInterval);  // changes the interval only
    return;
  }
  // Reached on the tick after the number met the balance, or on the first tick if there was
  // nothing to add. The flying coin stays at the plate until then.
  if (flyingCoin_ != nullptr) flyingCoin_->setVisible(false);
  unschedule(&MiniGameMainPage::addCoinUpdate);
  settled_ = true;
  getCoin = 0;
}

int MiniGameMainPage::countStepFor(int coins) {
  if (coins > 190) return 10;
  if (coins <= 30) return 1;
  // Integer division makes the bands: 31 to 50 give 2, 51 gives 3 and 190 gives 159 / 20 + 2 = 9.
  // Larger amounts thus take bigger steps, and as 0 or less gives 1, a step is never 0.
  return (coins - 31) / 20 + 2;
}

bool MiniGameMainPage::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) { return true; }
void MiniGameMainPage::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
void MiniGameMainPage::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
void MiniGameMainPage::onTouchCancelled(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
