/*
 * Sells the step to the next level from a snapshot of coins, gems and level taken in init; the
 * click checks and subtracts from that snapshot without reading the balance again. Prices follow
 * from the level and are drawn on the level-up button. doneAlert drops the panel, then either
 * gives way to another dialog or stores the new values and starts the show. The show ends in
 * removeAlert, where leveledUp_ picks which call the delegate gets.
 */
#include "dialogs/UI_LevelUpDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "dialogs/DialogDigitLabel.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/PriceLabelFit.h"
#include "dialogs/UI_CoinsNotEnoughDialog.h"
#include "dialogs/VQLevelUpDialogDelegate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr const char* kClickSound = "sub_button.wav";
// Height of the price row on the level-up button, shared by both icons and both numbers so that
// they stay in line.
constexpr float kRowY = 108;

// The pattern must hold exactly one %d: "ui_djt_%d.png" with level 2 gives "ui_djt_2.png". A name
// longer than 63 characters is cut, not written past the buffer.
std::string levelPicture(const char* pattern, int level) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, level);
  return name;
}
}  // namespace

UI_LevelUpDialog* UI_LevelUpDialog::create() { return createAutoreleased<UI_LevelUpDialog>(); }

// Prices are for leaving level_, so going from 2 to 3 costs 600 coins and 30 gems. Levels outside
// 1 to 3 get zero for both. A gem price of zero also makes buildPrice lay out coins alone.
void UI_LevelUpDialog::getUpLevelCoinsNum() {
  switch (level_) {
    case 1:
      coinPrice_ = 100, gemPrice_ = 0;
      break;
    case 2:
      coinPrice_ = 600, gemPrice_ = 30;
      break;
    case 3:
      coinPrice_ = 1500, gemPrice_ = 90;
      break;
    default:
      coinPrice_ = 0, gemPrice_ = 0;
      break;
  }
}

bool UI_LevelUpDialog::init() {
  if (!Layer::init()) return false;
  size_ = kSizeDevice;
  scaleFactor_ = 1.0f;
  GameDataService* data = GameDataService::getGameInstance();
  coins_ = data->getCurrentCoins();
  gems_ = data->getGems();
  level_ = data->getLevelUpLevel();  // the next is level_ + 1
  // Must follow the read of level_ and come before buildPrice, which turns both prices into
  // labels.
  getUpLevelCoinsNum();

  popLayer_ = DialogFrame::makePopLayer();
  dim_ = DialogFrame::makeDim(0.3f, true);
  panel_ = Sprite::create("ui_tck_2.png");
  close_ = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", this,
                                   menuSelector(&UI_LevelUpDialog::closeAlert));
  levelUp_ = DialogFrame::makeButton("ui_levelup_1.png", "ui_levelup_2.png", this,
                                     menuSelector(&UI_LevelUpDialog::doneAlert));
  // Nothing has been attached yet, so a failure here leaves the layer without children.
  if (popLayer_ == nullptr || dim_ == nullptr || panel_ == nullptr || close_ == nullptr ||
      levelUp_ == nullptr) {
    logError("UI_LevelUpDialog: cannot build the dialog");
    return false;
  }
  addChild(popLayer_);
  addChild(dim_, -1);
  panel_->setPosition(0.5f * size_.width, 0.45f * size_.height);
  popLayer_->addChild(panel_);
  const Size p = panel_->getContentSize();
  const float f = scaleFactor_;
  close_->setPosition(p.width - 0.45f * close_->getContentSize().width,
                      p.height - 0.1f * close_->getContentSize().height);
  DialogFrame::addMenu(panel_, {close_}, 2);
  DialogFrame::popIn(panel_, 0.2f);

  DialogFrame::addPicture(panel_, "ui_djt.png", Vec2(140 * f, 602 * f));
  DialogFrame::addPicture(panel_, "ui_djt.png", Vec2(383 * f, 602 * f));
  DialogFrame::addPicture(panel_, "ui_jt_2.png", Vec2(288 * f, 602 * f));
  // The arrow stands between the present level and the next: at level 2 this row shows
  // ui_djt_2.png and then ui_djt_3.png.
  DialogFrame::addPicture(panel_, levelPicture("ui_djt_%d.png", level_), Vec2(212 * f, 602 * f));
  DialogFrame::addPicture(panel_, levelPicture("ui_djt_%d.png", level_ + 1), Vec2(453 * f, 602 * f));
  DialogFrame::addPicture(panel_, levelPicture("ui_unsj_%d.png", level_ + 1), Vec2(288 * f, 270 * f));
  DialogFrame::addPicture(panel_, levelPicture("ui_sjt_%d.png", level_ + 1), Vec2(288 * f, 366 * f));
  DialogFrame::addPicture(panel_, "ui_wz_3.png", Vec2(288 * f, 492 * f));
  // The menu takes the place on the panel and the button sits at the menu's origin, so moving the
  // menu moves the button together with its price row.
  if (Menu* menu = DialogFrame::addMenu(panel_, {levelUp_})) menu->setPosition(288 * f, 140 * f);
  levelUp_->setPosition(0, 0);
  return buildPrice();
}

