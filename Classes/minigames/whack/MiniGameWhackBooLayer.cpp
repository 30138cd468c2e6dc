/*
 * Runs one game on three timers that init() starts and that act only while gameState_ is 0:
 * update() counts frames for the time left, updateTime() counts seconds played, and createWhack()
 * makes the waves. A wave goes from the seconds to a phase, from the phase's quotas to a pattern,
 * from the pattern into the slots, and from the slots to free items, which then rise. A tap comes
 * back through selectCardItemMenuCallFunc(), which shifts the frame count for clocks and bombs and
 * has the item change the static score. initCountDownLayer() holds play until goStart().
 */
#include "minigames/whack/MiniGameWhackBooLayer.h"

#include <vector>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "engine/widgets/Menu.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

int spriteTypeArry[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
int MiniGameWhackBooLayer::score = 0;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kGameSeconds = 45;
constexpr int kTimeStepFrames = 300;  // what a clock gives and a bomb takes
constexpr float kWaveInterval = 1.2f;
constexpr float kSecondInterval = 1.0f;
constexpr float kColumnSpacing = 200.f;
constexpr float kRowSpacing = 185.f;
constexpr float kRise = 140.f;
constexpr int kOverlayZ = 10;
constexpr int kLayerZ = 4;
constexpr int kTopBarSeconds = 60;

// The first second of each phase's band; a band ends where the next begins, the last at 55 s.
constexpr int kBandStarts[] = {1, 6, 16, 26, 36, 46, 56};
// One less than the entries of kBandStarts, because bandOf() reads entry k + 1; the last entry,
// 56, only closes phase 6.
constexpr int kPhases = 6;

// The phase whose band holds `seconds`, or 0 outside 1..55.
int bandOf(int seconds) {
  // For 16 seconds the bands 1 to 5 and 6 to 15 fail and 16 to 25 matches at k = 2, which gives
  // phase 3.
  for (int k = 0; k < kPhases; ++k)
    if (seconds >= kBandStarts[k] && seconds < kBandStarts[k + 1]) return k + 1;
  return 0;
}

std::string whackPath(const char* file) { return MiniGameUtil::getWhackBooPath(file); }

void playEffect(const char* file) {
  engine::AudioEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
}

}  // namespace

engine::Scene* MiniGameWhackBooLayer::scene() {
  MiniGameWhackBooLayer* layer = create();
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(true, kTopBarSeconds);
  engine::Scene* scene =
      gameScene("MiniGameWhackBooLayer", layer, kLayerZ, bar, MiniGameUtil::getUICommonPath("gamebg.png"), 0);
  if (scene == nullptr) return nullptr;
  layer->topBar_ = bar;
  bar->getScoreAndTimer(kGameSeconds, 0);
  // Must follow gameScene(): the countdown is added to the layer's parent, which the layer has
  // only once it is in the scene.
  layer->initCountDownLayer();
  return scene;
}

MiniGameWhackBooLayer* MiniGameWhackBooLayer::create() {
  return engine::createAutoreleased<MiniGameWhackBooLayer>();
}

bool MiniGameWhackBooLayer::init() {
  if (!MiniGameBaseLayer::init()) return false;
  QKAD::showAD(true);
  addTouchHandlerListener(false);

  bestScore_ = MiniGameSharedService::getGameInstance()->getBestScore(kGameId);
  width_ = kMiniGameSizeDevice.width;
  height_ = kMiniGameSizeDevice.height;
  // The score is static and outlives the layer, so a new game has to clear what the last one left.
  score = 0;
  totalFrames_ = kGameSeconds * kFramesPerSecond;
  elapsedFrames_ = 0;
  gameState_ = 0;
  elapsedSeconds_ = 0;
  currentStep_ = 1;
  nextStep_ = 1;
  resetStepNum();
  MiniGameUtil::scaleLayerToMiddleBottom(this, kMiniGameSizeDevice);

  boardScale_ = 1.f;
  for (int i = 0; i < kHoles; ++i) {
    whackSelectState* slot = whackSelectState::create();
    if (slot == nullptr) return false;
    slots_.pushBack(slot);
  }
  resetCardTypeInfo();
  initAllCardItem();

  // All three timers are set up before the countdown ends and are held back by gameState_. The
  // wave timer is not restarted by goStart(), so the first wave can come at any moment within 1.2
  // s of it.
  scheduleUpdate();
  schedule(&MiniGameWhackBooLayer::createWhack, kWaveInterval);
  schedule(&MiniGameWhackBooLayer::updateTime, kSecondInterval);
  return true;
}

