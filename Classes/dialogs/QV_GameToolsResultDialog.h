// The tool notebook: a book button that the page shrinks onto, the page "jishiben.png" with a close
// button, a dimming layer and a modal pop layer. All parts are children; the delegate is a plain
// pointer, never retained nor deleted. No flow of the game builds one; scenes may hold one.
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

class QV_GameToolsResultDialogDelegate;

class QV_GameToolsResultDialog : public engine::Layer {
 public:
  static QV_GameToolsResultDialog* create();  // closed; null when its set-up fails
  bool init() override;

  // Opens the notebook; with true its close button reports to the delegate instead of closing.
  void showDialog(bool fromCompletion);
  void closeCallback(engine::Ref* sender);
  void bookCallback(engine::Ref* sender);  // opens it as a plain look (false)

  void setDelegate(QV_GameToolsResultDialogDelegate* delegate) { delegate_ = delegate; }
  bool isOpen() const { return open_; }

  engine::Sprite* getPage() const { return page_; }
  engine::LayerColor* getDimLayer() const { return dim_; }
  engine::MenuItemImage* getBookButton() const { return bookButton_; }
  engine::MenuItemImage* getCloseButton() const { return closeButton_; }

 public:
  QV_GameToolsResultDialog() = default;  // use create()

 private:
  void setCloseButtonPictures(bool fromCompletion);
  void playCheckMarks();

  QV_GameToolsResultDialogDelegate* delegate_ = nullptr;  // not owned
  QZUI::QZPopLayer* popLayer_ = nullptr;                  // child, hidden while closed
  engine::LayerColor* dim_ = nullptr;                     // child
  engine::Sprite* page_ = nullptr;                        // child
  engine::MenuItemImage* bookButton_ = nullptr;           // in the book menu, a child
  engine::MenuItemImage* closeButton_ = nullptr;          // child of the page's menu
  bool fromCompletion_ = false;
  bool open_ = false;
};
