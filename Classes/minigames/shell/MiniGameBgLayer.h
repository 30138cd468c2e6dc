// The picture at the bottom of the games' and the shell's scenes: the toolkit's background layer
// (one sprite, centred on the window and scaled to cover it), under the mini-games' name.
#pragma once

#include "app/base/QZBgLayer.h"

class MiniGameBgLayer : public QZBgLayer {
 public:
  // Null only when the layer cannot be made; a missing picture gives an empty layer (logged).
  static MiniGameBgLayer* layerWithFile(const char* file);
  static MiniGameBgLayer* layerWithTexture(engine::Texture2D* texture);
};
