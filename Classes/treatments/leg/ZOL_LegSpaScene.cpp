#include "treatments/leg/ZOL_LegSpaScene.h"

#include "engine/render/TextureCache.h"

ZOL_LegSpaScene* ZOL_LegSpaScene::create() { return engine::createAutoreleased<ZOL_LegSpaScene>(); }

engine::Scene* ZOL_LegSpaScene::scene() {
  engine::TextureCache::getInstance()->removeUnusedTextures();
  return sceneWith(create(), "ui_bg_2.jpg", 0);
}
