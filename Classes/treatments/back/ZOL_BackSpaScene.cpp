#include "treatments/back/ZOL_BackSpaScene.h"

ZOL_BackSpaScene* ZOL_BackSpaScene::create() { return engine::createAutoreleased<ZOL_BackSpaScene>(); }

engine::Scene* ZOL_BackSpaScene::scene() { return sceneWith(create(), "ui_bg_1.jpg", 1); }
