// A level tip: a message panel whose OK and close buttons only remove it. The delegate is kept
// (a plain pointer) and never told.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class UI_LevelTipDialogDelegate;

class UI_LevelTipDialog : public engine::Layer {
 public:
  static UI_LevelTipDialog* create();  // null when its set-up fails
  bool init() override;

  void setLevelTipDelegate(UI_LevelTipDialogDelegate* delegate) { delegate_ = delegate; }
  void clickOK(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  engine::Sprite* getPanel() const { return panel_; }
  engine::MenuItemImage* getOkButton() const { return ok_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_LevelTipDialog() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  engine::Sprite* panel_ = nullptr;                // on the pop layer
  UI_LevelTipDialogDelegate* delegate_ = nullptr;  // not owned, never told
  engine::MenuItemImage* ok_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
