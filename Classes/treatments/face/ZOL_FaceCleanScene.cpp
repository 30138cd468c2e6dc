#include "treatments/face/ZOL_FaceCleanScene.h"

ZOL_FaceCleanScene* ZOL_FaceCleanScene::create() { return engine::createAutoreleased<ZOL_FaceCleanScene>(); }

engine::Scene* ZOL_FaceCleanScene::scene() { return sceneWith(create(), "ui_bg_3.jpg", 0); }
