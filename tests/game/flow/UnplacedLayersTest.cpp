// The flow scenes that make their sibling layers in init and place them in scene(): a layer made
// and never placed lets go of everything it made, and a placed scene leaves nothing behind once
// it has been replaced.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Counters.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/ZOL_HallScene.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_StartScene.h"

namespace {

struct FlowScene {
  const char* name;
  std::function<engine::Node*()> create;  // the layer alone, never placed
  std::function<engine::Scene*()> scene;  // the layer placed with its siblings
};

const FlowScene kScenes[] = {
    {"title", [] { return ZOL_StartScene::create(); }, [] { return ZOL_StartScene::scene(); }},
    {"client choice", [] { return ZOL_SelectPersonScene::create(); },
     [] { return ZOL_SelectPersonScene::scene(); }},
    {"hall", [] { return ZOL_HallScene::create(); }, [] { return ZOL_HallScene::scene(); }},
    {"level intro", [] { return ZOL_SelectLevelTipLayer::create(3); },
     [] { return ZOL_SelectLevelTipLayer::scene(3); }},
    {"leg close-up", [] { return ZOL_SelectDoneOrNot::create(); },
     [] { return ZOL_SelectDoneOrNot::scene(); }},
    {"result", [] { return ZOL_DisplayScene::create(); },
     [] { return ZOL_DisplayScene::scene(nullptr, nullptr, nullptr); }},
};

class Flow_UnplacedLayers : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    driver().runScene(engine::Scene::create());
    driver().step();
  }
};

TEST_F(Flow_UnplacedLayers, ALayerNeverPlacedLetsGoOfEverythingItMade) {
  for (const FlowScene& s : kScenes) {
    const long before = engine::counters().liveNodes;
    ASSERT_NE(s.create(), nullptr) << s.name;
    EXPECT_GT(engine::counters().liveNodes, before + 1) << s.name << ": its layers were made";
    driver().step();  // the drain lets go of the autoreleased layer
    EXPECT_EQ(engine::counters().liveNodes, before) << s.name;
  }
}

TEST_F(Flow_UnplacedLayers, APlacedSceneLeavesNothingBehindOnceReplaced) {
  for (const FlowScene& s : kScenes) {
    const long before = engine::counters().liveNodes;
    engine::Scene* scene = s.scene();
    ASSERT_NE(scene, nullptr) << s.name;
    engine::Director::getInstance()->replaceScene(scene);
    driver().step(3);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    driver().step(2);
    // The empty scene that replaced it takes the place of the one that was running before.
    EXPECT_EQ(engine::counters().liveNodes, before) << s.name;
  }
}

}  // namespace
