#include "treatments/hand/ZOL_HandSpaScene.h"

ZOL_HandSpaScene* ZOL_HandSpaScene::create() { return engine::createAutoreleased<ZOL_HandSpaScene>(); }

engine::Scene* ZOL_HandSpaScene::scene() { return sceneWith(create(), "ui_bg_5.jpg", 1); }
