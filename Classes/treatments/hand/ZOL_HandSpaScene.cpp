#include "treatments/hand/ZOL_HandSpaScene.h"

ZOL_HandSpaScene* ZOL_HandSpaScene::create() {
  return engine::createAutoreleased<ZOL_HandSpaScene>([](ZOL_HandSpaScene* l) { return l->init(); });
}

engine::Scene* ZOL_HandSpaScene::scene() { return sceneWith(create(), "ui_bg_5.jpg", 1); }
