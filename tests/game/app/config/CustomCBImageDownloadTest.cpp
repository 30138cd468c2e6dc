// Icons of the cross-promotion entries: found among the assets or in the download folder, or
// fetched from a loopback server; unsafe names and schemes refused; failures not retried; a
// short body never left as an icon. Frames are stepped on the test thread (the engine thread).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/config/CustomCBData.h"
#include "app/config/CustomCBImageDownload.h"
#include "engine/scene/Director.h"
#include "engine/testing/EngineTest.h"
#include "support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using test_support::LoopbackServer;

// Runs icon look-ups against a loopback server whose answer depends on a word in the request path.
// A look-up that finds no file starts a download, and the test steps engine frames until the
// response is logged as delivered. Server hits, log lines and the contents of the icon folder then
// show what was fetched, refused, kept or removed. Pending URLs are remembered for the whole
// process, so each test works under a path prefix of its own.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder that does not exist gives an empty list, because the error code overload ends the
// iteration instead of throwing. The names are sorted since a directory is listed in no particular
// order.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Config_CustomCBIcons : public engine::test::EngineTest {
 protected:
  Config_CustomCBIcons()
      : server_(
            [](int fd, const std::string& path, const std::atomic<bool>& stop) { serve(fd, path, stop); }) {}
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.draw = false;
    o.placeholders = "# no pictures\n";  // an asset root of our own
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    static int serial = 0;
    prefix_ = "/t" + std::to_string(++serial);  // the pending set lives for the whole process
    savedChecker_ = CustomCBData::getInstalledChecker();
    CustomCBData::setInstalledChecker(nullptr);
    CustomCBData::clearShownMarks();
  }
  void TearDown() override {
    CustomCBData::setInstalledChecker(savedChecker_);
    EngineTest::TearDown();  // the client goes before the server
  }

  // The path segment before the name selects the behaviour, so a test chooses success or a kind of
  // failure just by building its URL. A path with none of these words gets no response at all.
  static void serve(int fd, const std::string& path, const std::atomic<bool>& stop) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (path.find("/ok/") != std::string::npos) {
      LoopbackServer::respond(fd, 200, "icon:" + name);
    } else if (path.find("/missing/") != std::string::npos) {
      LoopbackServer::respond(fd, 404, "not here");
    } else if (path.find("/broken/") != std::string::npos) {
      LoopbackServer::respond(fd, 500, "broke");
    } else if (path.find("/empty/") != std::string::npos) {
      LoopbackServer::respond(fd, 200, "");
    } else if (path.find("/short/") != std::string::npos) {
      // Announces 100 bytes but sends 10 and closes, so the client sees a success status with a
      // body that ends too early.
      LoopbackServer::sendText(
          fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
    } else if (path.find("/big/") != std::string::npos) {
      LoopbackServer::respond(fd, 200, std::string(3u << 20, 'b'));
    } else if (path.find("/slow/") != std::string::npos) {
      LoopbackServer::idle(fd, stop, 0.2);
      LoopbackServer::respond(fd, 200, "icon:" + name);
    }
  }

  std::string url(const std::string& kind, const std::string& name) const {
    return server_.url(prefix_ + "/" + kind + "/" + name);
  }
  // Builds the same path as url does, so the count belongs to this test alone and is not mixed
  // with requests under other prefixes.
  int hits(const std::string& kind, const std::string& name) const {
    return server_.hits(prefix_ + "/" + kind + "/" + name);
  }
  CustomCBData entry(int id, const std::string& imageURL) const {
    CustomCBData e;
    e.id = id;
    e.bundleId = "com.maker.app" + std::to_string(id);
    e.imageURL = imageURL;
    return e;
  }
  // Counts logged responses to icon requests, failed ones included, over the whole session. Tests
  // with several downloads therefore wait for a count above the one they started from.
  int deliveries() const {
    int n = 0;
    for (const std::string& line : driver().logLines())
      if (line.find("http: response") != std::string::npos &&
          line.find("tag = CustomCBImage") != std::string::npos)
        ++n;
    return n;
  }
  int logCount(const std::string& text) const {
    int n = 0;
    for (const std::string& line : driver().logLines())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  bool stepUntil(const std::function<bool()>& done, double seconds = 5) {
    return driver().stepUntil(done, seconds);
  }
  // The short sleep gives the network threads real time between frames. Ten frames take at least
  // 20 milliseconds, in which an unwanted request would have a chance to show up before a test
  // claims that there was none.
  void stepFrames(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Director::getInstance()->mainLoop(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::string iconDir() const { return CustomCBImageDownload::getIconDirectory(); }
  // Hides the inherited accessor so that the const helpers can reach the driver. Casting away
  // const is allowed here because the fixture object itself is not const.
  engine::test::TestDriver& driver() const {
    return const_cast<Config_CustomCBIcons*>(this)->EngineTest::driver();
  }

  LoopbackServer server_;
  std::string prefix_;
  CustomCBData::InstalledChecker savedChecker_;
};

TEST_F(Config_CustomCBIcons, NameIsTheTextAfterTheLastSlash) {
  EXPECT_EQ(CustomCBImageDownload::getImageNameOfUrl("http://h/a/b/icon.png"), "icon.png");
  EXPECT_EQ(CustomCBImageDownload::getImageNameOfUrl("icon.png"), "icon.png");
  EXPECT_EQ(CustomCBImageDownload::getImageNameOfUrl("http://h/a/"), "");
  EXPECT_EQ(CustomCBImageDownload::getImageNameOfUrl(""), "");
  EXPECT_EQ(iconDir(), driver().writablePath() + "ccb-icons/");
}

// Both places hold a file of the same name with different content, so the text read back tells
// which one was chosen. The server could deliver it as well, and zero hits show that it was never
// asked.
TEST_F(Config_CustomCBIcons, AnAssetIconWinsAndNothingIsFetched) {
  fs::create_directories(driver().assetRoot() + "/Configs/Images");
  std::ofstream(driver().assetRoot() + "/Configs/Images/shipped.png") << "asset";
  fs::create_directories(iconDir());
  std::ofstream(iconDir() + "shipped.png") << "downloaded";
  CustomCBData e = entry(1, url("ok", "shipped.png"));
  std::string path = e.getLocalImagePath();
  EXPECT_EQ(readFile(path), "asset");
  EXPECT_TRUE(e.isAvailable());
  stepFrames(10);
  EXPECT_EQ(hits("ok", "shipped.png"), 0);
}

TEST_F(Config_CustomCBIcons, AnIconInTheDownloadFolderIsUsed) {
  fs::create_directories(iconDir());
  std::ofstream(iconDir() + "kept.png") << "from an earlier run";
  CustomCBData e = entry(1, url("ok", "kept.png"));
  EXPECT_EQ(e.getLocalImagePath(), iconDir() + "kept.png");
  stepFrames(10);
  EXPECT_EQ(hits("ok", "kept.png"), 0);
}

// The first look-up returns an empty path at once and only starts the download; the icon appears
// in a later frame. Success ends the pending state, after which look-ups find the file. The folder
// does not exist beforehand, so the download has to create it, and no temporary file may remain
// beside the icon.
TEST_F(Config_CustomCBIcons, AMissingIconIsFetchedOnceAndThenAvailable) {
  ASSERT_FALSE(fs::exists(iconDir()));
  CustomCBData e = entry(1, url("ok", "new.png"));
  EXPECT_EQ(e.getLocalImagePath(), "");
  EXPECT_FALSE(e.isAvailable());  // a second look-up while pending sends nothing
  EXPECT_TRUE(CustomCBImageDownload::getInstance()->isPending(e.imageURL));
  ASSERT_TRUE(stepUntil([&] { return deliveries() == 1; }));
  EXPECT_EQ(readFile(iconDir() + "new.png"), "icon:new.png");
  EXPECT_EQ(filesIn(iconDir()), std::vector<std::string>{"new.png"});
  EXPECT_FALSE(CustomCBImageDownload::getInstance()->isPending(e.imageURL));
  EXPECT_EQ(e.getLocalImagePath(), iconDir() + "new.png");
  EXPECT_TRUE(e.isAvailable());
  stepFrames(10);
  EXPECT_EQ(hits("ok", "new.png"), 1);
}

// Pending downloads are known by URL, not by entry, so the second look-up joins the first. The
// extra frames come before the exact count so that a late second response would still be noticed.
TEST_F(Config_CustomCBIcons, TwoEntriesWithOneUrlShareOneDownload) {
  CustomCBData a = entry(1, url("ok", "same.png")), b = entry(2, url("ok", "same.png"));
  EXPECT_EQ(a.getLocalImagePath(), "");
  EXPECT_EQ(b.getLocalImagePath(), "");
  ASSERT_TRUE(stepUntil([&] { return deliveries() >= 1; }));
  stepFrames(10);
  EXPECT_EQ(deliveries(), 1);
  EXPECT_EQ(hits("ok", "same.png"), 1);
  EXPECT_EQ(a.getLocalImagePath(), b.getLocalImagePath());
  EXPECT_EQ(filesIn(iconDir()), std::vector<std::string>{"same.png"});
}

TEST_F(Config_CustomCBIcons, UrlEndingInSlashHasNoIconAndFetchesNothing) {
  CustomCBData e = entry(1, url("ok", ""));
  EXPECT_EQ(e.getLocalImagePath(), "");
  EXPECT_FALSE(e.isAvailable());
  EXPECT_FALSE(CustomCBImageDownload::getInstance()->isPending(e.imageURL));
  stepFrames(10);
  EXPECT_EQ(server_.accepted(), 0);
}

TEST_F(Config_CustomCBIcons, UrlWithoutSlashUsesTheWholeUrlAsName) {
  // The substr call drops the leading slash of the prefix, so a prefix of "/t5" gives
  // "bare-icont5.png". A slash left in would make the name only the part after it.
  const std::string name = "bare-icon" + prefix_.substr(1) + ".png";  // refusals are logged once a run
  CustomCBData e = entry(1, name);
  EXPECT_EQ(e.getLocalImagePath(), "");  // not fetchable: no scheme
  EXPECT_EQ(logCount("refused icon URL \"" + name + "\""), 1);
  fs::create_directories(iconDir());
  std::ofstream(iconDir() + name) << "x";
  // The folder is searched before the URL is judged, so an icon already there is used even though
  // its URL could never be fetched.
  EXPECT_EQ(e.getLocalImagePath(), iconDir() + name);
}

TEST_F(Config_CustomCBIcons, UnsafeNamesAreNoIcon) {
  EXPECT_TRUE(CustomCBImageDownload::isSafeImageName(std::string(128, 'a')));
  EXPECT_TRUE(CustomCBImageDownload::isSafeImageName("A-z_0.9.png"));
  // The limit is 128 characters, and 129 is one too many. The name with a zero byte is built with
  // an explicit length, as it would otherwise end after the first letter.
  const std::string names[] = {"../x.png",    "..",       ".hidden",   "a b.png", std::string(129, 'a'),
                               "%2e%2e",      "a\\b.png", "x.png?v=2", "x.png#f", std::string("a\0b", 3),
                               "\xc3\xa9.png"};
  // Files an unsafe name could be mistaken for must not make it count as present.
  fs::create_directories(iconDir());
  std::ofstream(iconDir() + "..x") << "x";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CustomCBImageDownload::isSafeImageName(name));
    std::string u = url("ok", name);
    if (name.find('/') != std::string::npos) continue;  // its last element is another name
    CustomCBData e = entry(1, u);
    EXPECT_EQ(e.getLocalImagePath(), "");
    EXPECT_FALSE(e.isAvailable());
    EXPECT_FALSE(CustomCBImageDownload::getInstance()->isPending(u));
  }
  stepFrames(10);
  EXPECT_EQ(server_.accepted(), 0);
  // Of the eleven names, the one with a slash is skipped above, which leaves ten URLs. Each is
  // looked up twice, by path and by availability, but logged once.
  EXPECT_EQ(logCount("refused icon URL"), 10);  // once per URL, however often asked
  EXPECT_EQ(filesIn(iconDir()), std::vector<std::string>{"..x"});
}

