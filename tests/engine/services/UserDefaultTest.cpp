#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::UserDefault;
using services_test::listFolder;
using services_test::LogCapture;
using services_test::readFile;
using services_test::TempDir;
using services_test::writeFile;

class Engine_KeyValueStore : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UserDefault::destroyInstance();  // the next use loads from the test's folder
    engine::FileUtils::getInstance()->setWritablePath(dir_.path());
  }
  UserDefault* reload() {
    UserDefault::destroyInstance();
    return UserDefault::getInstance();
  }
  std::string file() const { return dir_ / "UserDefault.json"; }

  TempDir dir_;
};

TEST_F(Engine_KeyValueStore, EveryTypeSurvivesFlushAndReload) {
  UserDefault* ud = UserDefault::getInstance();
  EXPECT_EQ(ud->filePath(), file());
  ud->setBoolForKey("sound", true);
  ud->setBoolForKey("music", false);
  ud->setIntegerForKey("coins", 1234);
  ud->setIntegerForKey("low", INT_MIN);
  ud->setIntegerForKey("high", INT_MAX);
  ud->setDoubleForKey("best", 12.375);
  ud->setDoubleForKey("whole", 3.0);       // must come back as a double, not an int
  ud->setDoubleForKey("tiny", 0.1 + 0.2);  // shortest text that reads back exactly
  ud->setFloatForKey("volume", 0.7f);
  ud->setStringForKey("name", "Zo\xc3\xab \"q\" \\ \n\t");
  ud->setStringForKey("empty", "");
  ud->setStringForKey("", "empty key");
  ASSERT_TRUE(ud->flushAndWait());

  ud = reload();
  EXPECT_TRUE(ud->getBoolForKey("sound"));
  EXPECT_FALSE(ud->getBoolForKey("music", true));
  EXPECT_EQ(ud->getIntegerForKey("coins"), 1234);
  EXPECT_EQ(ud->getIntegerForKey("low"), INT_MIN);
  EXPECT_EQ(ud->getIntegerForKey("high"), INT_MAX);
  EXPECT_EQ(ud->getDoubleForKey("best"), 12.375);
  EXPECT_EQ(ud->getDoubleForKey("tiny"), 0.1 + 0.2);
  EXPECT_EQ(ud->getFloatForKey("volume"), 0.7f);
  EXPECT_EQ(ud->getStringForKey("name"), "Zo\xc3\xab \"q\" \\ \n\t");
  EXPECT_EQ(ud->getStringForKey("empty", "dflt"), "");
  EXPECT_EQ(ud->getStringForKey(""), "empty key");
  // The stored type survives too: a double never reads back as text, an int-looking double stays one.
  EXPECT_EQ(ud->getStringForKey("whole", "not text"), "not text");
  EXPECT_NE(readFile(file()).find("\"whole\":3.0"), std::string::npos);
}

TEST_F(Engine_KeyValueStore, AbsentKeysGiveTheDefault) {
  UserDefault* ud = UserDefault::getInstance();
  EXPECT_FALSE(ud->hasKey("k"));
  EXPECT_TRUE(ud->getBoolForKey("k", true));
  EXPECT_FALSE(ud->getBoolForKey("k"));
  EXPECT_EQ(ud->getIntegerForKey("k", -7), -7);
  EXPECT_EQ(ud->getIntegerForKey("k"), 0);
  EXPECT_EQ(ud->getDoubleForKey("k", 2.5), 2.5);
  EXPECT_EQ(ud->getFloatForKey("k", 1.5f), 1.5f);
  EXPECT_EQ(ud->getStringForKey("k", "d"), "d");
  EXPECT_EQ(ud->getStringForKey("k"), "");
}

