/*
 * Plays one bonus claim as a chain of actions whose end callbacks start the next step. create runs
 * init, which builds the layers, and then InitBox, which slides the chests in disabled;
 * layerEnterActionEnd lets them be tapped. OpenBox draws the reward, stores it and sends the chest
 * through boxMoveEnd, boxOpenEnd and addCoinsMoveEnd to boxLayerMoveEnd, which removes the pop-up.
 * reward_, chosenTag_ and openedChest_ carry the tap's outcome along the chain; without a chest or
 * sign picture the next step is called directly.
 */
#include "app/services/VQ_BonusLayer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZPopLayer.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/VQImageLabelSprite.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/SaturatingAdd.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Clock.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/Random.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

namespace {

// Must stay equal to the name the bonus button observes, which is written out separately in its
// own file.
const char kRefreshNotification[] = "NOTIFICATION_BONUSBUTTON_REFRESH";
const char kCoinsChangedNotification[] = "NOTIFICATION_COINS_NUM_CHANGE";
const char kChestPicture[] = "box1.png";
const int kChestCount = 3;
const float kChestScale = 0.6f;

// The opened chest's picture for a reward: 100 "box2.png", 200 "box3.png", 300 "box4.png".
int openedPictureIndex(int reward) { return reward >= 300 ? 4 : (reward >= 200 ? 3 : 2); }

std::string boxPicture(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "box%d.png", index);
  return QZUtilities::getBonusPath(name);
}

}  // namespace

VQ_BonusLayer* VQ_BonusLayer::create() {
  return engine::createAutoreleased<VQ_BonusLayer>([](VQ_BonusLayer* layer) {
    if (!layer->init()) return false;
    // InitBox loops up to this count and adds to the chest layer made by init, so both have to
    // come first.
    layer->chestCount_ = kChestCount;
    layer->InitBox();
    return true;
  });
}

bool VQ_BonusLayer::init() {
  QKAD::showAD(false);
  if (!engine::Layer::init()) return false;
  reward_ = 0;
  chosenTag_ = 0;
  layoutScale_ = 1.0f;

  const engine::Size win = engine::Director::getInstance()->getWinSize();
  chestLayer_ = engine::Layer::create();
  popLayer_ = QZUI::QZPopLayer::create();
  if (chestLayer_ == nullptr || popLayer_ == nullptr) return false;
  popLayer_->setIsSelfDismiss(false);
  // Starts fully clear and fades to an opacity of 150 out of 255, so the scene behind darkens
  // while the chests come in.
  engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), win.width, win.height);
  if (shade != nullptr) {
    shade->setPosition(0, 0);
    popLayer_->addChild(shade);
    shade->runAction(engine::FadeTo::create(0.3f, 150));
  }
  addChild(popLayer_);
  addChild(chestLayer_, 1);

  if (engine::Sprite* panel = engine::Sprite::create(QZUtilities::getBonusPath("sbox.png"))) {
    panel->setPosition(kSizeDevice.width * 0.5f, kSizeDevice.height * 0.76f);
    chestLayer_->addChild(panel);
  } else {
    engine::logError("VQ_BonusLayer: no panel picture, chests shown without it");
  }

  chestLayer_->setScale(0.3f);
  chestLayer_->runAction(engine::ScaleTo::create(0.3f, 1.0f));
  return true;
}

int VQ_BonusLayer::createRandomInt(int min, int max) {
  // An empty range would never end the redraws (and max -1 would divide by zero).
  if (max < min) {
    engine::logError("VQ_BonusLayer::createRandomInt: empty range %d..%d, giving %d", min, max, min);
    return min;
  }
  // Takes the remainder by max + 1 and draws again while the result is below min. For 1 to 100 the
  // modulus is 101: a draw of 250 gives 48, while 202 gives 0 and is redrawn.
  const unsigned modulus = static_cast<unsigned>(max) + 1u;
  for (;;) {
    const std::uint32_t drawn = engine::arc4random();
    const long long value = modulus == 0u ? static_cast<long long>(static_cast<int>(drawn))
                                          : static_cast<long long>(drawn % modulus);
    if (value >= min && value <= max) return static_cast<int>(value);
  }
}