TEST_F(Config_CustomCBIcons, OnlyHttpAndHttpsAreFetched) {
  // The prefix starts with a slash, so the last element is a harmless name such as "t9a.png". That
  // leaves the scheme as the sole ground for refusing these URLs.
  const std::string urls[] = {"ftp://127.0.0.1/" + prefix_ + "a.png", "file:///etc/" + prefix_ + "b.png",
                              "//127.0.0.1/" + prefix_ + "c.png", "httpx://h/" + prefix_ + "d.png"};
  for (const std::string& u : urls) {
    SCOPED_TRACE(u);
    CustomCBData e = entry(1, u);
    EXPECT_EQ(e.getLocalImagePath(), "");
    EXPECT_FALSE(CustomCBImageDownload::getInstance()->isPending(u));
  }
  stepFrames(10);
  EXPECT_EQ(deliveries(), 0);
  EXPECT_EQ(logCount("refused icon URL"), 4);
  // Case of the scheme does not matter.
  CustomCBData upper = entry(2, "HTTP" + url("ok", "upper.png").substr(4));
  EXPECT_EQ(upper.getLocalImagePath(), "");
  ASSERT_TRUE(stepUntil([&] { return deliveries() == 1; }));
  EXPECT_NE(upper.getLocalImagePath(), "");
}

