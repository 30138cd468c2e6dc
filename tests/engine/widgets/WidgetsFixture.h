// The widget tests on the engine's one test fixture: an asset root of the session's own, a
// recording renderer, and input queued at design points (each call runs one frame).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/services/FileUtils.h"
#include "engine/testing/EngineTest.h"
#include "engine/testing/RecordingRenderer.h"

namespace widgets_test {

using RecordingRenderer = engine::test::RecordingRenderer;

class Engine_Widgets : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.placeholders = "# the test writes its own files";  // an asset root of the test's own
    o.draw = false;
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    root_ = driver().assetRoot() + "/";
    engine::Director::getInstance()->setRenderer(&renderer_);
  }

  // --- Scenes and frames ---
  engine::Scene* runScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frame();
    return scene;
  }
  static void frame() { engine::Director::getInstance()->mainLoop(1.0 / 60); }

  // --- Input at design points ---
  enum class Phase { Began, Moved, Ended, Cancelled };
  static void touch(Phase phase, const engine::Vec2& design, int id = 0) {
    engine::Director* d = engine::Director::getInstance();
    engine::EventDispatcher* e = d->getEventDispatcher();
    engine::Vec2 view = d->convertToUI(design);
    switch (phase) {
      case Phase::Began:
        e->queueTouchBegan(id, view);
        break;
      case Phase::Moved:
        e->queueTouchMoved(id, view);
        break;
      case Phase::Ended:
        e->queueTouchEnded(id, view);
        break;
      case Phase::Cancelled:
        e->queueTouchCancelled(id, view);
        break;
    }
    frame();
  }
  static void tap(const engine::Vec2& design) {
    touch(Phase::Began, design);
    touch(Phase::Ended, design);
  }

  // --- Files and log ---
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + name, std::ios::binary) << bytes;
  }
  int logCount(const std::string& part) {
    int n = 0;
    for (const std::string& line : driver().logLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  std::string root_;  // the session's asset root, ends in '/'
  RecordingRenderer renderer_;
};

}  // namespace widgets_test
