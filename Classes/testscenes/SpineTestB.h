// A test scene of the swimmer in the skin "rw1"; four buttons switch its stroke, each from the
// set-up pose.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Layer.h"

class SpineTestB : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static SpineTestB* create();
  bool init() override;
  // The sender's tag (0 to 3) picks the stroke; any other tag sets nothing.
  void menuChangeClothesCallback(engine::Ref* sender);

  static const char* strokeAnimation(int tag);  // null outside 0 to 3

 private:
  engine::SkeletonNode* skeleton = nullptr;  // a child of the layer
};
