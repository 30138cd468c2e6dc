/*
 * Builds the strip once in init() and afterwards only refreshes numbers. Values arrive through
 * getScoreAndTimer(), which just stores them; update() compares them with what the digits show,
 * lays out those that differ, and beeps through the last seconds. The clock is optional and the
 * target exists only outside practice, so their digit pointers can stay null. The pause button
 * puts the pause screen on top of the running scene and leaves a flag for the game.
 */
#include "minigames/shell/MiniGameCommomBgLayer.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Menu.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGamePause.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/ShellGlobals.h"

namespace {

constexpr int kBarZ = 5;
constexpr float kRowFromTop = 147;     // the clock and score pictures' centre line
constexpr float kDigitsBelow = 20;     // digits sit this far under their picture's centre
constexpr float kGameBarDrop = 100;    // the game bar hangs below the advert band
constexpr float kTargetFromTop = 116;  // the target bar's top reference
constexpr float kTargetOpacity = 200;
constexpr const char* kDigitFamily = "time_";

}  // namespace

MiniGameCommomBgLayer* MiniGameCommomBgLayer::creatUILayer(bool showTimer, int seconds) {
  return engine::createAutoreleased<MiniGameCommomBgLayer>([showTimer, seconds](MiniGameCommomBgLayer* l) {
    // Both values must be in place before init(), which decides from them whether to build the
    // clock and what it first shows.
    l->showTimer_ = showTimer;
    l->seconds_ = seconds;
    return l->init();
  });
}

engine::Scene* MiniGameCommomBgLayer::scene() { return engine::Scene::create(); }

bool MiniGameCommomBgLayer::init() {
  QKAD::showAD(true);
  if (!engine::Layer::init()) return false;
  design_ = kMiniGameSizeDevice;
  const float w = design_.width;
  const float h = design_.height;
  barLayer_ = engine::Layer::create();
  if (barLayer_ == nullptr) return false;
  MiniGameUtil::scaleLayerToMiddleTop(barLayer_, design_);
  addChild(barLayer_, kBarZ);

  if (engine::Sprite* band = MiniGameUtil::fullWidthBar("ui_ad.png", design_, 0)) barLayer_->addChild(band);
  engine::Sprite* gameBar = MiniGameUtil::fullWidthBar("gamebar1.png", design_, kGameBarDrop);
  if (gameBar == nullptr) return false;
  const engine::Size barSize = gameBar->getContentSize();
  barLayer_->addChild(gameBar);

  engine::MenuItemImage* pause = MiniGameUtil::button("pause1.png", "pause2.png", this,
                                                      engine::menuSelector(&MiniGameCommomBgLayer::Pause));
  if (pause == nullptr) return false;
  // Half the button's width in from the right end puts its right edge flush with the bar's: on a
  // bar 640 wide, a button 80 wide is centred at 600.
  pause->setPosition(barSize.width - pause->getContentSize().width / 2, 0.6f * barSize.height);
  if (MiniGameUtil::addMenu(gameBar, {pause}) == nullptr) return false;

  if (showTimer_) {
    engine::Sprite* clock = MiniGameUtil::sprite("clock.png");
    clockDigits_ = MiniGameImageLabelSprite::digits(kDigitFamily);
    if (clock == nullptr || clockDigits_ == nullptr) return false;
    clock->setPosition(clock->getContentSize().width / 2, h - kRowFromTop);
    barLayer_->addChild(clock);
    clockDigits_->setPosition(1.05f * clock->getContentSize().width, clock->getPositionY() - kDigitsBelow);
    clockDigits_->showNumber(seconds_, kVQImageLabelSpriteTextAlignmentLeft);
    // Recording what was just drawn keeps the first update() from laying out the same number
    // again.
    shownSeconds_ = seconds_;
    barLayer_->addChild(clockDigits_);
  }

  engine::Sprite* scoreTitle = MiniGameUtil::sprite("sc.png");
  scoreDigits_ = MiniGameImageLabelSprite::digits(kDigitFamily);
  if (scoreTitle == nullptr || scoreDigits_ == nullptr) return false;
  scoreTitle->setPosition(0.45f * w, h - kRowFromTop);
  barLayer_->addChild(scoreTitle);
  scoreDigits_->setPosition(0.55f * w, scoreTitle->getPositionY() - kDigitsBelow);
  scoreDigits_->showNumber(score_, kVQImageLabelSpriteTextAlignmentLeft);
  shownScore_ = score_;
  barLayer_->addChild(scoreDigits_);

  if (!isMiniGamePractice) {
    engine::Sprite* targetBar = MiniGameUtil::sprite("targetbar.png");
    targetDigits_ = MiniGameImageLabelSprite::digits(kDigitFamily);
    if (targetBar == nullptr || targetDigits_ == nullptr) return false;
    const float th = targetBar->getContentSize().height;
    // Puts the target bar's centre under the top by 116 plus half of both heights: with a game bar
    // 80 high and a target bar 40 high, that is 116 + 60 = 176.
    targetBar->setPosition(w / 2, h - kTargetFromTop - (barSize.height + th) / 2);
    targetBar->setOpacity(static_cast<uint8_t>(kTargetOpacity));
    barLayer_->addChild(targetBar);
    targetDigits_->setPosition(w / 2, targetBar->getPositionY() - 0.3f * th);
    // The target is read from the shell's global here and not again, so a later change to it does
    // not reach this bar.
    targetDigits_->showNumber(targetScore, kVQImageLabelSpriteTextAlignmentCenter);
    barLayer_->addChild(targetDigits_);
  }
  scheduleUpdate();
  return true;
}

void MiniGameCommomBgLayer::getScoreAndTimer(int seconds, int score) {
  seconds_ = seconds;
  score_ = score;
}

void MiniGameCommomBgLayer::update(float /*dt*/) {
  // showTimer_ also guards the null clockDigits_ of a bar built without a clock.
  if (showTimer_ && seconds_ >= 0) {
    // lastBeep_ starts at 11 and only falls. At 10 the bar beeps and stores 10, the other frames
    // of that second are silent, and 9 beeps next. A jump from 9 to 7 gives one beep, and a clock
    // set back up stays silent until it passes below the last beep.
    if (seconds_ < lastBeep_) {
      engine::AudioEngine::getInstance()->playEffect("counter.mp3");
      lastBeep_ = seconds_;
    }
    showIfChanged(clockDigits_, shownSeconds_, seconds_);
  }
  if (score_ >= 0) showIfChanged(scoreDigits_, shownScore_, score_);
}

// `shown` is a reference to the caller's record for these digits, so clock and score share this
// code. `digits` must not be null.
void MiniGameCommomBgLayer::showIfChanged(MiniGameImageLabelSprite* digits, int& shown, int value) {
  // Laying the same number out again would only make the same glyph sprites anew, every frame.
  if (value == shown) return;
  digits->showNumber(value, kVQImageLabelSpriteTextAlignmentLeft);
  shown = value;
}

void MiniGameCommomBgLayer::Pause(engine::Ref* /*sender*/) {
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  // Effects are stopped before the click is played; the other way round the click would be cut off
  // too.
  audio->stopAllEffects();
  audio->playEffect("button.wav");
  engine::Scene* pause = MiniGamePause::scene();
  if (pause == nullptr) return;  // logged by the pause screen; the game plays on
  engine::Director::getInstance()->pushScene(pause);
  // Set only once the pause screen has been pushed, so a failed pause does not leave the game
  // believing it was paused.
  isPaused = true;
}
