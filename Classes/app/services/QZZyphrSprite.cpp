/*
 * Draws a row of letter pictures, straight or bent along a circle, that pop one after another in
 * an endless wave. Both create() forms set the delay and the radius before initSprite(), which
 * reads them. The form without arguments also adds a start button under the letters and an
 * entrance for the whole node; the other gives the letters alone.
 */
#include "app/services/QZZyphrSprite.h"

#include <cmath>
#include <cstdio>

#include "app/bridge/QKSpread.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kLetterOverlap = 0.8f;  // each letter covers a fifth of its left neighbour
// The entrance in initMenu() ends at 1.0 + 0.2 + 0.2 = 1.4 s, just when the first letter starts to
// pop.
constexpr float kDefaultStartDelay = 1.4f;
constexpr float kDefaultOffsetAlpha = 0.f;
constexpr float kDefaultRadius = 72.f;
constexpr float kPopStep = 0.1f;  // between two letters, and each half of a pop
constexpr float kPopScale = 2.f;
constexpr float kEntranceDelay = 1.f;
constexpr float kEntranceStep = 0.2f;
constexpr float kRestScale = 0.8f;
constexpr int kMenuZ = -1;  // under the letters

}  // namespace

QZZyphrSprite* QZZyphrSprite::create() {
  return engine::createAutoreleased<QZZyphrSprite>([](QZZyphrSprite* portal) {
    if (!portal->init()) return false;
    portal->setAnimStartDelay(kDefaultStartDelay);
    portal->setOffsetAlpha(kDefaultOffsetAlpha);
    portal->setRadius(kDefaultRadius);
    portal->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    portal->initSprite();
    portal->initMenu();
    return true;
  });
}

QZZyphrSprite* QZZyphrSprite::create(float offsetAlpha, float radius, float startDelay) {
  return engine::createAutoreleased<QZZyphrSprite>([=](QZZyphrSprite* portal) {
    if (!portal->init()) return false;
    portal->setAnimStartDelay(startDelay);
    portal->setOffsetAlpha(offsetAlpha);
    portal->setRadius(radius);
    portal->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    portal->initSprite();
    return true;
  });
}

bool QZZyphrSprite::init() {
  engine::Node::init();
  return true;
}

engine::Size QZZyphrSprite::getContentSize() const {
  // Zero also after the create() with arguments, which makes no button.
  return startButton_ != nullptr ? startButton_->getContentSize() : engine::Size();
}

void QZZyphrSprite::initSprite() {
  using namespace engine;
  float widths[kLetterCount] = {};
  float total = 0;
  for (int k = 1; k <= kLetterCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "zyphr/%d.png", k);
    Sprite* letter = Sprite::create(name);
    if (letter == nullptr) {
      // Laid out with no width, so the other letters close up.
      logError("QZZyphrSprite: the letter %s is missing", name);
      continue;
    }
    letter->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(letter);
    // Unseen until its first pop, which leaves it at full scale.
    letter->setScale(0);
    letters_[k - 1] = letter;
    widths[k - 1] = letter->getContentSize().width;
    total += widths[k - 1];
  }
  const float W = kLetterOverlap * total;
  const float r = radius_;

  float before = 0;  // sum of the widths left of letter k
  double arcAngle = 0;
  double travelled = 0;  // a_k
  if (r != 0) arcAngle = W / r;
  for (int i = 0; i < kLetterCount; ++i) {
    const float w = widths[i];
    Sprite* letter = letters_[i];
    if (r == 0) {
      // With two letters 100 wide, W is 160 and the centres fall at -30 and 50, 80 apart.
      if (letter != nullptr) letter->setPosition(Vec2(-W / 2 + kLetterOverlap * before + w / 2, 0));
    } else {
      // Angle from the left end of the arc to the middle of letter i. With r = 80 and two letters
      // 100 wide, arcAngle is 2 and travelled is 0.625, then 1.625: the letters stand 0.375 rad
      // left and 0.625 rad right of the circle's top, turned by about -21 and 36 degrees.
      travelled += i == 0 ? w / (2 * r) : kLetterOverlap * (widths[i - 1] + w) / (2 * r);
      const float theta = static_cast<float>((kPi / 2 - arcAngle / 2) + (arcAngle - travelled));
      if (letter != nullptr) {
        letter->setPosition(Vec2(r * std::cos(theta), r * std::sin(theta)));
        letter->setRotation(static_cast<float>((kPi / 2 - theta) * 180 / kPi));
      }
    }
    before += w;
  }

  const float D = startDelay_;
  for (int i = 0; i < kLetterCount; ++i) {
    if (letters_[i] == nullptr) continue;
    const float lead = D + kPopStep * i;
    // The last delay, 0.9 - 0.1 * i, makes up for the lead, so each letter's cycle lasts D + 1.1 s
    // and the wave stays in step. With D = 1.4, letter 0 starts at 1.4 s and letter 3 at 1.7 s,
    // both again 2.5 s later. That delay is down to 0 at i = 9, so a longer row needs a larger
    // constant.
    letters_[i]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(lead), ScaleTo::create(kPopStep, kPopScale),
                         ScaleTo::create(kPopStep, 1.f), DelayTime::create(D + 0.9f - lead), nullptr)));
  }
}

void QZZyphrSprite::initMenu() {
  using namespace engine;
  MenuItemImage* item = MenuItemImage::create("zyphr/ui_start.png", "zyphr/ui_start1.png", this,
                                              menuSelector(&QZZyphrSprite::openZyphrClick));
  Menu* menu = item != nullptr ? Menu::createWithItem(item) : nullptr;
  if (menu == nullptr) {
    logError("QZZyphrSprite: the start button could not be made");
  } else {
    item->setPosition(Vec2(0, 0));
    menu->setPosition(Vec2(0, 0));
    addChild(menu, kMenuZ);
    startButton_ = item;
  }

  // Done with or without the button, as the letters need the entrance too.
  setScale(0);
  runAction(Sequence::create(DelayTime::create(kEntranceDelay), ScaleTo::create(kEntranceStep, 1.f),
                             ScaleTo::create(kEntranceStep, kRestScale), nullptr));
}

void QZZyphrSprite::openZyphrClick(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("sub_button.mp3", false, 1.f, 0.f, 1.f);
  QKSpread::openZyphrUrl();
}