void VQ_BonusLayer::setChestsEnabled(bool enabled) {
  for (engine::MenuItemImage* chest : chestButtons_) chest->setEnabled(enabled);
}

void VQ_BonusLayer::InitBox() {
  std::vector<engine::MenuItem*> items;
  for (int i = 0; i < chestCount_; ++i) {
    const std::string picture = QZUtilities::getBonusPath(kChestPicture);
    engine::MenuItemImage* chest = engine::MenuItemImage::create(
        picture, picture, picture, this, engine::menuSelector(&VQ_BonusLayer::OpenBox));
    if (chest == nullptr) {
      engine::logError("VQ_BonusLayer: chest %d has no picture, left out", i);
      continue;
    }
    float x = kSizeDevice.width * 0.25f * static_cast<float>(i + 1);
    if (chestCount_ == 1) x = kSizeDevice.width * 0.5f;
    if (chestCount_ == 2) x = kSizeDevice.width * (i == 0 ? 0.3f : 0.7f);
    chest->setPosition(x, kSizeDevice.height * 0.3f);
    // Tags run 10, 11, 12 by position, so the 0 that chosenTag_ starts with matches no chest.
    chest->setTag(i + kFirstChestTag);
    chest->setScale(kChestScale);
    items.push_back(chest);
    chestButtons_.pushBack(chest);
  }
  chestMenu_ = engine::Menu::createWithArray(items);
  if (chestMenu_ != nullptr) {
    // With the menu at the origin a chest's position is also valid in the chest layer; OpenBox
    // relies on this to put the flying sprite exactly over the button.
    chestMenu_->setPosition(0, 0);
    chestLayer_->addChild(chestMenu_);
  }
  // Kept off until the slide ends, so no chest can be opened while the layer is still moving in.
  setChestsEnabled(false);

  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // Centres the layout in the window, and the slide starts one layout height below: a window 1000
  // wide and a layout 640 wide give x = 180.
  const float x = win.width / 2 - kSizeDevice.width / 2;
  chestLayer_->setPosition(x, -kSizeDevice.height);
  chestLayer_->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.5f, engine::Vec2(x, 0)),
      engine::CallFuncN::create(this, &VQ_BonusLayer::layerEnterActionEnd), nullptr));
}

void VQ_BonusLayer::layerEnterActionEnd(engine::Node*) { setChestsEnabled(true); }

void VQ_BonusLayer::OpenBox(engine::Ref* sender) {
  auto* chest = dynamic_cast<engine::MenuItemImage*>(sender);
  if (chest == nullptr) {
    engine::logError("VQ_BonusLayer::OpenBox: sender is not a chest, ignored");
    return;
  }
  chosenTag_ = chest->getTag();
  // One claim per pop-up: nothing turns the chests on again after this, so a second tap cannot
  // draw and pay another reward.
  setChestsEnabled(false);

  openedChest_ = engine::Sprite::create(QZUtilities::getBonusPath(kChestPicture));
  if (openedChest_ != nullptr) {
    openedChest_->setPosition(chest->getPosition());
    openedChest_->setScale(kChestScale);
    chestLayer_->addChild(openedChest_);
  }
  chest->setVisible(false);

  // Read before CountDownAgain raises it. The first bonus pays 100 or 200 with even odds, the
  // second 300, and later ones 100 for r up to 50, 200 for 51 to 80 and 300 for 81 to 100.
  const int taken = GameDataService::getGameInstance()->getBonusTimesTaken();
  const int r = createRandomInt(1, 100);
  if (taken == 0)
    reward_ = r <= 50 ? 100 : 200;
  else if (taken == 1)
    reward_ = 300;
  else
    reward_ = r <= 50 ? 100 : (r <= 80 ? 200 : 300);

  if (openedChest_ != nullptr) {
    openedChest_->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveTo::create(0.5f, engine::Vec2(kSizeDevice.width * 0.5f, kSizeDevice.height * 0.5f)),
            engine::ScaleTo::create(0.5f, 1.0f), nullptr),
        engine::DelayTime::create(0.2f), engine::CallFuncN::create(this, &VQ_BonusLayer::boxMoveEnd),
        nullptr));
  } else {
    // Without the chest picture there is nothing to animate: pay out at once.
    engine::logError("VQ_BonusLayer: no opened-chest picture, reward paid without the animation");
  }
  // The coins go into the claim's own flush: a pop-up taken down (or an app killed) before the
  // chest has opened must not leave a counted bonus unpaid. The balance is announced at the opening.
  GameDataService* data = GameDataService::getGameInstance();
  data->writeCoins(engine::saturatingAdd(data->getCurrentCoins(), reward_));
  CountDownAgain();
  if (openedChest_ == nullptr) boxOpenEnd(nullptr);
}

