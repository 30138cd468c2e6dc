// A test scene of a bitmap-font clock that takes a new random colour every frame, a corner
// picture, and a log line for every accelerometer reading. It switches the accelerometer on and
// never off.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Layer.h"

class LabelTest : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static LabelTest* create();
  bool init() override;
  void update(float dt) override;

  void menuCloseCallback(engine::Ref* sender);  // no item is bound to it

 private:
  engine::Label* label = nullptr;  // a child of the layer
};
