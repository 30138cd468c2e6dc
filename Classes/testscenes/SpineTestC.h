// A test scene of the hugging pair; every touch cycles the debug look and puts on one of four
// dresses at random (possibly the one already worn).
#pragma once

#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Layer.h"

class SpineTestC : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static SpineTestC* create();
  bool init() override;
  void menuCloseCallback(engine::Ref* sender);

 private:
  void changeDress();

  engine::SkeletonNode* skeleton = nullptr;  // a child of the layer
};