void MiniGameWhackBooLayer::initCountDownLayer() {
  if (getParent() != nullptr) getParent()->addChild(MiniGameCountDownLayer::scene(this), kOverlayZ);
  // init() leaves the state at 0, so a layer made by create() alone is in play at once; only this
  // call makes it wait.
  gameState_ = -1;
}

void MiniGameWhackBooLayer::goStart() { gameState_ = 0; }

void MiniGameWhackBooLayer::ToResult() { bestScore_ = MiniGameBaseLayer::finishGame(kGameId, score); }

bool MiniGameWhackBooLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void MiniGameWhackBooLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void MiniGameWhackBooLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void MiniGameWhackBooLayer::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  onTouchEnded(touch, event);
}

// Also rebuilds an existing board. The holes are plain pointers to children, so the list is
// emptied right after they are removed; their menus and items leave the board with them.
void MiniGameWhackBooLayer::initAllCardItem() {
  for (engine::Node* hole : holes_) hole->removeFromParent();
  holes_.clear();
  items_.clear();
  const float a = kColumnSpacing * boardScale_;
  const float b = kRowSpacing * boardScale_;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      engine::Sprite* hole = MiniGameUtil::sprite(whackPath("dong2.png").c_str(), false);
      if (hole == nullptr) continue;
      // Row 0 is the top one and column 0 the left: hole 1 sits 200 left of the middle and 185
      // above 0.4 of the height, hole 9 at the opposite corner.
      hole->setPosition(engine::Vec2(width_ / 2 + (j - 1) * a, 0.4f * height_ + (1 - i) * b));
      addChild(hole, 0);
      holes_.push_back(hole);
      const engine::Size holeSize = hole->getContentSize();

      const std::string coin = whackPath("coins2.png");
      MiniGameWhackItem* item = MiniGameWhackItem::createCardItem(
          coin, coin, coin, [this](engine::Ref* sender) { selectCardItemMenuCallFunc(sender); });
      if (item == nullptr) {
        engine::logError("MiniGameWhackBooLayer: the item of hole %d could not be made", i * 3 + j + 1);
      } else {
        item->setTag(i * 3 + j + 1);
        item->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const engine::Vec2 home(holeSize.width / 2, holeSize.height / 4);
        item->setPosition(home);
        item->setInitPosition(home);
        item->setVisible(false);
        items_.pushBack(item);
        // The menu lies at the hole's origin, so the item's home and its rise are in the hole's
        // coordinates. Its z of 1 is below the front picture's 2, which lets the item come up from
        // behind the rim.
        if (engine::Menu* menu = engine::Menu::createWithItem(item)) {
          menu->setPosition(engine::Vec2(0, 0));
          hole->addChild(menu, 1);
        }
      }
      if (engine::Sprite* front = MiniGameUtil::sprite(whackPath("dong1.png").c_str(), false)) {
        front->setPosition(engine::Vec2(holeSize.width / 2, holeSize.height / 2));
        hole->addChild(front, 2);
      }
    }
  }
}

void MiniGameWhackBooLayer::update(float) {
  if (gameState_ != 0) return;
  ++elapsedFrames_;
  // The cast drops the fraction, so 0 is reached with 59 frames still left, at frame 2641 of 2700
  // when no clock or bomb was hit.
  const int secondsLeft =
      static_cast<int>(static_cast<double>(totalFrames_ - elapsedFrames_) / kFramesPerSecond);
  if (topBar_ != nullptr) topBar_->getScoreAndTimer(secondsLeft, score);
  // A bomb can jump past 0: 120 frames left less 300 gives -3 seconds, so the test is not for
  // equality. State 1 then stops later frames from adding a second overlay.
  if (secondsLeft <= 0) {
    if (getParent() != nullptr) getParent()->addChild(MiniGameGameOver::scene(this), kOverlayZ);
    gameState_ = 1;
  }
}

// Clocks and bombs do not touch this count, so the phases follow real playing time even when the
// time left jumps.
void MiniGameWhackBooLayer::updateTime(float) {
  if (gameState_ == 0) ++elapsedSeconds_;
}

