// The step from the stored level StoreKeys::kLevelUpLevel to the next for a price in coins and gems (both
// read at set-up). Short, it gives way to the coins-not-enough dialog; paid, a 2.3 s show runs and the dialog
// removes itself and tells the delegate. The new level's picture digits exist for "1".."6"; a digit without
// one is skipped and logged.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

namespace engine {
class LayerColor;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

class VQImageLabelSprite;
class VQLevelUpDialogDelegate;

class UI_LevelUpDialog : public engine::Layer {
 public:
  static constexpr float kShowSeconds = 2.3f;

  static UI_LevelUpDialog* create();  // null when its set-up fails
  bool init() override;

  void setLevelUpDialogDelegate(VQLevelUpDialogDelegate* delegate) { delegate_ = delegate; }
  void doneAlert(engine::Ref* sender);
  void closeAlert(engine::Ref* sender);
  void removeAlert();
  void getUpLevelCoinsNum();  // the prices by the level

  int getCoinPrice() const { return coinPrice_; }
  int getGemPrice() const { return gemPrice_; }
  engine::MenuItemImage* getLevelUpButton() const { return levelUp_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }
  VQImageLabelSprite* getCoinLabel() const { return coinLabel_; }
  VQImageLabelSprite* getGemLabel() const { return gemLabel_; }
  VQImageLabelSprite* getShowLabel() const { return showLabel_; }

 public:
  UI_LevelUpDialog() = default;  // use create()

 private:
  bool buildPrice();
  void startShow();

  engine::Size size_;
  engine::LayerColor* dim_ = nullptr;  // child at z -1
  float scaleFactor_ = 1.0f;
  int coins_ = 0;
  int gems_ = 0;
  int coinPrice_ = 0;
  int gemPrice_ = 0;
  int level_ = 1;
  bool leveledUp_ = false;
  VQLevelUpDialogDelegate* delegate_ = nullptr;  // not owned
  QZUI::QZPopLayer* popLayer_ = nullptr;
  engine::Layer* showLayer_ = nullptr;  // on the pop layer once paid
  engine::Sprite* panel_ = nullptr;     // on the pop layer until the level-up button
  engine::MenuItemImage* levelUp_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
  VQImageLabelSprite* coinLabel_ = nullptr;
  VQImageLabelSprite* gemLabel_ = nullptr;
  VQImageLabelSprite* showLabel_ = nullptr;
};
