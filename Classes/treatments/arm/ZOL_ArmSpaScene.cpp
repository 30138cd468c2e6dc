#include "treatments/arm/ZOL_ArmSpaScene.h"

ZOL_ArmSpaScene* ZOL_ArmSpaScene::create() {
  return engine::createAutoreleased<ZOL_ArmSpaScene>([](ZOL_ArmSpaScene* l) { return l->init(); });
}

engine::Scene* ZOL_ArmSpaScene::scene() { return sceneWith(create(), "ui_bg_6.jpg", 1); }
