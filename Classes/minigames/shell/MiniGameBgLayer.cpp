/*
 * Makes the background layer from a picture path or a ready texture, each factory passing its own
 * inherited initialiser to the same create-and-autorelease helper.
 */
#include "minigames/shell/MiniGameBgLayer.h"

#include "engine/render/TextureCache.h"

MiniGameBgLayer* MiniGameBgLayer::layerWithFile(const char* file) {
  return engine::createAutoreleased<MiniGameBgLayer>(
      [file](MiniGameBgLayer* l) { return l->initWithFile(file); });
}

MiniGameBgLayer* MiniGameBgLayer::layerWithTexture(engine::Texture2D* texture) {
  return engine::createAutoreleased<MiniGameBgLayer>(
      [texture](MiniGameBgLayer* l) { return l->initWithTexture(texture); });
}
