// The title scene, the first scene the application runs. For now it shows the title background
// and a title label; the full scene adds the logo, the start, mini-games, music, portal, shortcut,
// privacy and battery buttons. The scene owns every node; the layer keeps no references.
#pragma once

#include "app/base/QZIAPScene.h"

namespace engine {
class Scene;
}

class ZOL_StartScene : public QZIAPScene {
 public:
  static ZOL_StartScene* create();
  // A new scene: the background at z 0, the title layer at z 1.
  static engine::Scene* scene();
  bool init() override;

 public:
  ZOL_StartScene() = default;  // use create()
};
