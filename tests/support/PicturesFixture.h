// The picture tests on the engine's one test fixture: an asset root of the session's own where
// the test writes a placeholders.txt and real PNGs through Image, content scale factor 0.5.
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
#include "engine/testing/EngineTest.h"
#include "engine/testing/RecordingRenderer.h"

namespace pictures_test {

using RecordingRenderer = engine::test::RecordingRenderer;

inline int countPixels(const engine::Image& image, engine::Color4B c) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == c;
  return n;
}

class Engine_Pictures : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.placeholders = "# the test writes its own catalogue";  // an asset root of the test's own
    o.draw = false;
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    root_ = driver().assetRoot() + "/";
    engine::Director::getInstance()->setContentScaleFactor(0.5f);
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

  int logLinesWith(const std::string& needle) {
    int n = 0;
    for (const std::string& line : driver().logLines())
      if (line.find(needle) != std::string::npos) ++n;
    return n;
  }

  static void drain() { engine::AutoreleasePool::instance().drain(); }

  std::string root_;  // the session's asset root, ends in '/'
};

}  // namespace pictures_test
