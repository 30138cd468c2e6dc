#include "flow/ZOL_HallScene.h"

#include "app/GameSizes.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"

engine::Scene* ZOL_HallScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (scene == nullptr) {
    engine::logError("ZOL_HallScene: the hall could not be built");
    return nullptr;
  }
  if (engine::Label* name = engine::Label::createWithSystemFont("ZOL_HallScene", "Arial", 40)) {
    name->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 2);
    scene->addChild(name);
  }
  return scene;
}
