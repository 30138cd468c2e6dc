/*
 * Checks file lookup, reading, writing and folder creation in FileUtils against real files in a
 * temporary tree. The fixture resets the shared instance and points its writable path into that
 * tree, then each test sets the asset root and search paths it needs. Files are mostly planted and
 * inspected with the separate helpers writeFile, readFile and listFolder, so a fault in FileUtils
 * cannot hide itself. Two tests also change process-wide state, the current folder and TMPDIR, and
 * put it back before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/FileUtils.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::FileUtils;
using services_test::listFolder;
using services_test::readFile;
using services_test::TempDir;
using services_test::writeFile;

class Engine_FileUtils : public engine::test::EngineTest {
 protected:
  // The instance is shared between tests, so reset() comes first to drop earlier roots and search
  // paths. The writable path must be set after it, since reset() also returns that to its default.
  void SetUp() override {
    EngineTest::SetUp();
    fu_ = FileUtils::getInstance();
    fu_->reset();
    std::filesystem::create_directories(dir_ / "assets/hd");
    std::filesystem::create_directories(dir_ / "assets/sd");
    std::filesystem::create_directories(dir_ / "extra");
    fu_->setWritablePath(dir_ / "writable");
  }

  TempDir dir_;
  // Borrowed from getInstance(); the fixture never deletes it.
  FileUtils* fu_ = nullptr;
};

TEST_F(Engine_FileUtils, SearchPathsAreTriedInOrderThenTheRoot) {
  writeFile(dir_ / "assets/a.png", "root-a");
  writeFile(dir_ / "assets/b.png", "root-b");
  writeFile(dir_ / "assets/sd/b.png", "sd-b");
  writeFile(dir_ / "assets/hd/b.png", "hd-b");
  writeFile(dir_ / "assets/sd/c.png", "sd-c");
  writeFile(dir_ / "extra/d.png", "extra-d");
  fu_->setAssetRoot(dir_ / "assets");  // no trailing slash on purpose
  // A relative entry such as "sd" is looked up under the asset root, an absolute one is used as it
  // is.
  fu_->setSearchPaths({"sd", dir_ / "extra"});
  fu_->addSearchPath("hd", /*front=*/true);
  // Entries are stored with a trailing slash, and the one added at the front precedes those set
  // earlier.
  EXPECT_EQ(fu_->getSearchPaths(), (std::vector<std::string>{"hd/", "sd/", dir_ / "extra/"}));

  struct Case {
    const char* name;
    std::string expected;  // full path, empty when nowhere
  } cases[] = {
      {"a.png", dir_ / "assets/a.png"},     // only the root has it
      {"b.png", dir_ / "assets/hd/b.png"},  // the front search path wins over later ones and the root
      {"c.png", dir_ / "assets/sd/c.png"},
      {"d.png", dir_ / "extra/d.png"},  // absolute search path, not under the root
      {"missing.png", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fu_->fullPathForFilename(c.name), c.expected);
    // Existence has to agree with the lookup: an empty full path means the file is nowhere.
    EXPECT_EQ(fu_->isFileExist(c.name), !c.expected.empty());
  }
  EXPECT_EQ(fu_->getStringFromFile("b.png"), "hd-b");
}

TEST_F(Engine_FileUtils, AbsoluteAndWritableNamesAreTakenAsTheyAre) {
  fu_->setAssetRoot(dir_ / "assets");
  std::string absent = dir_ / "nowhere/x.png";
  // An absolute name comes back unchanged even when nothing is there, so a non-empty result does
  // not prove that the file exists; isFileExist must be asked.
  EXPECT_EQ(fu_->fullPathForFilename(absent), absent);
  EXPECT_FALSE(fu_->isFileExist(absent));
  std::string saved = fu_->getWritablePath() + "shot.png";
  writeFile(saved, "png");
  EXPECT_EQ(fu_->fullPathForFilename(saved), saved);
  EXPECT_TRUE(fu_->isFileExist(saved));
  EXPECT_TRUE(fu_->isDirectoryExist(dir_ / "assets"));
  EXPECT_TRUE(fu_->isDirectoryExist("hd"));  // a folder found under the root
  EXPECT_FALSE(fu_->isFileExist("hd"));
  EXPECT_FALSE(fu_->isDirectoryExist(saved));
}

// The host's --assets may be relative: full paths built from it stay findable as they are.
TEST_F(Engine_FileUtils, ARelativeRootIsTakenFromTheCurrentFolder) {
  writeFile(dir_ / "assets/a.png", "root-a");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  fu_->setAssetRoot("assets");
  // The old folder is restored before any lookup, so the checks pass only if setAssetRoot made the
  // path absolute at the time of the call. It also keeps later tests from running in the temporary
  // folder.
  std::filesystem::current_path(before);
  EXPECT_EQ(fu_->getAssetRoot(), dir_ / "assets/");
  const std::string full = fu_->fullPathForFilename("a.png");
  EXPECT_EQ(full, dir_ / "assets/a.png");
  EXPECT_EQ(fu_->fullPathForFilename(full), full);
  EXPECT_EQ(fu_->getStringFromFile("a.png"), "root-a");
}

