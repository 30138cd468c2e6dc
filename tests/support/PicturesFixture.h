// Shared set-up for the picture tests: a temporary asset root with a placeholders.txt and real
// PNGs written through Image, fresh caches, content scale factor 0.5, and the log captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/testing/RecordingRenderer.h"

namespace pictures_test {

using RecordingRenderer = engine::test::RecordingRenderer;

class Engine_Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pictures-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = std::string(tmpl) + "/";
    engine::setLogEcho(false);
    previousSink_ =
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logLines_.push_back(line); });
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->reset();
    files->setWritablePath(root_ + "writable/");
    files->setAssetRoot(root_);
    engine::Director::reset();
    engine::Director::getInstance()->setContentScaleFactor(0.5f);
  }

  void TearDown() override {
    engine::Director::reset();
    engine::FileUtils::getInstance()->reset();
    engine::setLogSink(previousSink_);
    engine::setLogEcho(true);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(root_ + name, std::ios::binary) << text;
  }
  void writeCatalogue(const std::string& text) { writeFile("placeholders.txt", text); }
  // The sprite tests' pictures: a real 40x20 px sheet (80x40 points) and a listed 30x46 one.
  void writeSpriteAssets() {
    writePNG("sheet.png", 40, 20);
    writeCatalogue("flat.png 30x46\n");
  }

  // A w x h picture whose pixels tell where they came from: red = x, green = y, blue = tag.
  static engine::Image patterned(int w, int h, uint8_t tag) {
    engine::Image image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        image.setPixel(x, y, engine::Color4B(static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag, 255));
    return image;
  }
  void writePNG(const std::string& name, int w, int h, uint8_t tag = 7) {
    ASSERT_TRUE(patterned(w, h, tag).savePNG(root_ + name));
  }

  int logLinesWith(const std::string& needle) const {
    int n = 0;
    for (const std::string& line : logLines_)
      if (line.find(needle) != std::string::npos) ++n;
    return n;
  }

  static void drain() { engine::AutoreleasePool::instance().drain(); }

  std::string root_;
  std::vector<std::string> logLines_;
  engine::LogSink previousSink_;
};

}  // namespace pictures_test
