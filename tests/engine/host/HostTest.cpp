// The host: its flags, headless runs through engine::Host (frames, screenshots, letterbox), the
// window path on SDL's dummy video driver, and the window's input rules.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/AccelerometerSimulator.h"
#include "backends/sdl/SdlWindow.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/host/Application.h"
#include "engine/host/Host.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"
#include "engine/services/Device.h"
#include "engine/services/UserDefault.h"
#include "engine/widgets/Layer.h"
#include "support/HostTestSupport.h"

using namespace engine;
using host_test::near;
using host_test::str;

namespace {

// --- Flags ---

struct FlagCase {
  // The flags alone, without a program name; parse() puts one in front.
  std::vector<const char*> args;
  bool ok;
  // Called only in rows where ok is true, so the failing rows can hold nullptr here.
  std::function<bool(const HostOptions&)> check;  // on success
  // A piece of text the error must contain: the flag's own name or the wording of the refusal.
  const char* errorPart;                          // on failure
};

// Takes the vector by value because it inserts the program name as argv[0], which the option
// parser does not read as a flag. The pointers are not copied deeply, so the strings behind them
// must outlive the call.
HostOptions parse(std::vector<const char*> args, std::string* error) {
  args.insert(args.begin(), "spa");
  return parseHostOptions(int(args.size()), const_cast<char**>(args.data()), error);
}

// Each row is parsed on its own. A good row must leave the error empty and satisfy its check; a
// bad row must give a one-line error and leave headless at its default.
TEST(Engine_Host, ParsesFlagsAndRefusesBadOnesWithUsage) {
  const FlagCase cases[] = {
      {{},
       true,
       [](const HostOptions& o) { return !o.headless && o.frames == 0 && o.size == Size(640, 960); },
       ""},
      {{"--headless", "--frames", "12", "--seed", "42"},
       true,
       [](const HostOptions& o) { return o.headless && o.frames == 12 && o.seedGiven && o.seed == 42; },
       ""},
      {{"--null"}, true, [](const HostOptions& o) { return o.nullRenderer && o.headless; }, ""},
      {{"--size=320x480", "--scale", "0.5"},
       true,
       [](const HostOptions& o) { return o.size == Size(320, 480) && o.scale == 0.5f; },
       ""},
      {{"--screenshot", "a.png", "--data-dir", "/tmp/d", "--assets", "/tmp/a"},
       true,
       [](const HostOptions& o) {
         return o.screenshot == "a.png" && o.dataDir == "/tmp/d" && o.assets == "/tmp/a";
       },
       ""},
      {{"--help"}, true, [](const HostOptions& o) { return o.help; }, ""},
      {{"--tap", "10,20@3", "--tap=0,5@1"},
       true,
       [](const HostOptions& o) {
         // The size is tested first so that the indexing cannot run past the end. Taps keep their
         // command-line order and are not sorted by frame: the one for frame 3 stays ahead of the
         // one for frame 1.
         return o.taps.size() == 2 && o.taps[0].pixel == Vec2(10, 20) && o.taps[0].frame == 3 &&
                o.taps[1].pixel == Vec2(0, 5) && o.taps[1].frame == 1;
       },
       ""},
      {{"--tap", "10,20"}, false, nullptr, "--tap"},
      {{"--tap", "10,20@0"}, false, nullptr, "--tap"},
      {{"--tap", "-1,20@2"}, false, nullptr, "--tap"},
      {{"--tap", "1@2,3"}, false, nullptr, "--tap"},
      {{"--frames", "0"}, false, nullptr, "--frames"},
      {{"--frames", "3x"}, false, nullptr, "--frames"},
      {{"--frames"}, false, nullptr, "--frames"},
      {{"--seed", "-1"}, false, nullptr, "--seed"},
      {{"--size", "640"}, false, nullptr, "--size"},
      {{"--size", "0x960"}, false, nullptr, "--size"},
      {{"--scale", "-2"}, false, nullptr, "--scale"},
      {{"--scale", "nan"}, false, nullptr, "--scale"},
      {{"--headless=1"}, false, nullptr, "takes no value"},
      {{"--fullscreen"}, false, nullptr, "unknown flag: --fullscreen"},
      {{"extra"}, false, nullptr, "unknown flag: extra"},
  };
  for (const FlagCase& c : cases) {
    // Used only in failure messages, to tell which row of the table broke.
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    std::string error;
    const HostOptions o = parse(c.args, &error);
    if (c.ok) {
      EXPECT_EQ(error, "") << joined;
      EXPECT_TRUE(c.check(o)) << joined;
    } else {
      // This also rules out an empty error, for which the newline check below would hold by
      // accident: find() gives npos, and size() - 1 wraps round to the same value.
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << joined << "-> " << error;
      // One line naming the flag; the usage is for --help.
      EXPECT_EQ(error.find('\n'), error.size() - 1) << joined;
      EXPECT_NE(error.find("spa --help"), std::string::npos) << joined;
      EXPECT_FALSE(o.headless) << "defaults after an error: " << joined;
    }
  }
}

// --- Headless runs ---

// An application whose launch is a function; counts frames through a per-frame update.
class TestApp : public Application {
 public:
  // The launch functions in these tests mostly capture locals by reference, so the app must not be
  // run after those locals are gone.
  explicit TestApp(std::function<bool()> launch) : launch_(std::move(launch)) {}
  // The result decides the exit code of the run: false makes the host return 1.
  bool applicationDidFinishLaunching() override { return launch_(); }
  void applicationDidEnterBackground() override { ++backgrounds; }
  void applicationWillEnterForeground() override { ++foregrounds; }
  int backgrounds = 0, foregrounds = 0;