TEST_F(Engine_KeyValueStore, ReadsOfAnotherTypeConvert) {
  writeFile(file(), R"({"t":true,"f":false,"i":-42,"z":0,"d":-2.9,"big":1e300,"s":"17"})");
  UserDefault* ud = UserDefault::getInstance();
  struct Case {
    const char* key;
    bool asBool;         // default true
    int asInt;           // default 99
    double asDouble;     // default 99
    std::string asText;  // default "dflt"
  } cases[] = {
      {"t", true, 1, 1.0, "dflt"},           {"f", false, 0, 0.0, "dflt"},  {"i", true, -42, -42.0, "dflt"},
      {"z", false, 0, 0.0, "dflt"},          {"d", true, -2, -2.9, "dflt"},  // truncated toward zero
      {"big", true, INT_MAX, 1e300, "dflt"},                                 // clamped to the int range
      {"s", true, 99, 99.0, "17"},                                           // text never turns into a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ud->getBoolForKey(c.key, true), c.asBool);
    EXPECT_EQ(ud->getIntegerForKey(c.key, 99), c.asInt);
    EXPECT_EQ(ud->getDoubleForKey(c.key, 99.0), c.asDouble);
    EXPECT_EQ(ud->getFloatForKey(c.key, 99.0f), static_cast<float>(c.asDouble));
    EXPECT_EQ(ud->getStringForKey(c.key, "dflt"), c.asText);
  }
  EXPECT_FALSE(ud->getBoolForKey("s", false));
}

TEST_F(Engine_KeyValueStore, WritesAreVisibleAtOnceAndDurableOnlyAfterFlush) {
  UserDefault* ud = UserDefault::getInstance();
  ud->setIntegerForKey("level", 3);
  ud->setStringForKey("gone", "soon");
  EXPECT_EQ(ud->getIntegerForKey("level"), 3);
  ASSERT_TRUE(ud->flushAndWait());
  ud->setIntegerForKey("level", 4);  // never flushed: lost with the process
  ud->deleteValueForKey("gone");
  EXPECT_FALSE(ud->hasKey("gone"));
  ud = reload();
  EXPECT_EQ(ud->getIntegerForKey("level"), 3);
  EXPECT_EQ(ud->getStringForKey("gone"), "soon");
  ud->deleteValueForKey("gone");
  ud->setBoolForKey("level", true);  // a set of another type replaces the value
  ASSERT_TRUE(ud->flushAndWait());
  ud = reload();
  EXPECT_FALSE(ud->hasKey("gone"));
  EXPECT_EQ(ud->getStringForKey("level", "not text"), "not text");
  EXPECT_TRUE(ud->getBoolForKey("level"));
}

TEST_F(Engine_KeyValueStore, NonFiniteDoublesAreRefused) {
  LogCapture log;
  UserDefault* ud = UserDefault::getInstance();
  ud->setDoubleForKey("d", 1.5);
  ud->setDoubleForKey("d", std::numeric_limits<double>::infinity());
  ud->setFloatForKey("d", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ud->getDoubleForKey("d"), 1.5);
  EXPECT_TRUE(log.contains("non-finite"));
  ASSERT_TRUE(ud->flushAndWait());
  EXPECT_EQ(reload()->getDoubleForKey("d"), 1.5);
}

TEST_F(Engine_KeyValueStore, ABrokenFileIsKeptAsideWithItsExactBytes) {
  const std::string cases[] = {
      std::string("{\"coins\": 12,", 13),  // cut short, as a crash mid-write would leave it
      std::string("\0\0\0\0", 4),         "", "[1, 2, 3]", "\"just text\"",
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(n);
    LogCapture log;
    writeFile(file(), bytes);
    UserDefault* ud = reload();
    ++n;
    std::string aside = file() + ".broken-" + std::to_string(n);  // earlier ones are still there
    EXPECT_EQ(readFile(aside), bytes);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(log.contains(aside));
    EXPECT_FALSE(ud->hasKey("coins"));
    // The store starts empty and works; the broken file is not touched by the next flush.
    ud->setIntegerForKey("coins", n);
    ASSERT_TRUE(ud->flushAndWait());
    EXPECT_EQ(readFile(aside), bytes);
    EXPECT_EQ(reload()->getIntegerForKey("coins"), n);
    std::filesystem::remove(file());
  }
}

