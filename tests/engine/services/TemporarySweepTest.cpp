// The sweep of the temporaries that a killed write leaves: only names of the atomic write's own
// shape, never one of this process (a write may be under way), never what a link points to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/TemporarySweep.h"

namespace {

namespace fs = std::filesystem;

class Engine_TemporarySweep : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("spa-sweep-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void make(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  std::vector<std::string> left() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(Engine_TemporarySweep, OnlyStaleTemporariesOfOtherProcessesGo) {
  const std::string self = std::to_string(::getpid());
  // Process ids that no process has here: one above the kernel's largest.
  for (const std::string& name :
       {std::string("screen.png.tmp-4194305-1"), std::string("icon.png.tmp-4194306-17"),
        "ours.png.tmp-" + self + "-3", std::string("screen.png"), std::string("notes.tmp-x-1"),
        std::string("half.tmp-12-"), std::string(".tmp-4194305-1"), std::string("a.tmp-4194305-1b")})
    make(name);
  fs::create_directory(dir_ / "folder.tmp-4194305-1");
  // A link of that shape goes itself; its target stays.
  make("target.png");
  fs::create_symlink(dir_ / "target.png", dir_ / "link.png.tmp-4194305-2");

  EXPECT_EQ(engine::sweepStaleTemporaries(dir_.string()), 3);
  const std::vector<std::string> expected = {".tmp-4194305-1",       "a.tmp-4194305-1b",
                                             "folder.tmp-4194305-1", "half.tmp-12-",
                                             "notes.tmp-x-1",        "ours.png.tmp-" + self + "-3",
                                             "screen.png",           "target.png"};
  EXPECT_EQ(left(), expected);
  EXPECT_EQ(engine::sweepStaleTemporaries((dir_ / "absent").string()), 0);
}

TEST_F(Engine_TemporarySweep, ANamedFileSweepsOnlyItsOwnTemporaries) {
  make("shot.png.tmp-4194305-1");
  make("other.png.tmp-4194305-1");
  make("shot.png.tmp-4194305-2");
  EXPECT_EQ(engine::sweepStaleTemporaries(dir_.string() + "/", "shot.png"), 2);
  EXPECT_EQ(left(), std::vector<std::string>{"other.png.tmp-4194305-1"});
}

}  // namespace
