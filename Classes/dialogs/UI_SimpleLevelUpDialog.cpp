/*
 * Plays a timed level-up banner that needs no input. init() builds a dimming layer and a banner
 * inside the pop layer and gives each its own action sequence of equal length. The banner's
 * sequence ends in removeAlert(), which takes the dialog down and then reports to the delegate.
 */
#include "dialogs/UI_SimpleLevelUpDialog.h"

#include <string>

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/VQSimpleLevelUpDialogDelegate.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "state/GameDataService.h"

using namespace engine;

UI_SimpleLevelUpDialog* UI_SimpleLevelUpDialog::create() {
  return createAutoreleased<UI_SimpleLevelUpDialog>();
}

bool UI_SimpleLevelUpDialog::init() {
  if (!Layer::init()) return false;
  scaleFactor_ = 1.0f;
  const float W = kSizeDevice.width;
  const float H = kSizeDevice.height;
  const float winHeight = Director::getInstance()->getWinSize().height;
  popLayer_ = DialogFrame::makePopLayer();
  LayerColor* dim = DialogFrame::makeDim(0.3f, false);
  Layer* banner = Layer::create();
  if (popLayer_ == nullptr || dim == nullptr || banner == nullptr) return false;
  // 0.4 s in, 1.5 s held and 0.4 s out match the banner's three steps below; change both together
  // or the dimming and the banner drift apart.
  dim->runAction(Sequence::create(FadeTo::create(0.4f, DialogFrame::kDimOpacity), DelayTime::create(1.5f),
                                  FadeOut::create(0.4f), nullptr));
  popLayer_->addChild(dim);

  banner->setAnchorPoint(Vec2(0, 0));
  // The banner starts below the screen: with both heights at 1000 it goes from y -1500 to 0 and
  // leaves at 1500.
  banner->setPosition(0, -1.5f * H);
  popLayer_->addChild(banner, 10);
  if (Sprite* glow = DialogFrame::addPicture(banner, "ui_xzg.png", Vec2(0.5f * W, 0.5f * winHeight), 9))
    glow->runAction(RepeatForever::create(RotateBy::create(2.0f, 360.0f)));
  if (Sprite* plate =
          DialogFrame::addPicture(banner, "ui_update_1.png", Vec2(0.5f * W, 0.5f * winHeight), 10)) {
    levelLabel_ = QZUtilities::font_gk_number(kVQImageLabelSpriteFileTypeFile,
                                              kVQImageLabelSpriteTextAlignmentCenter, 0, 0);
    if (levelLabel_ != nullptr) {
      // Anchored at its left edge, the number starts 12 units right of the plate's middle and
      // grows rightwards with more digits.
      levelLabel_->setAnchorPoint(Vec2(0, 0.5f));
      levelLabel_->setText(std::to_string(GameDataService::getGameInstance()->getCurrentLevel()).c_str());
      const Size p = plate->getContentSize();
      levelLabel_->setPosition(0.5f * p.width + 12, 0.5f * p.height);
      plate->addChild(levelLabel_);
    }
  }
  banner->runAction(Sequence::create(MoveTo::create(0.4f, Vec2(0, 0)), DelayTime::create(1.5f),
                                     MoveTo::create(0.4f, Vec2(0, 1.5f * winHeight)),
                                     CallFunc::create([this]() { removeAlert(); }), nullptr));
  addChild(popLayer_);
  return true;
}

void UI_SimpleLevelUpDialog::removeAlert() {
  // Copied first because the removal may destroy this dialog, after which delegate_ could not be
  // read.
  VQSimpleLevelUpDialogDelegate* delegate = delegate_;
  removeFromParentAndCleanup(true);
  if (delegate != nullptr) delegate->removeSimpleLevelUpAlert();
}
