// A small modal menu: home (only its click), share (a screenshot "screen.png" of the shared
// screenshot nodes handed to the share sheet; the menu stays open) and close. The delegate is
// kept (a plain pointer) and never told.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

class UI_PauseMenuDelegate;

class UI_PauseMenuLayer : public engine::Layer {
 public:
  static constexpr const char* kScreenshot = "screen.png";

  static UI_PauseMenuLayer* create(UI_PauseMenuDelegate* delegate);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(UI_PauseMenuDelegate* delegate);

  void clickHomeCallback(engine::Ref* sender);
  void clickShareCallback(engine::Ref* sender);
  void goBack(engine::Ref* sender);

  engine::MenuItemImage* getHomeButton() const { return home_; }
  engine::MenuItemImage* getShareButton() const { return share_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UI_PauseMenuLayer() = default;  // use create()

 private:
  QZUI::QZPopLayer* popLayer_ = nullptr;
  UI_PauseMenuDelegate* delegate_ = nullptr;  // not owned, never told
  engine::MenuItemImage* home_ = nullptr;
  engine::MenuItemImage* share_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