void MiniGameWhackBooLayer::selectCardItemMenuCallFunc(engine::Ref* sender) {
  auto* item = dynamic_cast<MiniGameWhackItem*>(sender);
  // An item rising, sinking or already being removed is in kMoving, so one item cannot be scored
  // twice for the same appearance.
  if (item == nullptr || item->getState() != MiniGameWhackItem::kUp) return;
  switch (item->getKind()) {
    case kWhackShieldCoin:
      // The first tap only breaks the shield and shows a plain coin; the item stays up and its
      // wait runs on. Its kind is unchanged, so a second tap in time pays the shield coin's 100,
      // not 40.
      if (item->isShieldIntact()) {
        item->breakShield();
        item->setPictures(whackPath(picName[kWhackCoin]));
        playEffect("WhackBoo_baohu.mp3");
        return;
      }
      playEffect("WhackBoo_normal.mp3");
      break;
    case kWhackBomb:
      // Time left is total minus elapsed, so adding shortens the game. At frame 1000 the bar shows
      // 28 s; a bomb makes it 23 and a clock 33.
      elapsedFrames_ += kTimeStepFrames;
      playEffect("WhackBoo_boom.mp3");
      break;
    case kWhackClock:
      elapsedFrames_ -= kTimeStepFrames;
      playEffect("WhackBoo_time.mp3");
      break;
    case kWhackDoubleCoin:
      playEffect("WhackBoo_coin.mp3");
      break;
    default:
      playEffect("WhackBoo_normal.mp3");
      break;
  }
  // The kind must still be set for displayScore(). It is, because the item drops it only after the
  // removal and the pop-up have both ended, in later frames.
  item->bSelectedAndFadeOut();
  item->displayScore();
}

void MiniGameWhackBooLayer::createWhack(float) {
  if (gameState_ != 0) return;
  ++wavesMade_;
  for (whackSelectState* slot : slots_) slot->clear();
  const int s = elapsedSeconds_;
  // Comes before the pattern is chosen, since the first wave of a phase draws the quotas that the
  // pattern reads through phaseState().
  updateCurrentStep(s);
  switch (bandOf(s)) {
    case 1:
      init10To20Info();
      break;
    case 2:
      init20To30Info();
      break;
    case 3:
      init30To40Info();
      break;
    case 4:
      init40To50Info();
      break;
    case 5:
      init50To60Info();
      break;
    // Takes phase 6 and also the seconds outside every band: 0, before the first full second, and
    // 56 onwards, which play reaches only when clocks have lengthened it.
    default:
      init60To70Info();
      break;
  }
  for (whackSelectState* slot : slots_) {
    if (slot->kind == kWhackNone || slot->used) continue;
    slot->used = true;
    initWhackType(slot->kind);
  }
  for (MiniGameWhackItem* item : items_) {
    // Items still out from earlier waves also carry a kind but are not down, so only those given a
    // kind just now rise.
    if (item->getKind() == kWhackNone || item->getState() != MiniGameWhackItem::kDown) continue;
    item->setBusy(true);
    item->setPictures(whackPath(picName[item->getKind()]));
    item->goOut(engine::Vec2(0, kRise * boardScale_), elapsedSeconds_);
  }
}

// Draws a phase's quotas once, on its first wave. In phase 2 that wave finds both steps at 2 and
// sets nextStep_ to 3; the second wave moves currentStep_ to 3, which readies the draw of phase 3.
// Each band therefore needs at least two waves, which its 5 or 10 seconds give at one per 1.2 s.
void MiniGameWhackBooLayer::updateCurrentStep(int seconds) {
  const int k = bandOf(seconds);
  if (k == 0) return;
  if (currentStep_ == k && nextStep_ == k) {
    nextStep_ = k + 1;
    resetStepNum();
    switch (k) {
      case 1:
        // A draw of 7, for example, gives 7 % 3 + 3 = 4 double coins for the phase. Kinds not set
        // in a case keep the -1 from resetStepNum().
        doubleQuota_ = random() % 3 + 3;
        break;
      case 2:
        doubleQuota_ = random() % 3 + 3;
        shieldQuota_ = random() % 3 + 1;
        break;
      case 3:
        doubleQuota_ = random() % 3 + 3;
        shieldQuota_ = random() % 3 + 1;
        clockQuota_ = 1;
        break;
      case 4:
        bombQuota_ = random() % 3 + 1;
        break;
      case 5:
        bombQuota_ = random() % 3 + 2;
        clockQuota_ = 1;
        shieldQuota_ = random() % 4;
        break;
      default:
        bombQuota_ = random() % 2 + 3;
        break;
    }
  } else if (nextStep_ == k + 1) {
    currentStep_ = k + 1;
  }
  ++wavesInPhase_;
}

void MiniGameWhackBooLayer::resetStepNum() {
  wavesInPhase_ = 0;
  doubleQuota_ = shieldQuota_ = clockQuota_ = bombQuota_ = -1;
  shownDoubles_ = shownShields_ = shownClocks_ = shownBombs_ = 0;
}

void MiniGameWhackBooLayer::resetCardTypeInfo() {
  for (whackSelectState* slot : slots_) slot->clear();
  for (int& entry : spriteTypeArry) entry = -1;
}

