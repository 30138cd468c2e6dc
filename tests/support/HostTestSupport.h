// Helpers for the host and renderer suites on the engine's one test fixture: the session's
// folder for the files a test writes, and an image comparison that forgives SDL's one-pixel edge
// differences between drawing calls.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/services/Clock.h"
#include "engine/services/Device.h"
#include "engine/services/FileUtils.h"
#include "engine/testing/EngineTest.h"

namespace host_test {

class HostFixture : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = driver().writablePath();
    // The host and the renderers build their own: start them from a bare director and real time.
    engine::Director::reset();
    engine::Clock::useSystemTime();
  }

  std::string path(const std::string& name) const { return dir_ + name; }
  void writeFile(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << text;
  }
  int logCount(const std::string& part) {
    int n = 0;
    for (const std::string& l : driver().logLines()) n += l.find(part) != std::string::npos;
    return n;
  }
  static engine::Image loadPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    image.decode(bytes);
    return image;
  }

 private:
  std::string dir_;  // the session's writable folder, ends in '/'
};

inline bool near(engine::Color4B a, engine::Color4B b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Pixels of `a` that have no pixel within `tolerance` per channel among the 3x3 around the
// same place in `b`, and the other way round. Edges may move by a pixel; colours may not.
inline int mismatches(const engine::Image& a, const engine::Image& b, int tolerance) {
  if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height() + 1;
  int bad = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const engine::Image& x = pass == 0 ? a : b;
    const engine::Image& y = pass == 0 ? b : a;
    for (int j = 0; j < x.height(); ++j)
      for (int i = 0; i < x.width(); ++i) {
        bool found = false;
        for (int dj = -1; dj <= 1 && !found; ++dj)
          for (int di = -1; di <= 1 && !found; ++di) {
            const int u = i + di, v = j + dj;
            if (u >= 0 && v >= 0 && u < y.width() && v < y.height())
              found = near(x.pixel(i, j), y.pixel(u, v), tolerance);
          }
        bad += !found;
      }
  }
  return bad;
}

inline std::string str(engine::Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

}  // namespace host_test
