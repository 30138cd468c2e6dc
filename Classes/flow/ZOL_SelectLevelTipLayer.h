// The level intro the hall opens for one treatment level: the treatment's picture and caption,
// the current client, a start button that opens the level's treatment and a back button to the
// hall. scene() places the four sub-layers in the scene; the layer keeps plain pointers to them
// and holds its own reference on each only until scene() placed them.
#pragma once

#include "app/base/QZIAPScene.h"
#include "dialogs/QV_LevelTipDialogDelegate.h"
#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Scene;
}  // namespace engine

class ZOL_SelectLevelTipLayer : public QZIAPScene, public QV_LevelTipDialogDelegate {
 public:
  // Null for a level outside 1..6 (logged), as for any failed set-up.
  static engine::Scene* scene(int level);
  static ZOL_SelectLevelTipLayer* create(int level);
  virtual bool initWithLevel(int level);
  void onEnter() override;

  // --- Buttons and timers ---
  void clickStart(engine::Ref* item);
  void goStart(float dt);
  void goBack(engine::Ref* sender);
  void loadCB(float dt);  // the ChartBoost interstitial, once
  // The level tip dialog on the dialog layer; nothing in the game opens it.
  void showAlert();

  // The level's picture and caption, from the level switch; null outside 1..6 or before the root
  // filled the switch.
  static const char* pictureFor(int level);
  static const char* captionFor(int level);

  int getLevel() const { return level_; }
  engine::MenuItemImage* getStartButton() const { return startButton_; }
  engine::MenuItemImage* getBackButton() const { return backButton_; }
  engine::Layer* getDialogLayer() const { return dialogLayer_; }

 public:
  ZOL_SelectLevelTipLayer() = default;  // use create()

 private:
  int level_ = 0;                       // 1 leg .. 6 arm
  int peopleIndex_ = 0;                 // client shown
  engine::Layer* backLayer_ = nullptr;  // owned by the engine scene once scene() placed it
  engine::Layer* startLayer_ = nullptr;
  engine::Layer* pictureLayer_ = nullptr;
  engine::Layer* dialogLayer_ = nullptr;
  engine::MenuItemImage* startButton_ = nullptr;
  engine::MenuItemImage* backButton_ = nullptr;
  engine::RefVector<engine::Layer> unplaced_;  // made by init, not yet placed by scene()
};
