// A test scene of the running figure playing a queue of walk, jump and run with mix times, a
// picture riding on its gun tip, and touches that cycle the debug look.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Layer.h"

class SpineTestA : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static SpineTestA* create();
  bool init() override;
  void update(float dt) override;  // the tip sprite follows its bone
  void menuCloseCallback(engine::Ref* sender);

 private:
  engine::SkeletonNode* skeleton = nullptr;  // a child of the layer
  engine::Bone* tipBone = nullptr;           // in the skeleton; null when it has no "gunTip"
  engine::Sprite* tipSprite = nullptr;       // a child of the skeleton node
};