TEST_F(Config_CustomCBIcons, FailedDownloadsAreNotRetriedInTheRun) {
  struct Case {
    const char* kind;
    const char* name;
  };
  // 404 and 500; a 200 without body; a body cut short of its Content-Length.
  const Case cases[] = {{"missing", "a.png"}, {"broken", "b.png"}, {"empty", "c.png"}, {"short", "d.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CustomCBData e = entry(1, url(c.kind, c.name));
    int before = deliveries();
    EXPECT_EQ(e.getLocalImagePath(), "");
    ASSERT_TRUE(stepUntil([&] { return deliveries() == before + 1; }));
    EXPECT_EQ(e.getLocalImagePath(), "");
    EXPECT_FALSE(e.isAvailable());
    // A failed URL stays pending, and this is what keeps later look-ups from sending another
    // request. After a success the state is cleared instead, because the file then answers the
    // look-up.
    EXPECT_TRUE(CustomCBImageDownload::getInstance()->isPending(e.imageURL));
    stepFrames(10);
    EXPECT_EQ(hits(c.kind, c.name), 1);
  }
  EXPECT_EQ(deliveries(), 4);
  EXPECT_EQ(filesIn(iconDir()), std::vector<std::string>{});  // no icon, no temporary
}

TEST_F(Config_CustomCBIcons, AnIconThatCannotBeWrittenIsNotFetchedAgain) {
  // The folder path without its trailing slash becomes an ordinary file, so the folder cannot be
  // created. The download itself succeeds, and only storing it fails, which must not lead to
  // another request at the next look-up.
  std::ofstream(iconDir().substr(0, iconDir().size() - 1)) << "a file where the folder goes";
  CustomCBData e = entry(1, url("ok", "nowhere.png"));
  EXPECT_EQ(e.getLocalImagePath(), "");
  ASSERT_TRUE(stepUntil([&] { return deliveries() == 1; }));
  EXPECT_EQ(e.getLocalImagePath(), "");
  stepFrames(10);
  EXPECT_EQ(hits("ok", "nowhere.png"), 1);
  EXPECT_TRUE(driver().logContains("CustomCBImageDownload: cannot"));
}

// A link planted where the icon folder goes would carry the download into another folder.
TEST_F(Config_CustomCBIcons, AnIconFolderThatIsALinkIsNotWrittenInto) {
  const std::string elsewhere = driver().writablePath() + "elsewhere";
  fs::create_directory(elsewhere);
  // The trailing slash is cut off so that the link itself takes the folder's name. The response
  // still arrives, but the link is recognised and nothing is written through it.
  fs::create_directory_symlink(elsewhere, iconDir().substr(0, iconDir().size() - 1));
  CustomCBData e = entry(1, url("ok", "linked.png"));
  EXPECT_EQ(e.getLocalImagePath(), "");  // asks for it
  ASSERT_TRUE(stepUntil([&] { return deliveries() == 1; }));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(e.getLocalImagePath(), "");
  EXPECT_TRUE(driver().logContains("not a folder of the game's own"));
}

// Java threads look icons up and ask for availability while the engine thread delivers them.
TEST_F(Config_CustomCBIcons, LookUpsFromOtherThreadsWhileIconsArrive) {
  std::vector<CustomCBData> entries;
  // Eight entries share six names: 6 repeats t0 of entry 0 and 7 repeats t1 of entry 1. Each pair
  // is also both even or both odd, so it uses the same kind and thus the same URL.
  for (int i = 0; i < 8; ++i)
    entries.push_back(entry(i, url(i % 2 ? "slow" : "ok", "t" + std::to_string(i % 6) + ".png")));
  std::atomic<int> checks{0};
  CustomCBData::setInstalledChecker([&checks](const CustomCBData& e) {
    ++checks;
    return e.id == 7;
  });
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      while (!stop) {
        for (const CustomCBData& e : entries) {
          e.getLocalImagePath();
          // The mark carries a prefix that no entry's bundle id has, so it exercises the shared
          // set without making an entry unavailable. Otherwise the wait below might never see them
          // all available at once.
          if (e.isAvailable() && t == 0) CustomCBData::markShown("other" + e.bundleId);
          CustomCBData::isShown(e.bundleId);
        }
        if (t == 1) CustomCBData::clearShownMarks();
      }
    });
  }
  // Entry 7 is left out because the checker reports it as installed; waiting for it would run into
  // the time limit. Its icon does arrive, through the URL it shares with entry 1.
  bool all = stepUntil([&] {
    for (const CustomCBData& e : entries)
      if (e.id != 7 && !e.isAvailable()) return false;
    return true;
  });
  // The threads are stopped and joined before the assertion, since a failed ASSERT returns at
  // once, and destroying a thread that is still joinable ends the process.
  stop = true;
  for (std::thread& th : threads) th.join();
  ASSERT_TRUE(all);
  EXPECT_FALSE(entries[7].isAvailable());
  EXPECT_GT(checks.load(), 0);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(hits(i % 2 ? "slow" : "ok", "t" + std::to_string(i % 6) + ".png"), 1) << i;
  EXPECT_EQ(filesIn(iconDir()).size(), 6u);  // two pairs share a URL
}

