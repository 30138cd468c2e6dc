// The home-screen shortcut dialog: dim, modal touch blocker, panel with close and OK buttons.
// The layer owns its children; the delegate (the shortcut singleton) is not owned. OK asks the
// Java side for the shortcut, remembers it and tells every shortcut button to shrink away.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

namespace engine {
class Menu;
class Ref;
class Scene;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

// Told when the dialog wants to be taken down; never deleted through this interface.
class QZAddShortcutLayerDelegate {
 public:
  virtual void onRemoveDialog() = 0;

 protected:
  ~QZAddShortcutLayerDelegate() = default;  // never deleted through this interface
};

class QZAddShortcutLayer : public engine::Layer {
 public:
  static QZAddShortcutLayer* create();
  // A scene holding a new dialog at z 0.
  static engine::Scene* scene();

  bool init() override;
  // Only the plain node entry: the dialog switches on no layer input of its own.
  void onEnter() override;

  void setDelegate(QZAddShortcutLayerDelegate* delegate) { delegate_ = delegate; }
  QZAddShortcutLayerDelegate* getDelegate() const { return delegate_; }
  void setTouchPriority() {}  // the pop layer blocks the touches

  void menuCloseCallback(engine::Ref* sender);
  void menuDoneCallback(engine::Ref* sender);

 public:
  QZAddShortcutLayer() = default;  // use create()

 private:
  engine::Size winSize_;
  QZUI::QZPopLayer* popLayer_ = nullptr;            // child
  engine::Menu* closeMenu_ = nullptr;               // child of the panel
  engine::Menu* okMenu_ = nullptr;                  // child of the panel
  QZAddShortcutLayerDelegate* delegate_ = nullptr;  // not owned
};