// Files the loader met in the wild or could be handed: none may crash or hang the start, and
// a number that is no finite double never reaches the next flush.
TEST_F(Engine_KeyValueStore, HostileFilesAreRefusedOrReadAsWritten) {
  enum class Plant { Text, Fifo, Folder };
  const std::string deep(200000, '[');
  const std::string longFraction = "0." + std::string(300, '0') + "1e308";  // 1e-301 x 1e308
  const struct {
    const char* name;
    Plant plant;
    std::string text;
    bool movedAside;
    const char* key;  // for a kept file: a key that must read back as `value`
    double value;
  } cases[] = {
      {"deep", Plant::Text, "{\"coins\":" + deep, true, nullptr, 0},
      {"deep object", Plant::Text, std::string(100000, '{'), true, nullptr, 0},
      {"below the smallest double", Plant::Text, R"({"coins":5,"tiny":-0.9e-324})", false, "tiny", 0.0},
      {"zero with a huge exponent", Plant::Text, R"({"coins":5,"zero":0e308})", false, "zero", 0.0},
      {"long fraction with e308", Plant::Text, "{\"coins\":5,\"frac\":" + longFraction + "}", false, "frac",
       1e7},
      {"long mantissa with e308", Plant::Text, "{\"coins\":5,\"big\":" + std::string(40, '9') + "e308}",
       false, nullptr, 0},
      {"integer beyond 64 bits", Plant::Text, R"({"coins":5,"wide":123456789012345678901234})", false, "wide",
       1.2345678901234568e23},
      {"text after the object", Plant::Text, R"({"coins":5} {"coins":6})", true, nullptr, 0},
      {"larger than a store may be", Plant::Text,
       "{\"coins\":5,\"pad\":\"" + std::string(UserDefault::kMaxFileBytes, 'p') + "\"}", true, nullptr, 0},
      {"FIFO", Plant::Fifo, "", true, nullptr, 0},
      {"folder", Plant::Folder, "", true, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_.path());
    std::filesystem::create_directories(dir_.path());
    if (c.plant == Plant::Fifo) {
      ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    } else if (c.plant == Plant::Folder) {
      std::filesystem::create_directory(file());
    } else {
      writeFile(file(), c.text);
    }
    LogCapture log;
    UserDefault* ud = reload();
    if (c.movedAside) {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file() + ".broken-1")));
      EXPECT_TRUE(log.contains(".broken-1"));
      EXPECT_FALSE(ud->hasKey("coins"));
    } else {
      EXPECT_EQ(ud->getIntegerForKey("coins"), 5);
      if (c.key != nullptr) {
        EXPECT_EQ(ud->getDoubleForKey(c.key, -1), c.value);
      }
      EXPECT_FALSE(std::filesystem::exists(file() + ".broken-1"));
    }
    // Whatever was read, the next flush writes a file the next start loads whole.
    ud->setIntegerForKey("coins", 7);
    ASSERT_TRUE(ud->flushAndWait());
    EXPECT_TRUE(UserDefault::checkFile(file()).loaded);
    EXPECT_EQ(reload()->getIntegerForKey("coins"), 7);
    EXPECT_FALSE(std::filesystem::exists(file() + ".broken-2"));
  }
}

TEST_F(Engine_KeyValueStore, ANumberThatIsNotFiniteIsDroppedAloneWithALogLine) {
  LogCapture log;
  const std::string text = "{\"coins\":5,\"big\":" + std::string(40, '9') + "e308,\"name\":\"Zoe\"}";
  UserDefault::TextReport report = UserDefault::checkText(text);
  EXPECT_TRUE(report.loaded);
  EXPECT_EQ(report.kept, 2u);
  EXPECT_EQ(report.dropped, 1u);
  EXPECT_TRUE(log.contains("\"big\""));
  EXPECT_FALSE(UserDefault::checkText(std::string(70, '[')).loaded);
  std::string objects;
  for (int i = 0; i < 70; ++i) objects += "{\"a\":";
  EXPECT_NE(UserDefault::checkText(objects).refusal.find("deeper"), std::string::npos);
  EXPECT_TRUE(UserDefault::checkText("{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}").loaded);
}

// What a load would refuse is never written: the flush reports false and the old file stays.
TEST_F(Engine_KeyValueStore, AFlushLargerThanALoadTakesIsRefusedAndKeepsTheOldFile) {
  UserDefault* ud = UserDefault::getInstance();
  ud->setIntegerForKey("coins", 9);
  ASSERT_TRUE(ud->flushAndWait());
  const std::string before = readFile(file());
  LogCapture log;
  ud->setStringForKey("pad", std::string(UserDefault::kMaxFileBytes, 'p'));
  EXPECT_FALSE(ud->flushAndWait());
  EXPECT_TRUE(log.contains("flush to"));
  EXPECT_EQ(readFile(file()), before);
  EXPECT_EQ(listFolder(dir_.path()), std::vector<std::string>{"UserDefault.json"});
  ud->deleteValueForKey("pad");
  EXPECT_TRUE(ud->flushAndWait());
  EXPECT_EQ(reload()->getIntegerForKey("coins"), 9);
}