// The new start and count are stored before the post, because the bonus button reads the count in
// its handler: after the tenth claim it has to see 10 to remove itself.
void VQ_BonusLayer::CountDownAgain() {
  GameDataService* data = GameDataService::getGameInstance();
  data->writeBonusStartTime(static_cast<double>(engine::Clock::now()));
  data->writeBonusTimesTaken(engine::saturatingAdd(data->getBonusTimesTaken(), 1));
  data->flush();
  engine::NotificationCenter::getInstance()->postNotification(kRefreshNotification);
}

void VQ_BonusLayer::boxMoveEnd(engine::Node*) {
  if (openedChest_ == nullptr) return;
  engine::Animation* animation = engine::Animation::create();
  // The closed picture is the first frame, so the chest is still seen shut for 0.2 s before the
  // opened one replaces it.
  animation->addSpriteFrameWithFile(QZUtilities::getBonusPath(kChestPicture));
  animation->addSpriteFrameWithFile(boxPicture(openedPictureIndex(reward_)));
  animation->setDelayPerUnit(0.2f);
  openedChest_->runAction(
      engine::Sequence::create(engine::Animate::create(animation),
                               engine::CallFuncN::create(this, &VQ_BonusLayer::boxOpenEnd), nullptr));
}

// Also called directly when there is no chest sprite; the sign then starts near the layout's
// centre and the chest height counts as 0.
void VQ_BonusLayer::boxOpenEnd(engine::Node*) {
  const float s = layoutScale_;
  const engine::Vec2 chestPos = openedChest_ != nullptr
                                    ? openedChest_->getPosition()
                                    : engine::Vec2(kSizeDevice.width * 0.5f, kSizeDevice.height * 0.5f);
  const float chestHeight =
      openedChest_ != nullptr ? openedChest_->getContentSize().height * openedChest_->getScaleY() : 0;

  if (openedChest_ != nullptr) {
    if (engine::Sprite* light = engine::Sprite::create(QZUtilities::getBonusPath("guang.png"))) {
      const engine::Size size = openedChest_->getContentSize();
      // The light is a child of the chest, so it is placed in the chest's own coordinates, not the
      // layer's.
      light->setPosition(size.width * 0.5f, size.height * 0.5f);
      light->setOpacity(30);
      openedChest_->addChild(light);
      light->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
    }
  }

  engine::Sprite* sign = engine::Sprite::create(QZUtilities::getBonusPath("jia.png"));
  if (sign != nullptr) {
    sign->setPosition(chestPos.x - 20 * s, chestPos.y);
    sign->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    chestLayer_->addChild(sign);
    const engine::Size signSize = sign->getContentSize();
    // The coin starts 16 units inside the sign's right edge and the digits 20 units before the
    // coin's end: at scale 1 a sign 60 wide and a coin 50 wide give 44 and 74.
    engine::Vec2 coinPos(signSize.width - 16 * s, signSize.height * 0.5f);
    float coinWidth = 0;
    if (engine::Sprite* coin = engine::Sprite::create(QZUtilities::getBonusPath("jb.png"))) {
      coin->setPosition(coinPos);
      coin->setAnchorPoint(engine::Vec2(0, 0.5f));
      sign->addChild(coin);
      coinWidth = coin->getContentSize().width;
    }
    float labelHeight = 0;
    if (VQImageLabelSprite* digits = VQImageLabelSprite::node()) {
      digits->setAnchorPoint(engine::Vec2(0, 0.5f));
      for (int d = 0; d <= 9; ++d) {
        char key[4];
        char picture[16];
        std::snprintf(key, sizeof key, "%d", d);
        std::snprintf(picture, sizeof picture, "%d.png", d);
        digits->mapTextWithImageName(key, QZUtilities::getBonusPath(picture));
      }
      char text[16];
      std::snprintf(text, sizeof text, "%d", reward_);
      digits->setTextWithSpace(text, -8 * s, kVQImageLabelSpriteFileTypeFile,
                               kVQImageLabelSpriteTextAlignmentLeft);
      digits->setPosition(coinPos.x + coinWidth - 20 * s, coinPos.y);
      sign->addChild(digits);
      labelHeight = digits->getContentSize().height;
    }
    sign->setScale(0);
    // The goal lies over the chest's top edge: a centre at 400, a height of 200 and digits 40 high
    // give 400 + 100 + 20 = 520. It is 50 units left of the middle because the coin and digits
    // extend to the right.
    sign->runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveTo::create(0.5f, engine::Vec2(kSizeDevice.width * 0.5f - 50 * s,
                                                      chestPos.y + chestHeight * 0.5f + labelHeight * 0.5f)),
            engine::ScaleTo::create(0.5f, 1.0f), nullptr),
        engine::DelayTime::create(0.3f), engine::CallFuncN::create(this, &VQ_BonusLayer::addCoinsMoveEnd),
        nullptr));
  } else {
    engine::logError("VQ_BonusLayer: no reward sign picture, the chests close without it");
    addCoinsMoveEnd(nullptr);
  }

  // Stored with the claim at the tap; the shown balances change now.
  engine::NotificationCenter::getInstance()->postNotification(kCoinsChangedNotification);
}

