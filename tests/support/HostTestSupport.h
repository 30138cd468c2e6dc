// Helpers for the host and renderer suites: a fresh temporary folder per test (which also puts
// FileUtils, the default frame size and the device back as they were), a log capture, and an
// image comparison that forgives SDL's one-pixel edge differences between drawing calls.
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
#include "engine/services/Device.h"
#include "engine/services/FileUtils.h"

namespace host_test {

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/spa-host-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    assetRoot_ = files->getAssetRoot();
    writable_ = files->getWritablePath();
    engine::setLogEcho(false);
    previousSink_ = engine::setLogSink([this](engine::LogLevel, const std::string& l) { log_.push_back(l); });
    engine::Director::reset();
  }
  void TearDown() override {
    engine::Director::reset();
    engine::Device::reset();
    engine::View::setDefaultFrameSize(engine::Size(640, 960));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->reset();
    files->setAssetRoot(assetRoot_);
    files->setWritablePath(writable_);
    engine::setLogSink(previousSink_);
    engine::setLogEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return dir_ + name; }
  void writeFile(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << text;
  }
  int logCount(const std::string& part) const {
    int n = 0;
    for (const std::string& l : log_) n += l.find(part) != std::string::npos;
    return n;
  }
  static engine::Image loadPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::Image image;
    image.decode(bytes);
    return image;
  }

  std::vector<std::string> log_;

 private:
  std::string dir_;  // ends in '/'
  std::string assetRoot_, writable_;
  engine::LogSink previousSink_;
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
