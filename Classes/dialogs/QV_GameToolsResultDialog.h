// The tool notebook of a treatment scene: a book button that stays on the scene, and a notebook
// page that grows out of it over a dimmed screen, listing the scene's tools with a check box each.
// A used tool adds its coins to StoreKeys::kToolWinCoins and gets its check mark at the next opening (at
// once while open), each mark placed once. Opened on completion, its close button turns into an
// exit that tells the delegate instead of closing. The parent scene holds the book menu (z 201)
// and the notebook layer (z 200); the delegate is a plain pointer, never deleted.
#pragma once

#include <vector>

#include "dialogs/ToolItemInfoClass.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"

namespace engine {
class LayerColor;
class Menu;
class MenuItemImage;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

class QV_GameToolsResultDialogDelegate;

class QV_GameToolsResultDialog : public engine::Layer {
 public:
  static constexpr int kCheckBoxTag = 300;  // + the item's index, on the notebook page
  static constexpr int kOneColumnMost = 5;  // more items take two columns
  static constexpr float kMarkInterval = 0.3f;

  // Builds the notebook for `parent` with the book button's right edge at `position` (parent
  // space) and adds its parts to the parent; null when the set-up fails.
  static QV_GameToolsResultDialog* AddToolsResultDialogToParentNode(
      engine::Node* parent, engine::Vec2 position, const engine::RefVector<ToolItemInfoClass>& items);
  using engine::Layer::init;
  virtual bool init(engine::Node* parent, engine::Vec2 position,
                    const engine::RefVector<ToolItemInfoClass>& items);

  void setGameToolsResultDialogDelegate(QV_GameToolsResultDialogDelegate* delegate) { delegate_ = delegate; }
  void showDialog(bool onCompletion);
  // An index outside the items is logged and ignored.
  void setHavedUsedToolItemIndex(int index);
  void closeResultDialog();  // no sound, nobody told
  void setBookIsOpen(bool enabled);

  void closeDialog(engine::Ref* sender);
  void showDialogMenuCallback(engine::Ref* sender);
  void showCloseItemCallback();
  void hiddenCloseItemCallback();
  void playDuigouAction();
  void startAddCoinsAction();
  void removeTmpCoins(engine::Node* node);

  // The progress share of the counted coins, 0 to 100; without a total (never set) nothing moves.
  void computeProgressPercent();
  int computeCoinsWithProgress() const;

  // --- State, for the scenes and for tests ---
  bool isOpen() const { return open_; }
  int itemCount() const { return static_cast<int>(items_.size()); }
  engine::Sprite* getNotebook() const { return notebook_; }
  engine::LayerColor* getDimLayer() const { return dim_; }
  QZUI::QZPopLayer* getPopLayer() const { return popLayer_; }
  engine::MenuItemImage* getBookButton() const { return bookButton_; }
  engine::MenuItemImage* getCloseButton() const { return closeButton_; }
  engine::Sprite* getToolPicture(int index) const;
  int getTargetPercent() const { return targetPercent_; }

 public:
  QV_GameToolsResultDialog() = default;  // use AddToolsResultDialogToParentNode

 private:
  void shrinkOntoBook();
  float closedScale() const;

  QZUI::QZPopLayer* popLayer_ = nullptr;  // child, hidden while closed
  engine::LayerColor* dim_ = nullptr;     // child of the pop layer
  engine::Node* parent_ = nullptr;        // the scene's node; not owned
  engine::Menu* bookMenu_ = nullptr;      // child of the parent
  engine::MenuItemImage* bookButton_ = nullptr;
  engine::Sprite* notebook_ = nullptr;  // child of the pop layer
  engine::MenuItemImage* closeButton_ = nullptr;
  engine::Size notebookSize_;
  engine::RefVector<ToolItemInfoClass> items_;
  std::vector<engine::Sprite*> toolPictures_;  // children of the notebook
  bool onCompletion_ = false;
  bool open_ = false;
  int totalCoins_ = 0;  // no scene sets a total, so the progress never moves
  int targetPercent_ = 0;
  std::vector<bool> used_;
  std::vector<bool> checkShown_;
  QV_GameToolsResultDialogDelegate* delegate_ = nullptr;  // not owned
};
