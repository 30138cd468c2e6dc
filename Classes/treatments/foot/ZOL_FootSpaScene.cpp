#include "treatments/foot/ZOL_FootSpaScene.h"

ZOL_FootSpaScene* ZOL_FootSpaScene::create() {
  return engine::createAutoreleased<ZOL_FootSpaScene>([](ZOL_FootSpaScene* l) { return l->init(); });
}

engine::Scene* ZOL_FootSpaScene::scene() { return sceneWith(create(), "ui_bg_4_2.jpg", 1); }
