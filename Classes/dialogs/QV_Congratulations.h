// A congratulation: a message, an OK button and, when asked for, a close button; the chosen
// button removes the dialog and then tells the delegate (a plain pointer, never deleted).
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

class QV_CongratulationsDelegate;

class QV_Congratulations : public engine::Layer {
 public:
  static QV_Congratulations* create(bool hasCloseButton);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(bool hasCloseButton);

  void setCongratulationsDelegate(QV_CongratulationsDelegate* delegate) { delegate_ = delegate; }
  void clickOK(engine::Ref* sender);
  void clickClose(engine::Ref* sender);

  engine::Sprite* getPanel() const { return panel_; }
  engine::MenuItemImage* getOkButton() const { return ok_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  QV_Congratulations() = default;  // use create()

 private:
  engine::Sprite* panel_ = nullptr;  // on the pop layer
  bool hasCloseButton_ = false;
  QV_CongratulationsDelegate* delegate_ = nullptr;  // not owned
  engine::MenuItemImage* ok_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
};