 private:
  std::function<bool()> launch_;
};

// Counts its updates in an int owned by the test and can end the run at a chosen count. It also
// checks that headless time moves in fixed steps of a sixtieth of a second.
class FrameCounter : public Node {
 public:
  // The int must outlive the node, since each update writes through the pointer. An endAt of -1
  // never matches, because the count starts at 0 and only rises; the run then needs another limit,
  // such as --frames.
  static FrameCounter* create(int* frames, int endAt) {
    auto* n = createAutoreleased<FrameCounter>([](FrameCounter* f) { return f->init(); });
    n->frames_ = frames;
    n->endAt_ = endAt;
    n->scheduleUpdate();
    return n;
  }
  void update(float dt) override {
    // The expected value is computed in float on purpose. A float 1/60 widened to double differs
    // from the double 1.0 / 60 by far more than this comparison allows.
    EXPECT_DOUBLE_EQ(dt, 1.0f / 60);
    if (++*frames_ == endAt_) Director::getInstance()->end();
  }

 private:
  int* frames_ = nullptr;
  int endAt_ = 0;
};

class Engine_HostRun : public host_test::HostFixture {
 protected:
  // Runs a whole session and returns its exit code. The strings behind args must live through the
  // call; a temporary such as path("data").c_str() written in the call does, as it lasts to the
  // end of the full expression.
  int runHost(Application& app, std::vector<const char*> args) {
    std::string error;
    HostOptions o = parse(args, &error);
    EXPECT_EQ(error, "");
    return Host().run(app, o);
  }
};

// Draws two sprites at a scale of one, then compares the screenshot with the texture images pixel
// by pixel, with no tolerance.
TEST_F(Engine_HostRun, HeadlessScreenshotShowsEachSpriteWhereItWasPut) {
  // Each line gives an image name and its size, so the sprites below load by name without any
  // image file on disk.
  writeFile("assets/placeholders.txt", "host_a.png 40x30\nhost_b.png 24x24\n");
  const std::string shot = path("out/shot.png");
  // The folder has to be there before the run: a screenshot path in a folder that does not exist
  // makes the host return 1.
  std::filesystem::create_directories(path("out"));
  // Declared outside the launch function so that the images filled in there can still be compared
  // after the run has reset its session.
  Image textureA, textureB;
  int frames = 0;
  TestApp app([&] {
    Director* d = Director::getInstance();
    // The design size equals the --size passed below, so one design unit is one pixel and there
    // are no bars.
    d->getOpenGLView()->setDesignResolutionSize(320, 240, ResolutionPolicy::ShowAll);
    d->setClearColor(Color4B(5, 6, 7, 255));
    Scene* scene = Scene::create();
    Sprite* a = Sprite::create("host_a.png");
    Sprite* b = Sprite::create("host_b.png");
    if (!scene || !a || !b) return false;
    // With the anchor at the lower left corner, the position is that corner. Screenshot rows count
    // from the top, so the first row of a is 240 - 150 - 30 = 60, and that of b is 240 - 20 - 24 =
    // 196.
    a->setAnchorPoint(Vec2(0, 0));
    a->setPosition(20, 150);  // design, y up: pixels x 20..59, rows 60..89
    b->setAnchorPoint(Vec2(0, 0));
    b->setPosition(200, 20);  // pixels x 200..223, rows 196..219
    scene->addChild(a);
    scene->addChild(b);
    // The counter never ends this run; --frames 3 does.
    scene->addChild(FrameCounter::create(&frames, -1));
    textureA = TextureCache::getInstance()->getTextureForKey("host_a.png")->getImage();
    textureB = TextureCache::getInstance()->getTextureForKey("host_b.png")->getImage();
    d->runWithScene(scene);
    return true;
  });
  ASSERT_EQ(
      runHost(app, {"--headless", "--frames", "3", "--size", "320x240", "--assets", path("assets").c_str(),
                    "--data-dir", path("data").c_str(), "--screenshot", shot.c_str()}),
      0);
  EXPECT_EQ(frames, 2) << "the scene enters in the first frame; updates run from the second";
  const Image png = loadPng(shot);
  ASSERT_EQ(png.width(), 320);
  ASSERT_EQ(png.height(), 240);
  // Guards the loops below, which read 40 columns from the image captured during launch.
  ASSERT_EQ(textureA.width(), 40);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_TRUE(near(png.pixel(20 + x, 60 + y), textureA.pixel(x, y), 0)) << "a at " << x << "," << y;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      ASSERT_TRUE(near(png.pixel(200 + x, 196 + y), textureB.pixel(x, y), 0)) << "b at " << x << "," << y;
  // Points one pixel outside the sprites' edges, then the empty middle. For a, which covers x
  // 20..59 and rows 60..89, they are x 19 and 60 and rows 59 and 90; for b, x 199 and 224. A
  // sprite drawn one pixel too far or too large would cover one of them.
  for (const auto& p :
       {std::pair<int, int>{19, 70}, {60, 70}, {40, 59}, {40, 90}, {199, 200}, {224, 200}, {160, 120}})
    EXPECT_EQ(str(png.pixel(p.first, p.second)), str(Color4B(5, 6, 7, 255))) << p.first << "," << p.second;
  // Nothing in the test made this folder, so the host did.
  EXPECT_TRUE(std::filesystem::is_directory(path("data")));
}

TEST_F(Engine_HostRun, LetterboxKeepsTheClearColourAndMapsDesignPoints) {
  // Design 640x960 on a 300x300 frame: scale 0.3125, a 200 px wide column from x = 50.
  TestApp app([] {
    Director* d = Director::getInstance();
    // ShowAll takes the smaller of the two ratios, 300/640 = 0.46875 and 300/960 = 0.3125, so the
    // whole design fits. The width left over, 300 - 640 * 0.3125 = 100, is split into two bars of
    // 50.
    d->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    d->setClearColor(Color4B(0, 0, 0, 255));
    Scene* scene = Scene::create();
    // Created without a size, the layer covers the design area and not the bars, so blue marks
    // exactly where the design is shown.
    scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255)));
    LayerColor* mark = LayerColor::create(Color4B(250, 250, 0, 255), 64, 96);
    // The left edge is 50 + 320 * 0.3125 = 150 and the width 64 * 0.3125 = 20. The top row is 300
    // - (480 + 96) * 0.3125 = 120 and the height 96 * 0.3125 = 30.
    mark->setPosition(320, 480);  // pixels x 150..169, rows 120..149
    scene->addChild(mark);
    d->runWithScene(scene);
    return true;
  });
  const std::string shot = path("letterbox.png");
  // No --frames is given: a headless run must come to its end without it.
  ASSERT_EQ(runHost(app, {"--headless", "--size", "300x300", "--screenshot", shot.c_str()}), 0);
  const Image png = loadPng(shot);
  ASSERT_EQ(png.width(), 300);
  const Color4B black(0, 0, 0, 255), blue(0, 0, 200, 255), yellow(250, 250, 0, 255);
  struct Probe {
    int x, y;
    Color4B c;
  };
  // The probes sit in pairs on both sides of an edge: x 49 and 50, 249 and 250 for the bars, then
  // 149 and 150, 169 and 170, and rows 119 and 120, 149 and 150 for the yellow mark.
  for (const Probe& p :
       {Probe{0, 0, black}, Probe{49, 150, black}, Probe{250, 150, black}, Probe{299, 299, black},
        Probe{50, 0, blue}, Probe{249, 299, blue}, Probe{150, 120, yellow}, Probe{169, 149, yellow},
        Probe{149, 130, blue}, Probe{170, 130, blue}, Probe{160, 119, blue}, Probe{160, 150, blue}})
    EXPECT_EQ(str(png.pixel(p.x, p.y)), str(p.c)) << p.x << "," << p.y;
}

