// The full-screen background picture at the bottom of the main game's scenes: one sprite,
// centred and scaled uniformly so that it covers the whole window (the overflow on one axis is
// cut by the screen edge). The sprite is a child of the layer and not retained apart.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class QZBgLayer : public engine::Layer {
 public:
  // Null only when the layer itself cannot be made; a missing picture gives a layer without a
  // background (logged).
  static QZBgLayer* layerWithFile(const char* file);
  static QZBgLayer* layerWithTexture(engine::Texture2D* texture);

  virtual bool initWithFile(const char* file);
  virtual bool initWithTexture(engine::Texture2D* texture);

  // The larger of window width / width and window height / height.
  float calculateFillScaleTimes(const engine::Size& size) const;

  // Swap the picture, keeping the sprite's position and scale; nothing without a sprite.
  void setBackground(const char* file);
  void setBackground(engine::Texture2D* texture);
  engine::Texture2D* getBackgroundTexture() const;

 public:
  QZBgLayer() = default;  // use layerWithFile

 private:
  engine::Sprite* background_ = nullptr;  // child
};
