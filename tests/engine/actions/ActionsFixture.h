// A running scene with one node on it, frames stepped at the fixed headless dt, on the engine's
// one test fixture (nothing is drawn).
#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"

namespace engine::testing_actions {

class ActionsTest : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.draw = false;
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    scene = Scene::create();
    driver().runScene(scene);
    node = Node::create();
    scene->addChild(node);
  }

  void frames(int n) { driver().step(n); }

  Scene* scene = nullptr;  // held by the director
  Node* node = nullptr;    // held by the scene
};

}  // namespace engine::testing_actions