// A run killed while it wrote its screenshot left the temporary beside it: the next run with that
// screenshot sweeps it, and the temporaries of other files in the folder stay.
TEST_F(Engine_HostRun, AScreenshotsStaleTemporaryIsSweptAtStart) {
  TestApp app([] {
    Director::getInstance()->runWithScene(Scene::create());
    return true;
  });
  const std::string shot = path("shot.png");
  // 4194305 is above the largest process id there can be.
  for (const std::string& stale : {shot + ".tmp-4194305-1", path("other.png.tmp-4194305-1")})
    std::ofstream(stale) << "x";
  ASSERT_EQ(runHost(app, {"--headless", "--size", "40x40", "--screenshot", shot.c_str()}), 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_FALSE(std::filesystem::exists(shot + ".tmp-4194305-1"));
  EXPECT_TRUE(std::filesystem::exists(path("other.png.tmp-4194305-1")));
}

TEST_F(Engine_HostRun, HeadlessStopsAtEndAndSkipsFramesWhileStopped) {
  int frames = 0;
  TestApp app([&] {
    Scene* scene = Scene::create();
    scene->addChild(FrameCounter::create(&frames, 4));
    Director::getInstance()->runWithScene(scene);
    return true;
  });
  // --null implies headless. The limit of 100 frames is far above the count of 4, so only the call
  // to end() can account for the run stopping there.
  EXPECT_EQ(runHost(app, {"--null", "--frames", "100"}), 0);
  EXPECT_EQ(frames, 4);

  frames = 0;
  TestApp stopped([&] {
    Scene* scene = Scene::create();
    scene->addChild(FrameCounter::create(&frames, -1));
    Director::getInstance()->runWithScene(scene);
    // Stopped during launch, before the first frame, so the counter never gets an update. The host
    // still uses up its five frames and returns normally instead of waiting for the animation to
    // start again.
    Director::getInstance()->stopAnimation();
    return true;
  });
  EXPECT_EQ(runHost(stopped, {"--null", "--frames", "5"}), 0);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr) << "the session was reset";
}

