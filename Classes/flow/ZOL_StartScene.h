// The title scene, the first scene the application runs: logo, start (on to the client choice),
// mini games, music switch, portal, shortcut, privacy and battery buttons. The scene graph owns
// every node; the layer keeps plain pointers and holds its sub-layers only until scene() placed
// them. The music flag lives in GameSharedService; the title keeps no data of its own.
#pragma once

#include "app/base/QZIAPScene.h"
#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class QZBgLayer;

class ZOL_StartScene : public QZIAPScene {
 public:
  static ZOL_StartScene* create();
  // A new scene: background (z 0), this title layer (z 1), music layer (z 2), title button layer
  // (z 1), logo layer (z 3) and start layer (z 3), added in that order.
  static engine::Scene* scene();
  bool init() override;

  void toStart(engine::Ref* sender);
  void toMini(engine::Ref* sender);
  void toMusic(engine::Ref* sender);

  // For the scene's owner and tests.
  QZBgLayer* getBackgroundLayer() const { return backgroundLayer_; }
  engine::Layer* getLogoLayer() const { return logoLayer_; }
  engine::Layer* getStartLayer() const { return startLayer_; }
  engine::Layer* getMusicLayer() const { return musicLayer_; }
  engine::Layer* getTitleButtonLayer() const { return titleButtonLayer_; }
  engine::Sprite* getLogo() const { return logo_; }
  engine::MenuItemImage* getStartItem() const { return startItem_; }
  engine::MenuItemImage* getMusicItem() const { return musicItem_; }

 public:
  ZOL_StartScene() = default;  // use create()

 private:
  void buildElements();

  QZBgLayer* backgroundLayer_ = nullptr;  // in the scene
  engine::Layer* logoLayer_ = nullptr;    // owned by the engine scene once scene() placed it
  engine::Layer* startLayer_ = nullptr;
  engine::Layer* musicLayer_ = nullptr;
  engine::Layer* titleButtonLayer_ = nullptr;
  engine::Sprite* logo_ = nullptr;
  engine::MenuItemImage* startItem_ = nullptr;
  engine::MenuItemImage* musicItem_ = nullptr;
  engine::RefVector<engine::Layer> unplaced_;  // made by init(), not yet placed by scene()
};
