// A running scene with one node on it, frames stepped at the fixed headless dt.
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::testing_actions {

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    frames(1);
    node = Node::create();
    scene->addChild(node);
  }
  void TearDown() override { Director::reset(); }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0 / 60);
  }

  Scene* scene = nullptr;  // held by the director
  Node* node = nullptr;    // held by the scene
};

}  // namespace engine::testing_actions