// A node that, in its third frame, stores a value without flushing and then ends the run its way.
class EndsTheRun : public Node {
 public:
  // The callback is set after init and runs from inside an update, so the run is asked to end in
  // the middle of a frame.
  static EndsTheRun* create(std::function<void()> end) {
    auto* n = createAutoreleased<EndsTheRun>([](EndsTheRun* e) { return e->init(); });
    n->end_ = std::move(end);
    n->scheduleUpdate();
    return n;
  }
  void update(float) override {
    // The equality lets the callback run once only, even if more frames follow before the run
    // really stops.
    if (++frames_ != 3) return;
    // Nothing here flushes, so the value reaches the disk only if the host writes the store on its
    // way out.
    UserDefault::getInstance()->setIntegerForKey("CURRENT_PERSON_INDEX", 2);
    end_();
  }

 private:
  std::function<void()> end_;
  int frames_ = 0;
};

// Each ordinary end of the program leaves the stored value on disk, read back by a new store.
TEST_F(Engine_HostRun, EveryOrdinaryEndPutsTheStoreOnDisk) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  // The pop leaves no scene, which ends the run like end() does. The raised signals reach the
  // handler in this same thread before raise() returns, so the run has to be under way with its
  // handlers installed.
  const Case cases[] = {
      {"director ended", [] { Director::getInstance()->end(); }},
      {"last scene popped", [] { Director::getInstance()->popScene(); }},
      {"SIGINT", [] { std::raise(SIGINT); }},
      {"SIGTERM", [] { std::raise(SIGTERM); }},
  };
  // The struct keyword is needed because sigaction is also the name of the function. A null new
  // action makes the call below only read the current handler.
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so a value stored by an earlier case cannot make a later one pass.
    const std::string data = path(std::string("data-") + c.name);
    std::filesystem::create_directories(data);
    TestApp app([&] {
      Scene* scene = Scene::create();
      scene->addChild(EndsTheRun::create(c.end));
      Director::getInstance()->runWithScene(scene);
      return true;
    });
    EXPECT_EQ(runHost(app, {"--null", "--frames", "1000", "--data-dir", data.c_str()}), 0);
    // The store is opened again on the folder the run used, so the 2 has to come from its file. It
    // is destroyed afterwards so that the next case does not start with this instance.
    FileUtils::getInstance()->setWritablePath(data);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("CURRENT_PERSON_INDEX"), 2);
    UserDefault::destroyInstance();
  }
  // One line for each of the two signal cases; the other two ends log no signal.
  EXPECT_EQ(logCount("host: signal"), 2);
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the run puts the previous handler back";
}

