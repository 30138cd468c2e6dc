// The modal level tip: a pop layer that swallows every touch, a dimming layer and a panel with a
// heading, a picture, an OK and a close button; both buttons only remove the dialog. The caller
// adds it where it should show; its parts are its children.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class LayerColor;
class Ref;
class Sprite;
}  // namespace engine

class QV_LevelTipDialog : public engine::Layer {
 public:
  static QV_LevelTipDialog* create();  // null when its set-up fails
  bool init() override;

  void okCallback(engine::Ref* sender);
  void closeCallback(engine::Ref* sender);

  engine::Sprite* getPanel() const { return panel_; }
  engine::LayerColor* getDimLayer() const { return dim_; }

 public:
  QV_LevelTipDialog() = default;  // use create()

 private:
  engine::LayerColor* dim_ = nullptr;  // child
  engine::Sprite* panel_ = nullptr;    // child
};