// The folder holds at most kMaxCacheBytes: each icon written pushes out the oldest others until
// the rest fit, and an icon pushed out is not fetched again in the run.
TEST_F(Config_CustomCBIcons, TheFolderIsCappedAndTheOldestIconsGoFirst) {
  const std::vector<std::string> names = {"cap-a.png", "cap-b.png", "cap-c.png", "cap-d.png"};  // 3 MiB each
  // Each icon is waited for before the next is requested, so their ages follow the list. Two of 3
  // MiB fit under the cap and three do not: writing cap-c pushes out cap-a, and cap-d pushes out
  // cap-b. That is why the removal is logged twice, with one icon each time.
  for (std::size_t i = 0; i < names.size(); ++i) {
    CustomCBData e = entry(static_cast<int>(i) + 1, url("big", names[i]));
    EXPECT_EQ(e.getLocalImagePath(), "");
    ASSERT_TRUE(stepUntil([&] { return deliveries() == static_cast<int>(i) + 1; }));
  }
  EXPECT_EQ(filesIn(iconDir()), (std::vector<std::string>{"cap-c.png", "cap-d.png"}));
  unsigned long long total = 0;
  for (const std::string& name : filesIn(iconDir())) total += fs::file_size(iconDir() + name);
  EXPECT_LE(total, CustomCBImageDownload::kMaxCacheBytes);
  EXPECT_EQ(logCount("removed 1 old icon(s)"), 2);

  // Pushed out in this run: no icon, and not fetched again.
  CustomCBData first = entry(1, url("big", "cap-a.png"));
  EXPECT_EQ(first.getLocalImagePath(), "");
  EXPECT_FALSE(first.isAvailable());
  stepFrames(10);
  EXPECT_EQ(hits("big", "cap-a.png"), 1);
}

}  // namespace