// Shows contents for the other two chests: the two picture numbers the reward did not use, in
// random order. A reward of 200 leaves 2 and 4; with k = 1 the first untapped chest gets 4 and the
// second 2.
void VQ_BonusLayer::addCoinsMoveEnd(engine::Node*) {
  int pair[2] = {3, 4};
  if (openedPictureIndex(reward_) == 3) pair[0] = 2;
  if (openedPictureIndex(reward_) == 4) pair[0] = 2, pair[1] = 3;
  const int k = engine::rand() % 2;
  int shown = 0;
  for (engine::MenuItemImage* chest : chestButtons_) {
    if (chest->getTag() == chosenTag_ || shown > 1) continue;
    const int index = shown == 0 ? pair[k] : pair[1 - k];
    // The chests have been disabled since the tap, so the disabled picture is the one on show and
    // the one to change.
    if (engine::Sprite* contents = engine::Sprite::create(boxPicture(index)))
      chest->setDisabledImage(contents);
    ++shown;
  }
  // Leaves the contents in view for 2 s, then slides the chests up and out before the removal.
  chestLayer_->runAction(engine::Sequence::create(
      engine::DelayTime::create(2.0f), engine::MoveTo::create(0.5f, engine::Vec2(0, kSizeDevice.height)),
      engine::CallFuncN::create(this, &VQ_BonusLayer::boxLayerMoveEnd), nullptr));
}

void VQ_BonusLayer::boxLayerMoveEnd(engine::Node*) { removeFromParentAndCleanup(true); }
