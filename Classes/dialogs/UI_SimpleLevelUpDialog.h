// A banner without buttons that shows the player level for 2.3 s, then removes itself and tells
// its delegate. Its pop layer blocks every touch meanwhile.
#pragma once

#include "engine/widgets/Layer.h"

namespace QZUI {
class QZPopLayer;
}

class VQImageLabelSpriteFormated;
class VQSimpleLevelUpDialogDelegate;

class UI_SimpleLevelUpDialog : public engine::Layer {
 public:
  static UI_SimpleLevelUpDialog* create();  // null when its set-up fails
  bool init() override;

  void setLevelUpDialogDelegate(VQSimpleLevelUpDialogDelegate* delegate) { delegate_ = delegate; }
  void removeAlert();

  VQImageLabelSpriteFormated* getLevelLabel() const { return levelLabel_; }

 public:
  UI_SimpleLevelUpDialog() = default;  // use create()

 private:
  float scaleFactor_ = 1.0f;
  QZUI::QZPopLayer* popLayer_ = nullptr;
  VQSimpleLevelUpDialogDelegate* delegate_ = nullptr;  // not owned
  VQImageLabelSpriteFormated* levelLabel_ = nullptr;
};