// The counts stand in the order of whackType, so the index is the kind. Counts of 4, 1, 0, 0, 1
// put coins in slots 0 to 3, a double coin in 4 and a bomb in 5; the slots after that stay as
// createWhack() cleared them.
void MiniGameWhackBooLayer::resetCardTypeInfo(int plain, int doubles, int shields, int clocks, int bombs) {
  shownDoubles_ += doubles;
  shownShields_ += shields;
  shownClocks_ += clocks;
  shownBombs_ += bombs;
  const int counts[kWhackKinds] = {plain, doubles, shields, clocks, bombs};
  std::size_t next = 0;
  for (int kind = 0; kind < kWhackKinds; ++kind) {
    if (counts[kind] < 0) return;
    for (int n = 0; n < counts[kind]; ++n) {
      if (next >= slots_.size()) {
        engine::logError("MiniGameWhackBooLayer: a wave of more than %zu items, the rest left out",
                         slots_.size());
        return;
      }
      whackSelectState* slot = slots_.at(next++);
      slot->kind = kind;
      slot->used = false;
    }
  }
}

// An item is out for up to 2.6 s (0.3 up, 2 waiting, 0.3 down) while waves come every 1.2 s, so
// items of three waves can overlap and only idle ones may be picked.
void MiniGameWhackBooLayer::initWhackType(int kind) {
  std::vector<MiniGameWhackItem*> free;
  for (MiniGameWhackItem* item : items_)
    if (!item->isBusy()) free.push_back(item);
  // Waves close together can ask for more items than there are holes; the kind then finds none.
  if (free.empty()) return;
  MiniGameWhackItem* item = free[static_cast<std::size_t>(random()) % free.size()];
  // Set at once, before the item rises, so the next slot of the same wave cannot pick this hole
  // again.
  item->setBusy(true);
  item->initCardPicType(kind);
}

// With a quota of 4 double coins and 1 shown, 3 are left. A kind without a quota in this phase
// starts at -1, not 0.
WhackPhaseState MiniGameWhackBooLayer::phaseState() const {
  WhackPhaseState state;
  state.doublesLeft = doubleQuota_ - shownDoubles_;
  state.shieldsLeft = shieldQuota_ - shownShields_;
  state.clocksLeft = clockQuota_ - shownClocks_;
  state.bombsLeft = bombQuota_ - shownBombs_;
  state.wavesInPhase = wavesInPhase_;
  state.shownDoubles = shownDoubles_;
  state.shownShields = shownShields_;
  return state;
}

void MiniGameWhackBooLayer::runPattern(int pattern) {
  const std::optional<WhackWave> wave =
      WhackWavePatterns::wave(pattern, phaseState(), [this] { return random(); });
  // Without a wave the slots stay cleared and the shown counts do not move, so no item is given a
  // kind this time.
  if (wave) resetCardTypeInfo(wave->plain, wave->doubles, wave->shields, wave->clocks, wave->bombs);
}

// The numbers in these names are not the seconds of play: createWhack() runs the first for seconds
// 1 to 5, the second for 6 to 15, and so on by bandOf().
void MiniGameWhackBooLayer::init10To20Info() { runPattern(1); }
void MiniGameWhackBooLayer::init20To30Info() { runPattern(2); }
void MiniGameWhackBooLayer::init30To40Info() { runPattern(3); }
void MiniGameWhackBooLayer::init40To50Info() { runPattern(4); }
void MiniGameWhackBooLayer::init50To60Info() { runPattern(5); }
void MiniGameWhackBooLayer::init60To70Info() { runPattern(6); }

int MiniGameWhackBooLayer::random() { return static_cast<int>(engine::random()); }

void MiniGameWhackBooLayer::initCardInfo(MiniGameWhackItem* item) {
  if (item == nullptr) return;
  bool anyFree = false;
  for (whackSelectState* slot : slots_) anyFree = anyFree || !slot->used;
  if (!anyFree) return;  // drawing on would never end
  whackSelectState* slot = nullptr;
  do {
    slot = slots_.at(static_cast<std::size_t>(random()) % slots_.size());
  } while (slot->used);
  slot->used = true;
  item->initCardPicType(slot->kind);
}

bool MiniGameWhackBooLayer::bPicSelected(int kind, int n) const {
  for (std::size_t i = 0; i < slots_.size() && static_cast<int>(i) < n; i += 2)
    if (slots_.at(i)->kind == kind) return true;
  return false;
}

bool MiniGameWhackBooLayer::bTypeSelected(int value) const {
  for (int entry : spriteTypeArry)
    if (entry == value) return true;
  return false;
}

// Replaces the slots' contents and the whole board; the score, the time and the phase carry on.
void MiniGameWhackBooLayer::restMenu() {
  resetCardTypeInfo();
  initAllCardItem();
}