// Each scripted tap goes down in its frame and up in the next, at its view pixel; of two taps
// asked for one frame, the second goes down as the first goes up.
TEST_F(Engine_HostRun, ScriptedTapsArriveInTheirFrames) {
  std::vector<std::string> seen;
  TestApp app([&] {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* touches = EventListenerTouchOneByOne::create();
    // Holds seen by reference, so the copies of note kept in the two handlers append to the same
    // list. The entry carries the director's frame count, which ties each event to its frame.
    auto note = [&seen](const char* what, Touch* t) {
      const Vec2 at = t->getLocationInView();
      seen.push_back(std::string(what) + " " + std::to_string(Director::getInstance()->getTotalFrames()) +
                     " " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
    };
    // Returning true claims the touch; a one-by-one listener is told of the end only for a touch
    // it has claimed.
    touches->onTouchBegan = [note](Touch* t, Event*) {
      note("down", t);
      return true;
    };
    touches->onTouchEnded = [note](Touch* t, Event*) { note("up", t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    return true;
  });
  // The taps are given out of order on purpose, for frames 5, 2 and 5. The tap at 7,8 comes first,
  // and the second tap for frame 5 waits until the first is released in frame 6, so two scripted
  // taps are never down together.
  EXPECT_EQ(
      runHost(app, {"--null", "--frames", "10", "--tap", "30,40@5", "--tap", "7,8@2", "--tap", "1,2@5"}), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 2 7,8", "up 3 7,8", "down 5 30,40", "up 6 30,40",
                                            "down 6 1,2", "up 7 1,2"}));
}

// These are refusals before launch, with exit code 2; failures during or after launch give 1.
TEST_F(Engine_HostRun, UnusableFoldersAreRefusedWithOneLineAndExitCodeTwo) {
  writeFile("assets/placeholders.txt", "host_a.png 40x30\n");
  // Only there to create the folder: it exists but lacks the placeholder list.
  writeFile("empty/.keep", "");
  writeFile("file", "not a folder");
  // Named locals, not temporaries, because the case table keeps their c_str() pointers until the
  // loop is done.
  const std::string assets = path("assets"), empty = path("empty"), file = path("file");
  const std::string missing = path("missing");
  struct Case {
    std::vector<const char*> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--assets", missing.c_str()}, "host: the asset folder " + missing + " does not exist"},
      {{"--assets", file.c_str()}, "host: the asset folder " + file + " is not a folder"},
      {{"--assets", empty.c_str()}, "host: the asset folder " + empty + " holds no placeholders.txt"},
      {{"--assets", assets.c_str(), "--data-dir", file.c_str()},
       "host: the data folder " + file + " is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared for each case, since the whole log is compared with one expected line and a line
    // left from the case before would break that.
    driver().clearLog();
    bool launched = false;
    // Assigns and returns true in one step; the flag shows whether the host got as far as
    // launching.
    TestApp app([&] { return launched = true; });
    std::vector<const char*> args = {"--null"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(runHost(app, args), 2);
    EXPECT_FALSE(launched);
    EXPECT_EQ(driver().logLines(), std::vector<std::string>{c.line});
  }
  // A data folder that does not exist yet is made; a real asset folder is taken.
  const std::string fresh = path("fresh/data");
  TestApp app([] { return true; });
  EXPECT_EQ(runHost(app, {"--null", "--assets", assets.c_str(), "--data-dir", fresh.c_str()}), 0);
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
}

TEST_F(Engine_HostRun, FailuresGiveExitCodeOne) {
  TestApp refuses([] { return false; });
  EXPECT_EQ(runHost(refuses, {"--null"}), 1);
  EXPECT_EQ(logCount("did not finish launching"), 1);

  TestApp fine([] { return true; });
  const std::string shot = path("null.png");
  // The null renderer has no picture to save, so asking it for a screenshot fails the run and must
  // leave no file behind.
  EXPECT_EQ(runHost(fine, {"--null", "--screenshot", shot.c_str()}), 1);
  EXPECT_FALSE(std::filesystem::exists(shot));
  const std::string unwritable = path("no/such/dir/x.png");
  EXPECT_EQ(runHost(fine, {"--headless", "--screenshot", unwritable.c_str()}), 1);
}

// --- The window, on SDL's dummy video driver ---

class Engine_HostWindow : public Engine_HostRun {
 protected:
  // Keeps the old values as strings before overwriting them, because a pointer from getenv may
  // stop being valid once setenv is called. The drivers must be set before a test opens a window.
  void SetUp() override {
    Engine_HostRun::SetUp();
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    video_ = video ? video : "";
    audio_ = audio ? audio : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Undoes SetUp in reverse order, so later tests in the same process see the environment they had
  // before.
  void TearDown() override {
    restore("SDL_VIDEODRIVER", video_);
    restore("SDL_AUDIODRIVER", audio_);
    Engine_HostRun::TearDown();
  }
  // An empty saved value stands for a variable that was not set, so it is removed instead of being
  // set to an empty string.
  static void restore(const char* name, const std::string& value) {
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
  std::string video_, audio_;
};

// Without --headless or --null the run goes through a real SDL window. The 100x100 design on a
// 200x100 frame has a scale of 1 and covers x 50..149, so x 100 is green and x 10 lies in the left
// bar.
TEST_F(Engine_HostWindow, WindowRunKeepsTheLastFrameForTheScreenshot) {
  TestApp app([] {
    Director* d = Director::getInstance();
    d->getOpenGLView()->setDesignResolutionSize(100, 100, ResolutionPolicy::ShowAll);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 180, 0, 255)));
    Director::getInstance()->runWithScene(scene);
    return true;
  });
  const std::string shot = path("window.png");
  ASSERT_EQ(runHost(app, {"--frames", "2", "--size", "200x100", "--screenshot", shot.c_str()}), 0);
  const Image png = loadPng(shot);
  ASSERT_EQ(png.width(), 200);
  EXPECT_EQ(str(png.pixel(100, 50)), str(Color4B(0, 180, 0, 255)));
  EXPECT_EQ(str(png.pixel(10, 50)), str(Color4B(0, 0, 0, 255)));  // show-all letterbox
}

TEST_F(Engine_HostWindow, ClosingTheWindowPutsTheStoreOnDisk) {
  const std::string data = path("data");
  TestApp app([] {
    Scene* scene = Scene::create();
    // No --frames is given below, so the run goes on until the quit event pushed here in the third
    // update is taken from SDL's queue.
    scene->addChild(EndsTheRun::create([] {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }));
    Director::getInstance()->runWithScene(scene);
    return true;
  });
  EXPECT_EQ(runHost(app, {"--data-dir", data.c_str()}), 0);
  FileUtils::getInstance()->setWritablePath(data);
  EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("CURRENT_PERSON_INDEX"), 2);
  UserDefault::destroyInstance();
}

TEST_F(Engine_HostWindow, TheDevicesNoticeShowsInTheTitleFromAnyThread) {
  std::unique_ptr<SdlWindow> window = SdlWindow::open("spa", Size(100, 100), 1);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title(), "spa");
  // Joined at once, so the notice has surely been posted before the title is read; the title then
  // changes only when this thread pumps events.
  std::thread([] { Device::showNotice("rewarded video playing"); }).join();
  EXPECT_EQ(window->title(), "spa") << "shown by the engine thread only";
  window->pumpEvents();
  EXPECT_EQ(window->title(), "spa - rewarded video playing");
  // An empty notice takes the suffix away again and leaves the plain title.
  std::thread([] { Device::showNotice(""); }).join();
  window->pumpEvents();
  EXPECT_EQ(window->title(), "spa");
  // The window is destroyed first, so the notice that follows must not reach for it.
  window.reset();
  Device::showNotice("after the window");  // nobody to show it: only the log
}