TEST_F(Engine_FileUtils, WholeFileReadsKeepEveryByte) {
  fu_->setAssetRoot(dir_ / "assets");
  // The explicit length of 6 is needed because the text holds a zero byte, where construction from
  // a plain literal would stop after "a".
  std::string bytes("a\0b\r\n\xff", 6);
  writeFile(dir_ / "assets/bin.dat", bytes);
  writeFile(dir_ / "assets/empty.txt", "");

  EXPECT_EQ(fu_->getStringFromFile("bin.dat"), bytes);
  std::vector<std::uint8_t> data = fu_->getDataFromFile("bin.dat");
  EXPECT_EQ(std::string(data.begin(), data.end()), bytes);

  // Filled beforehand so that an empty result proves readData cleared it. An empty file and a
  // missing one both leave it empty; only the return value tells them apart.
  std::vector<std::uint8_t> out{1, 2, 3};
  EXPECT_TRUE(fu_->readData("empty.txt", out));
  EXPECT_TRUE(out.empty());
  out = {1, 2, 3};
  EXPECT_FALSE(fu_->readData("missing.dat", out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(fu_->readData("hd", out));  // a folder is not a file
  EXPECT_EQ(fu_->getStringFromFile("missing.dat"), "");
}

TEST_F(Engine_FileUtils, WritablePathIsCreatedAndDefaultsUnderTmpdir) {
  fu_->setWritablePath(dir_ / "deep/er/folder");
  EXPECT_EQ(fu_->getWritablePath(), dir_ / "deep/er/folder/");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "deep/er/folder"));

  // Copied into a string because setenv may invalidate the pointer getenv returned. The separate
  // flag tells an unset variable from an empty one.
  std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  bool hadTmp = getenv("TMPDIR") != nullptr;
  setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  // Drops the path set above, so the default is worked out again from the new TMPDIR.
  fu_->reset();
  EXPECT_EQ(fu_->getWritablePath(), dir_ / "tmp/spa-writable/");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "tmp/spa-writable"));
  EXPECT_TRUE(fu_->getSearchPaths().empty());
  EXPECT_EQ(fu_->getAssetRoot(), "");
  // The checks above are EXPECT, not ASSERT, so a failure still reaches this restore.
  if (hadTmp) {
    setenv("TMPDIR", oldTmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST_F(Engine_FileUtils, CreateDirectoryMakesEveryLevelButNeverReplacesAFile) {
  EXPECT_TRUE(fu_->createDirectory(dir_ / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a/b/c"));
  EXPECT_TRUE(fu_->createDirectory(dir_ / "a/b"));  // already there
  ASSERT_TRUE(fu_->writeStringToFile("x", dir_ / "a/file"));
  EXPECT_FALSE(fu_->createDirectory(dir_ / "a/file"));
  // A path that runs through a plain file cannot be made, and the file keeps its content.
  EXPECT_FALSE(fu_->createDirectory(dir_ / "a/file/under"));
  EXPECT_EQ(readFile(dir_ / "a/file"), "x");
  EXPECT_FALSE(fu_->createDirectory(""));
}

TEST_F(Engine_FileUtils, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  std::string w = fu_->getWritablePath();
  // Long first and short second: a write that failed to truncate would leave some of the 100000
  // bytes behind "new".
  ASSERT_TRUE(fu_->writeStringToFile(std::string(100000, 'x'), "save.txt"));  // relative: under writable
  ASSERT_TRUE(fu_->writeDataToFile({'n', 'e', 'w'}, w + "save.txt"));
  EXPECT_EQ(readFile(w + "save.txt"), "new");
  ASSERT_TRUE(fu_->writeStringToFile("", w + "empty.txt"));
  EXPECT_EQ(readFile(w + "empty.txt"), "");
  // The exact listing would show a leftover temporary file as a third name.
  EXPECT_EQ(listFolder(w), (std::vector<std::string>{"empty.txt", "save.txt"}));
}

TEST_F(Engine_FileUtils, WriteIntoAMissingFolderFailsAndLogs) {
  services_test::LogCapture log;
  EXPECT_FALSE(fu_->writeStringToFile("x", dir_ / "no/such/folder/f.txt"));
  EXPECT_FALSE(fu_->writeStringToFile("x", ""));
  // Writing does not create missing parent folders, not even the first level.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
  EXPECT_GE(log.lines().size(), 2u);
}

TEST_F(Engine_FileUtils, ConcurrentWritesAndLookups) {
  fu_->setAssetRoot(dir_ / "assets");
  std::string w = fu_->getWritablePath();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is copied because the loop variable changes and ends; the rest is captured
    // by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        std::string text = std::to_string(t) + ":" + std::to_string(i);
        EXPECT_TRUE(fu_->writeStringToFile(text, w + "shared.txt"));
        EXPECT_TRUE(fu_->writeStringToFile(text, w + "own" + std::to_string(t) + ".txt"));
        // Only this thread writes its own file, so the text just written must come back whole.
        EXPECT_EQ(fu_->getStringFromFile(w + "own" + std::to_string(t) + ".txt"), text);
        // Changes and reads the search list while other threads do the same and write files.
        fu_->addSearchPath("sd");
        fu_->fullPathForFilename("a.png");
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::string last = readFile(w + "shared.txt");
  // Each thread writes its rounds in order, so the last write overall is some thread's round 49,
  // for example "2:49". Which thread wins is open, hence only the part from the colon is compared.
  EXPECT_EQ(last.substr(last.find(':')), ":49");  // always one whole write, never a mix
  // One shared file plus own0.txt to own3.txt makes five; a leftover temporary file would raise
  // the count.
  EXPECT_EQ(listFolder(w).size(), 5u);
}

}  // namespace