// A planted link at a temporary name is neither followed nor reused: its target keeps its bytes.
TEST_F(Engine_KeyValueStore, AFlushNeverWritesThroughALinkAtItsTemporaryName) {
  const std::string victim = dir_ / "victim";
  writeFile(victim, "precious");
  struct PlantingFileSystem : engine::PosixFileSystem {
    std::string victim;
    int planted = 0;
    int openForWrite(const std::string& path) override {
      if (planted < 3 && ::symlink(victim.c_str(), path.c_str()) == 0) ++planted;
      return PosixFileSystem::openForWrite(path);
    }
  } planting;
  planting.victim = victim;
  UserDefault* ud = UserDefault::getInstance();
  UserDefault::setFileSystem(&planting);
  ud->setIntegerForKey("coins", 3);
  EXPECT_TRUE(ud->flushAndWait());
  UserDefault::setFileSystem(nullptr);
  EXPECT_GE(planting.planted, 1);
  EXPECT_EQ(readFile(victim), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(reload()->getIntegerForKey("coins"), 3);  // the load also swept the planted links
  EXPECT_EQ(readFile(victim), "precious");
  EXPECT_EQ(listFolder(dir_.path()), (std::vector<std::string>{"UserDefault.json", "victim"}));
}

// Writers killed mid-write leave temporaries; the next load removes them and reads the last
// whole files: the progress and a cached list of 1 MB beside it, rewritten as the kills come.
TEST_F(Engine_KeyValueStore, TemporariesOfKilledFlushesAreSweptOnLoad) {
  constexpr std::size_t kListBytes = 1000000;
  UserDefault* first = UserDefault::getInstance();
  ASSERT_TRUE(first->setDocumentForKey("list", std::string(kListBytes, 'a')));
  ASSERT_TRUE(first->flushAndWait());
  UserDefault::destroyInstance();
  writeFile(file() + ".tmp-99999-1", "{\"coins\":");  // as a kill before the rename leaves it
  std::filesystem::create_symlink(dir_ / "nowhere", file() + ".tmp-99999-2");
  writeFile(file() + ".list.tmp-99999-3", "aaa");
  writeFile(file() + ".tmpfile", "not ours");
  for (int round = 0; round < 5; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      UserDefault* ud = UserDefault::getInstance();
      for (int i = 1;; ++i) {
        ud->setIntegerForKey("coins", i);
        ud->setStringForKey("padding", std::string(static_cast<std::size_t>(i % 4096), 'p'));
        if (i % 64 == 0)
          ud->setDocumentForKey("list", std::string(kListBytes, static_cast<char>('a' + i / 64 % 26)));
        ud->flush();
      }
    }
    ::usleep(static_cast<useconds_t>(20000 + round * 7000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
  }
  // Each writer's own start swept the ones before it; the last kill may have left one more.
  UserDefault* ud = UserDefault::getInstance();
  EXPECT_GE(ud->getIntegerForKey("coins"), 1);
  const std::string list = ud->getDocumentForKey("list");
  ASSERT_EQ(list.size(), kListBytes);
  EXPECT_EQ(list.find_first_not_of(list[0]), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file() + ".broken-1"));
  EXPECT_EQ(listFolder(dir_.path()), (std::vector<std::string>{"UserDefault.json", "UserDefault.json.list",
                                                               "UserDefault.json.tmpfile"}));
}

TEST_F(Engine_KeyValueStore, MembersOfUnsupportedTypesAreDroppedWithALogLine) {
  LogCapture log;
  writeFile(file(), R"({"a":1,"n":null,"arr":[1],"obj":{"x":1},"s":"ok"})");
  UserDefault* ud = UserDefault::getInstance();
  EXPECT_EQ(ud->getIntegerForKey("a"), 1);
  EXPECT_EQ(ud->getStringForKey("s"), "ok");
  EXPECT_FALSE(ud->hasKey("n"));
  EXPECT_FALSE(ud->hasKey("arr"));
  EXPECT_TRUE(log.contains("\"obj\""));
  EXPECT_TRUE(listFolder(dir_.path()) == std::vector<std::string>{"UserDefault.json"});  // not moved aside
}

// Fails one step of the atomic write, the way a full disk or a sick device would.
enum class Step { Open, Write, ShortWriteThenError, ShortWriteThenZero, Sync, Close, Rename, SyncDirectory };

class FailingFileSystem : public engine::PosixFileSystem {
 public:
  explicit FailingFileSystem(Step step) : step_(step) {}
  int openForWrite(const std::string& path) override {
    if (step_ == Step::Open) return fail(-1);
    return PosixFileSystem::openForWrite(path);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    ++writes_;
    if (step_ == Step::Write) return fail(-1);
    if (step_ == Step::ShortWriteThenError || step_ == Step::ShortWriteThenZero) {
      if (writes_ == 1) return PosixFileSystem::write(fd, data, size / 2);
      return step_ == Step::ShortWriteThenZero ? 0 : fail(-1);
    }
    return PosixFileSystem::write(fd, data, size);
  }
  bool sync(int fd) override { return step_ == Step::Sync ? fail(false) : PosixFileSystem::sync(fd); }
  bool close(int fd) override {
    bool ok = PosixFileSystem::close(fd);  // the descriptor goes either way
    return step_ == Step::Close ? fail(false) : ok;
  }
  bool rename(const std::string& from, const std::string& to) override {
    return step_ == Step::Rename ? fail(false) : PosixFileSystem::rename(from, to);
  }
  bool syncDirectory(const std::string& dir) override {
    return step_ == Step::SyncDirectory ? fail(false) : PosixFileSystem::syncDirectory(dir);
  }

 private:
  template <class T>
  T fail(T value) {
    errno = EIO;
    return value;
  }
  Step step_;
  int writes_ = 0;
};

TEST_F(Engine_KeyValueStore, AFailedFlushStepLeavesThePreviousFileWhole) {
  const struct {
    Step step;
    const char* name;
  } cases[] = {
      {Step::Open, "open"},
      {Step::Write, "write"},
      {Step::ShortWriteThenError, "short write, error"},
      {Step::ShortWriteThenZero, "short write, no progress"},
      {Step::Sync, "fsync"},
      {Step::Close, "close"},
      {Step::Rename, "rename"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file());
    UserDefault* ud = reload();
    ud->setStringForKey("text", std::string(5000, 'o'));  // long enough for a visible half write
    ud->setIntegerForKey("coins", 1);
    ASSERT_TRUE(ud->flushAndWait());
    const std::string before = readFile(file());

    LogCapture log;
    FailingFileSystem fs(c.step);
    UserDefault::setFileSystem(&fs);
    ud->setStringForKey("text", std::string(5000, 'n'));
    ud->setIntegerForKey("coins", 2);
    EXPECT_FALSE(ud->flushAndWait());
    UserDefault::setFileSystem(nullptr);

    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(listFolder(dir_.path()), std::vector<std::string>{"UserDefault.json"});  // temp file removed
    EXPECT_EQ(ud->getIntegerForKey("coins"), 2);  // memory keeps the newer values

    EXPECT_EQ(reload()->getIntegerForKey("coins"), 1);  // the old file still loads
    ud = UserDefault::getInstance();
    ud->setIntegerForKey("coins", 2);
    ASSERT_TRUE(ud->flushAndWait());  // and the next good flush replaces it
    EXPECT_EQ(reload()->getIntegerForKey("coins"), 2);
  }
}

// The rename has happened when the folder fsync fails: the file is the new one, whole, and flush
// still reports the failure so the values are written again next time.
TEST_F(Engine_KeyValueStore, AFailedFolderSyncReportsFailureAndRetriesNextFlush) {
  UserDefault* ud = UserDefault::getInstance();
  ud->setIntegerForKey("coins", 1);
  ASSERT_TRUE(ud->flushAndWait());
  LogCapture log;
  FailingFileSystem fs(Step::SyncDirectory);
  UserDefault::setFileSystem(&fs);
  ud->setIntegerForKey("coins", 2);
  EXPECT_FALSE(ud->flushAndWait());
  EXPECT_TRUE(log.contains("fsync of folder"));
  UserDefault::setFileSystem(nullptr);
  EXPECT_EQ(listFolder(dir_.path()), std::vector<std::string>{"UserDefault.json"});

  struct CountingFileSystem : engine::PosixFileSystem {
    int opens = 0;
    int openForWrite(const std::string& path) override {
      ++opens;
      return PosixFileSystem::openForWrite(path);
    }
  } counting;
  UserDefault::setFileSystem(&counting);
  EXPECT_TRUE(ud->flushAndWait());
  EXPECT_EQ(counting.opens, 1);  // still dirty after the failure
  EXPECT_TRUE(ud->flushAndWait());
  EXPECT_EQ(counting.opens, 1);  // nothing changed since: no write
  UserDefault::setFileSystem(nullptr);
  EXPECT_EQ(reload()->getIntegerForKey("coins"), 2);
}

// A file that cannot be read for a reason that may pass is nobody's proof of a broken store: it
// stays, the run goes on defaults, and no flush of this run writes over it.
TEST_F(Engine_KeyValueStore, AFileThatCannotBeReadNowStaysAndIsNeverWrittenOver) {
  struct UnreadableFileSystem : engine::PosixFileSystem {
    int openError = 0;  // fails the open with this, or else the first read with EIO
    int openForRead(const std::string& path) override {
      if (openError == 0) return PosixFileSystem::openForRead(path);
      errno = openError;
      return -1;
    }
    ssize_t read(int fd, void* data, std::size_t size) override {
      if (openError != 0) return PosixFileSystem::read(fd, data, size);
      errno = EIO;
      return -1;
    }
  };
  const std::string progress = R"({"coins":1234,"level":7})";
  const struct {
    const char* name;
    int openError;
  } cases[] = {{"permission", EACCES},
               {"device error at open", EIO},
               {"too many open files", EMFILE},
               {"device error while reading", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(file(), progress);
    LogCapture log;
    UnreadableFileSystem fs;
    fs.openError = c.openError;
    UserDefault::setFileSystem(&fs);
    UserDefault* ud = reload();
    UserDefault::setFileSystem(nullptr);
    EXPECT_FALSE(ud->hasKey("coins"));
    EXPECT_EQ(ud->getIntegerForKey("level", 1), 1);  // defaults
    EXPECT_TRUE(log.contains("stays as it is"));
    ud->setIntegerForKey("coins", 5);
    EXPECT_FALSE(ud->flush());
    EXPECT_FALSE(ud->flushAndWait());
    EXPECT_EQ(ud->getIntegerForKey("coins"), 5);  // the run keeps its values in memory
    EXPECT_EQ(readFile(file()), progress);
    EXPECT_EQ(listFolder(dir_.path()), std::vector<std::string>{"UserDefault.json"});
    EXPECT_EQ(reload()->getIntegerForKey("coins"), 1234);  // readable again: all there
  }
}

// Numbers a store written by something else may hold: each one that is no finite double is
// dropped alone; the rest of the file loads.
TEST_F(Engine_KeyValueStore, NonFiniteNumbersInAFileAreDroppedOneByOne) {
  const std::string huge = "1" + std::string(400, '0');
  writeFile(file(), R"({"coins":5,"nan":NaN,"inf":Infinity,"minf":-Infinity,"big":1e999,"negbig":-1e999,)"
                    R"("zero":0e400,"tiny":1e-999,"huge":)" +
                        huge + R"(,"halfway":1.5e2,"text":"1e999 NaN","level":3})");
  LogCapture log;
  UserDefault* ud = reload();
  EXPECT_FALSE(std::filesystem::exists(file() + ".broken-1"));
  EXPECT_EQ(ud->getIntegerForKey("coins"), 5);
  EXPECT_EQ(ud->getIntegerForKey("level"), 3);
  EXPECT_EQ(ud->getStringForKey("text"), "1e999 NaN");
  EXPECT_EQ(ud->getDoubleForKey("zero", -1), 0.0);
  EXPECT_EQ(ud->getDoubleForKey("tiny", -1), 0.0);
  EXPECT_EQ(ud->getDoubleForKey("halfway"), 150.0);
  EXPECT_EQ(ud->getStringForKey("halfway", "a double"), "a double");
  for (const char* key : {"nan", "inf", "minf", "big", "negbig", "huge"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(ud->hasKey(key));
    EXPECT_TRUE(log.contains(std::string("\"") + key + "\""));
  }
  ud->setIntegerForKey("coins", 6);
  ASSERT_TRUE(ud->flushAndWait());
  EXPECT_TRUE(UserDefault::checkFile(file()).loaded);
  EXPECT_EQ(UserDefault::checkFile(file()).dropped, 0u);  // what was dropped is not written back
}

// Long texts live in files of their own: they never count towards the store's cap, and the
// store's flush never fails for their sake.
TEST_F(Engine_KeyValueStore, DocumentsLiveApartAndNeverPushTheStorePastItsCap) {
  UserDefault* ud = UserDefault::getInstance();
  const std::string quotes(UserDefault::kMaxDocumentBytes,
                           '"');  // a store value would escape it to twice that
  ASSERT_TRUE(ud->setDocumentForKey("kCustomCBCache", quotes));
  ASSERT_TRUE(ud->setDocumentForKey("kAppConfigCache", std::string(900000, '\\')));
  ud->setIntegerForKey("coins", 77);
  ASSERT_TRUE(ud->flushAndWait());
  EXPECT_EQ(readFile(ud->documentPath("kCustomCBCache")), quotes);
  EXPECT_LT(readFile(file()).size(), 100u);

  LogCapture log;
  EXPECT_FALSE(ud->setDocumentForKey("kCustomCBCache", quotes + "x"));  // over its own cap
  EXPECT_FALSE(ud->setDocumentForKey("../escape", "x"));
  EXPECT_FALSE(ud->setDocumentForKey("", "x"));
  EXPECT_TRUE(log.contains("more than the"));
  EXPECT_EQ(ud->getDocumentForKey("kCustomCBCache"), quotes);
  ud->setIntegerForKey("coins", 78);
  ASSERT_TRUE(ud->flushAndWait());

  ud = reload();
  EXPECT_EQ(ud->getIntegerForKey("coins"), 78);
  EXPECT_EQ(ud->getDocumentForKey("kCustomCBCache"), quotes);
  EXPECT_EQ(ud->getDocumentForKey("kAppConfigCache"), std::string(900000, '\\'));
  EXPECT_FALSE(ud->hasKey("kCustomCBCache"));
  EXPECT_EQ(listFolder(dir_.path()),
            (std::vector<std::string>{"UserDefault.json", "UserDefault.json.kAppConfigCache",
                                      "UserDefault.json.kCustomCBCache"}));
}

// A store written before documents had files holds them as values: they move out without loss,
// and a kill between the document's write and the store's finds both whole.
TEST_F(Engine_KeyValueStore, AnOldStoreHoldingADocumentIsMigratedWithoutLoss) {
  const std::string list = "[{\"id\":1,\"name\":\"" + std::string(300000, 'q') + "\"}]";
  {
    UserDefault* old = UserDefault::getInstance();
    old->setStringForKey("kCustomCBCache", list);
    old->setIntegerForKey("coins", 12);
    ASSERT_TRUE(old->flushAndWait());
  }
  const std::string oldFile = readFile(file());
  UserDefault* ud = reload();
  EXPECT_EQ(ud->getDocumentForKey("kCustomCBCache"), list);
  EXPECT_FALSE(ud->hasKey("kCustomCBCache"));
  // Killed before any flush: the old file still holds everything.
  EXPECT_EQ(readFile(file()), oldFile);
  ud = reload();
  EXPECT_EQ(ud->getDocumentForKey("kCustomCBCache"), list);
  ASSERT_TRUE(ud->flushAndWait());
  EXPECT_EQ(readFile(ud->documentPath("kCustomCBCache")), list);
  EXPECT_EQ(readFile(file()).find("kCustomCBCache"), std::string::npos);
  EXPECT_EQ(reload()->getIntegerForKey("coins"), 12);

  // The document is written first: a kill before the store's write leaves the value in the old
  // store beside the written document, and the next start takes the document.
  writeFile(file(), oldFile);
  writeFile(UserDefault::getInstance()->documentPath("kCustomCBCache"), list);
  ud = reload();
  EXPECT_EQ(ud->getDocumentForKey("kCustomCBCache"), list);
  EXPECT_EQ(ud->getIntegerForKey("coins"), 12);
  ASSERT_TRUE(ud->flushAndWait());
  EXPECT_EQ(readFile(file()).find("kCustomCBCache"), std::string::npos);
}

// The flush hands its snapshot over and returns while the disk is busy; flushes asked meanwhile
// merge into one write of the newest values.
TEST_F(Engine_KeyValueStore, FlushesWhileAWriteIsRunningMergeIntoTheNextWrite) {
  struct GatedFileSystem : engine::PosixFileSystem {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int writes = 0;
    int openForWrite(const std::string& path) override {
      std::unique_lock<std::mutex> lock(mutex);
      ++writes;
      changed.notify_all();
      changed.wait(lock, [this] { return open; });
      return PosixFileSystem::openForWrite(path);
    }
  } gated;
  UserDefault* ud = UserDefault::getInstance();
  UserDefault::setFileSystem(&gated);
  ud->setIntegerForKey("coins", 1);
  EXPECT_TRUE(ud->flush());  // returns with the writer held at the gate
  {
    std::unique_lock<std::mutex> lock(gated.mutex);
    gated.changed.wait(lock, [&] { return gated.writes == 1; });
  }
  for (int coins = 2; coins <= 20; ++coins) {
    ud->setIntegerForKey("coins", coins);
    EXPECT_TRUE(ud->flush());
  }
  {
    std::lock_guard<std::mutex> lock(gated.mutex);
    gated.open = true;
  }
  gated.changed.notify_all();
  EXPECT_TRUE(ud->flushAndWait());
  UserDefault::setFileSystem(nullptr);
  EXPECT_EQ(gated.writes, 2);  // the first and one for the nineteen after it
  EXPECT_EQ(reload()->getIntegerForKey("coins"), 20);
}

// The writable folder's test: a probe file made and removed. Looked at as a user without
// privileges would be (root writes into a folder of mode 0555 all the same), and through the
// seam for a read-only mount.
TEST_F(Engine_KeyValueStore, OnlyAFolderThatTakesANewFileCountsAsWritable) {
  const std::string readOnly = dir_ / "read-only";
  const std::string writable = dir_ / "writable";
  std::filesystem::create_directory(readOnly);
  std::filesystem::create_directory(writable);
  std::filesystem::permissions(dir_.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(readOnly, std::filesystem::perms(0555));
  std::filesystem::permissions(writable, std::filesystem::perms(0777));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(4);
    engine::PosixFileSystem& fs = engine::posixFileSystem();
    ::_exit((engine::canCreateFilesIn(fs, writable) ? 0 : 1) |
            (engine::canCreateFilesIn(fs, readOnly) ? 2 : 0));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // 1: the writable folder refused; 2: the read-only one taken

  struct ReadOnlyMount : engine::PosixFileSystem {
    int openForWrite(const std::string&) override {
      errno = EROFS;
      return -1;
    }
  } mount;
  EXPECT_FALSE(engine::canCreateFilesIn(mount, writable));
  EXPECT_TRUE(engine::canCreateFilesIn(engine::posixFileSystem(), writable));
  EXPECT_TRUE(listFolder(writable).empty());  // the probe is gone
  std::filesystem::permissions(readOnly, std::filesystem::perms(0755));
}

TEST_F(Engine_KeyValueStore, ConcurrentWritersLoseNoKey) {
  constexpr int kThreads = 8;
  constexpr int kKeys = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      UserDefault* ud = UserDefault::getInstance();  // first use races too
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "t" + std::to_string(t) + "k" + std::to_string(i);
        ud->setIntegerForKey(key, t * 1000 + i);
        ud->setStringForKey(key + "s", key);
        EXPECT_EQ(ud->getIntegerForKey(key), t * 1000 + i);
        if (i % 50 == 0) {
          EXPECT_TRUE(ud->flush());
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(UserDefault::getInstance()->flushAndWait());
  UserDefault* ud = reload();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "t" + std::to_string(t) + "k" + std::to_string(i);
      ASSERT_EQ(ud->getIntegerForKey(key, -1), t * 1000 + i) << key;
      ASSERT_EQ(ud->getStringForKey(key + "s"), key);
    }
  }
}

}  // namespace
