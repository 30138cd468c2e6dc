// Shared set-up for the widget tests: a temporary asset root, a fresh director with a recording
// renderer, the log captured, and input queued at design points (each call runs one frame).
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
#include "engine/testing/RecordingRenderer.h"

namespace widgets_test {

using RecordingRenderer = engine::test::RecordingRenderer;

class Engine_Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/widgets-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = std::string(tmpl) + "/";
    engine::setLogEcho(false);
    previousSink_ =
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logLines_.push_back(line); });
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->reset();
    files->setWritablePath(root_ + "writable/");
    files->setAssetRoot(root_);
    // The tests place things on a 640x960 window whatever earlier tests left as the default.
    previousFrame_ = engine::View::getDefaultFrameSize();
    engine::View::setDefaultFrameSize(engine::Size(640, 960));
    engine::Director::reset();
    engine::Director::getInstance()->setRenderer(&renderer_);
  }

  void TearDown() override {
    engine::Director::reset();
    engine::FileUtils::getInstance()->reset();
    engine::View::setDefaultFrameSize(previousFrame_);
    engine::setLogSink(previousSink_);
    engine::setLogEcho(true);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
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
  int logCount(const std::string& part) const {
    int n = 0;
    for (const std::string& line : logLines_)
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  std::string root_;  // ends in '/'
  RecordingRenderer renderer_;
  std::vector<std::string> logLines_;
  engine::LogSink previousSink_;
  engine::Size previousFrame_;
};

}  // namespace widgets_test
