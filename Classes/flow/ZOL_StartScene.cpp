#include "flow/ZOL_StartScene.h"

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"

ZOL_StartScene* ZOL_StartScene::create() {
  return engine::createAutoreleased<ZOL_StartScene>([](ZOL_StartScene* s) { return s->init(); });
}

engine::Scene* ZOL_StartScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  ZOL_StartScene* layer = create();
  if (scene == nullptr || layer == nullptr) {
    engine::logError("ZOL_StartScene: the title could not be built");
    return nullptr;
  }
  if (QZBgLayer* background = QZBgLayer::layerWithFile("ui_bg_kj.jpg")) scene->addChild(background, 0);
  scene->addChild(layer, 1);
  return scene;
}

bool ZOL_StartScene::init() {
  if (!QZIAPScene::init()) return false;
  if (engine::Label* title = engine::Label::createWithSystemFont("Spa Day", "Arial Bold", 72)) {
    title->setPosition(kSizeDevice.width / 2, kSizeDevice.height * 0.7f);
    addChild(title);
  }
  return true;
}
