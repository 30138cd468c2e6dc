// A fixture for a test scene built around one skeleton: runs the scene headless and finds its
// layer and its skeleton node.
#pragma once

#include <gtest/gtest.h>

#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"

template <class Layer>
class SkeletonSceneFixture : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    driver().runScene(Layer::createScene());
    scene = driver().template findByClass<Layer>();
    skeleton = driver().template findByClass<engine::SkeletonNode>();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(skeleton, nullptr);
  }
  float played() { return skeleton->getCurrent(0)->getTime(); }  // on track 0

  Layer* scene = nullptr;
  engine::SkeletonNode* skeleton = nullptr;
};