// Needs levelUp_ to exist, since the icons and numbers are its children and its width limits their
// size.
bool UI_LevelUpDialog::buildPrice() {
  const float f = scaleFactor_;
  const float bw = levelUp_->getContentSize().width;
  DialogDigitLabel::Look look;
  look.pattern = "ui_wzsz_%d.png";
  look.offset = 0;
  look.spacing = -2 * f;
  Sprite* coin = DialogFrame::addPicture(levelUp_, "ui_jbl_4.png", Vec2(126 * f, kRowY * f));
  coinLabel_ = DialogDigitLabel::create(look, coinPrice_);
  if (coin == nullptr || coinLabel_ == nullptr) return false;
  levelUp_->addChild(coinLabel_, 3);
  Texture2D* glyph = TextureCache::getInstance()->addImage("ui_wzsz_0.png");
  // The width of the 0 glyph is the measure for all digits in the fits below.
  const float glyphWidth = glyph != nullptr ? glyph->getContentSize().width : 0.0f;
  const float coinWidth = coin->getContentSize().width;
  if (gemPrice_ <= 0) {
    coinLabel_->setPosition(coin->getPositionX() + 0.7f * coinWidth, kRowY * f);
    // The room runs from the label's start to 100 short of the button's right edge: a button 400
    // wide with the label at 200 leaves 400 - 100 - 200 = 100.
    coinLabel_->setScale(PriceLabelFit::ratio(bw - 100 * f - coinLabel_->getPositionX(), glyphWidth,
                                              coinLabel_->getImageLabelCount()));
    return true;
  }
  // With gems to show, the coin moves from 126 to 188 to free the left part of the button.
  coin->setPosition(188 * f, kRowY * f);
  coinLabel_->setPosition(coin->getPositionX() + 0.6f * coinWidth, kRowY * f);
  const float coinRatio = PriceLabelFit::ratio(bw - 50 * f - coinLabel_->getPositionX(), glyphWidth,
                                               coinLabel_->getImageLabelCount());
  Sprite* gem = DialogFrame::addPicture(levelUp_, "ui_fstd_zs.png", Vec2(50 * f, kRowY * f));
  gemLabel_ = DialogDigitLabel::create(look, gemPrice_);
  if (gem == nullptr || gemLabel_ == nullptr) return false;
  // Anchored at its left edge, the gem ends at its position plus its width, and the number starts
  // there.
  gem->setAnchorPoint(Vec2(0, 0.5f));
  gemLabel_->setPosition(gem->getPositionX() + gem->getContentSize().width, kRowY * f);
  levelUp_->addChild(gemLabel_, 3);
  // The gem number must end by 160, before the coin: an icon 40 wide puts its start at 50 + 40 =
  // 90 and leaves 70.
  const float gemRatio =
      PriceLabelFit::ratio(160 * f - gemLabel_->getPositionX(), glyphWidth, gemLabel_->getImageLabelCount());
  // Both numbers take the smaller ratio, so their digits match in size and neither outgrows its
  // room: 0.8 and 1.0 give 0.8 for both.
  const float shared = std::min(coinRatio, gemRatio);
  coinLabel_->setScale(shared);
  gemLabel_->setScale(shared);
  return true;
}