struct Seen {
  EventTouch::Code code;
  int id;
  Vec2 at;
};

// Sets up the director, view and window by hand instead of through Host, so that the test decides
// when events are pumped and when a frame runs.
TEST_F(Engine_HostWindow, TouchesArriveOnceInDesignSpaceAndWindowStateReachesTheApp) {
  // Never launched here; its two counters record what the window's state changes tell the
  // application.
  TestApp app([] { return true; });
  std::unique_ptr<SdlWindow> window = SdlWindow::open("test", Size(200, 300), 1);
  ASSERT_TRUE(window);
  Director* d = Director::getInstance();
  // Set before the view is created, so the view has the window's pixel size and the touch
  // positions below can be worked out from 200x300.
  View::setDefaultFrameSize(window->framePixels());
  d->setOpenGLView(View::create("test"));
  d->getOpenGLView()->setDesignResolutionSize(400, 600, ResolutionPolicy::ShowAll);  // 0.5 px a point
  Scene* scene = Scene::create();
  d->runWithScene(scene);
  std::vector<Seen> seen;
  std::vector<KeyCode> keys;
  auto* touches = EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [&](Touch* t, Event*) {
    seen.push_back({EventTouch::Code::Began, t->getID(), t->getLocation()});
    return true;
  };
  touches->onTouchEnded = [&](Touch* t, Event*) {
    seen.push_back({EventTouch::Code::Ended, t->getID(), t->getLocation()});
  };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
  auto* keyboard = EventListenerKeyboard::create();
  keyboard->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back(k); };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, scene);
  // A scene enters in the first frame, so one is run before any input is pushed.
  d->mainLoop(1.0 / 60);

  // SDL copies the event into its queue, so e, m and k can be changed and pushed again below.
  auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  // Finger positions are fractions of the window: 0.5 * 200 = 100 and 0.25 * 300 = 75. At half a
  // pixel a point, x is 100 / 0.5 = 200 and y, counted from the bottom, is 600 - 75 / 0.5 = 450.
  e.tfinger.x = 0.5f, e.tfinger.y = 0.25f;  // view pixels (100, 75): design (200, 450)
  push(e);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = SDL_TOUCH_MOUSEID;  // the same tap as a mouse event: dropped
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100, m.button.y = 75;
  push(m);
  m.button.which = 0;  // a real mouse, second pointer: view (20, 30) -> design (40, 540)
  m.button.x = 20, m.button.y = 30;
  push(m);
  // The finger id is still 77, which ties this release to the first touch. The mouse is released
  // after it, so the ends come in the order of the starts.
  e.type = SDL_FINGERUP;
  push(e);
  m.type = SDL_MOUSEBUTTONUP;
  push(m);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  push(k);
  k.key.repeat = 1;  // repeats are dropped
  push(k);
  ASSERT_TRUE(window->pumpEvents());
  d->mainLoop(1.0 / 60);

  // Two presses and two releases; had the mouse copy of the finger tap got through, there would be
  // more. The engine's ids are small numbers given in order of arrival, so SDL's finger 77 becomes
  // 0 and the mouse 1.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].code, EventTouch::Code::Began);
  EXPECT_EQ(seen[0].id, 0);
  EXPECT_TRUE(seen[0].at.fuzzyEquals(Vec2(200, 450), 0.01f)) << seen[0].at.x << "," << seen[0].at.y;
  EXPECT_EQ(seen[1].code, EventTouch::Code::Began);
  EXPECT_EQ(seen[1].id, 1);
  EXPECT_TRUE(seen[1].at.fuzzyEquals(Vec2(40, 540), 0.01f)) << seen[1].at.x << "," << seen[1].at.y;
  EXPECT_EQ(seen[2].id, 0);
  EXPECT_EQ(seen[3].id, 1);
  // Escape arrives as the Back key, and just once although two key-down events were pushed.
  EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::Back});

  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_MINIMIZED;
  // Each state is pushed twice, and the app must hear of each change once.
  push(w);
  push(w);
  w.window.event = SDL_WINDOWEVENT_RESTORED;
  push(w);
  push(w);
  ASSERT_TRUE(window->pumpEvents());
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // False tells the caller to stop; the pumps before it returned true.
  EXPECT_FALSE(window->pumpEvents());
  // No Host run is there to reset the session. It is done while seen and keys still exist, since
  // the listeners hold references to them.
  Director::reset();
}

