// A test scene of nine age buttons that do nothing; it hides the banner ad, which stays hidden
// after it ends.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/widgets/Layer.h"

class HelloWorld : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static HelloWorld* create();
  bool init() override;

  void menuCloseCallback(engine::Ref* sender);  // no item is bound to it here
  void menuSelectAgeCallback(engine::Ref* sender);
  void menuConditionCallback(engine::Ref* sender);
  void createPrincess(int index);
  void testFunc(engine::Node* node);
};