void UI_LevelUpDialog::doneAlert(Ref* /*sender*/) {
  DialogFrame::playClick(kClickSound);
  panel_->removeFromParentAndCleanup(true);
  panel_ = nullptr;
  // These nodes hung below the panel just removed, so the pointers are cleared and the getters
  // return null from here on.
  levelUp_ = close_ = nullptr;
  coinLabel_ = gemLabel_ = nullptr;
  if (coins_ < coinPrice_ || gems_ < gemPrice_) {
    // Worked out before the removal, after which the members may be gone. Gems decide when both
    // are short: at level 2, 700 coins and 10 gems cover the 600 coins but not the 30 gems, so
    // this is true.
    const bool gemsShort = gems_ < gemPrice_;
    removeFromParentAndCleanup(true);
    DialogFrame::openOnRunningScene(UI_CoinsNotEnoughDialog::create(gemsShort), 140,
                                    "the coins-not-enough dialog");
    return;
  }
  GameDataService* data = GameDataService::getGameInstance();
  // Stored and flushed before the show, so the purchase does not hang on the animation finishing.
  // At level 2 with 700 coins and 40 gems this leaves level 3, 100 coins and 10 gems.
  data->writeLevelUpLevel(level_ + 1);
  data->writeCoins(coins_ - coinPrice_);
  data->writeGems(gems_ - gemPrice_);
  data->flush();
  // Set before startShow, which calls removeAlert at once when the show layer cannot be made.
  leveledUp_ = true;
  startShow();
}

void UI_LevelUpDialog::startShow() {
  showLayer_ = Layer::create();
  if (showLayer_ == nullptr) {
    removeAlert();  // without the show the dialog still ends and reports
    return;
  }
  const float W = size_.width;
  const float H = size_.height;
  showLayer_->setAnchorPoint(Vec2(0, 0));
  // Starts one and a half screen heights below its resting place, to slide up into view and later
  // leave through the top.
  showLayer_->setPosition(0, -1.5f * H);
  popLayer_->addChild(showLayer_, 10);
  DialogFrame::addPicture(showLayer_, "level.png", Vec2(0.5f * W, 0.7f * H), 10);
  if (Sprite* glow = DialogFrame::addPicture(showLayer_, "guang.png", Vec2(0.5f * W, 0.5f * H), 9))
    glow->runAction(RepeatForever::create(RotateBy::create(2.0f, 360.0f)));
  DialogDigitLabel::Look look;
  look.pattern = "ui_djt_%d.png";
  look.offset = 0;
  look.firstDigit = 1;
  look.lastDigit = 6;
  look.alignment = kVQImageLabelSpriteTextAlignmentCenter;
  showLabel_ = DialogDigitLabel::create(look, level_ + 1);
  if (showLabel_ != nullptr) {
    showLabel_->setScale(2.0f);
    showLabel_->setPosition(0.5f * W, 0.5f * H);
    showLayer_->addChild(showLabel_, 10);
  }
  // The steps add up to 0.4 + 1.5 + 0.4 = 2.3 s, the value of kShowSeconds, so a change to one
  // needs a change to the other.
  showLayer_->runAction(Sequence::create(MoveTo::create(0.4f, Vec2(0, 0)), DelayTime::create(1.5f),
                                         MoveTo::create(0.4f, Vec2(0, 1.5f * H)),
                                         CallFunc::create([this]() { removeAlert(); }), nullptr));
  dim_->runAction(Sequence::create(DelayTime::create(kShowSeconds), FadeTo::create(0.2f, 0), nullptr));
}

void UI_LevelUpDialog::removeAlert() {
  // Flag and delegate are copied first because the removal may free the dialog; nothing after it
  // reads a member.
  const bool leveledUp = leveledUp_;
  VQLevelUpDialogDelegate* delegate = delegate_;
  removeFromParentAndCleanup(true);
  if (delegate == nullptr) return;
  if (leveledUp) {
    delegate->doneLevelUpAlert();
  } else {
    delegate->closeLevelUpAlert();
  }
}

// Leaves without passing through doneAlert, so level, coins and gems stay as stored.
void UI_LevelUpDialog::closeAlert(Ref* /*sender*/) { DialogFrame::close(this, kClickSound); }