// --- Accelerometer keys ---

TEST(Engine_Host, ArrowsTiltAndShakeSpikesAtTheDeviceInterval) {
  AccelerometerSimulator sim;
  std::vector<Acceleration> out;
  sim.setTilt(AccelerometerSimulator::Tilt::Left, true);
  sim.advance(1.0 / 60, false, 0.1, out);
  EXPECT_TRUE(out.empty()) << "nothing while switched off";
  // The samples follow the interval and not the calls: twelve steps of 1/60 s make 0.2 s, which
  // gives two samples at 0.1 s.
  for (int i = 0; i < 12; ++i) sim.advance(1.0 / 60, true, 0.1, out);  // 0.2 s at 0.1 s
  ASSERT_EQ(out.size(), 2u);
  EXPECT_DOUBLE_EQ(out[0].x, -0.5);
  EXPECT_DOUBLE_EQ(out[0].y, 0);
  // The vector keeps a length of one: with x at -0.5, z is -sqrt(1 - 0.25), about -0.866.
  EXPECT_NEAR(out[0].z, -std::sqrt(0.75), 1e-9);
  EXPECT_GT(out[1].timestamp, out[0].timestamp);

  out.clear();
  // Left is released so that any x reading from here on comes from the shake alone, while Up shows
  // in y.
  sim.setTilt(AccelerometerSimulator::Tilt::Left, false);
  sim.setTilt(AccelerometerSimulator::Tilt::Up, true);
  sim.shake();
  // The interval now equals the step, so each call gives one sample, 30 in half a second.
  for (int i = 0; i < 30; ++i) sim.advance(1.0 / 60, true, 1.0 / 60, out);
  ASSERT_EQ(out.size(), 30u);
  // Well beyond the 0.5 that a tilt gives, so a shake can be told from a held arrow.
  EXPECT_GT(std::fabs(out[0].x), 2.0);
  EXPECT_LT(out[0].x * out[1].x, 0) << "a shake alternates";
  EXPECT_DOUBLE_EQ(out.back().x, 0) << "the spike is short";
  EXPECT_DOUBLE_EQ(out.back().y, 0.5);
}

}  // namespace
