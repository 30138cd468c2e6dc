// The game's frames as it runs them (Release, the headless software renderer at 640x960, content
// scale 0.5): client 1's whole route from an empty store, played by the test support's players
// (each level's intro, its treatment to the result, each stop's real game won, on to client 2's
// welcome), then the five catalogue games (Fishing, FindDiff, CardMemory, Sorting, Whack) from
// the title's mini-games button, each played by a small finger until its game-over pop-up.
//
// Every frame is timed whole (update and draw, fast paths on), back to back as the game's loop runs
// them. The reference comes from a round of its own that plays the same frames (the play is
// seeded) and, after each, outside its time, draws the same scene again with the renderer's fast
// paths off: the reference beside the timed frame from the same moment of play. Drawn between the
// timed frames instead (--reference-beside), its 5-15 ms of other pixels leave the caches cold for
// the next frame, which then costs more than the game's own loop makes it cost. Frames are sorted
// by the scene they show (the game's classes on the running scene), and each is one of:
// - a build: the running scene changed, or 25 or more nodes were made in it (a dialog);
// - a store write: the key-value store's file was replaced in it (counted at its rename);
// - steady: every other frame.
// For each scene: the steady frames' count, typical (median), 99th percentile and busiest; its
// draw with fast paths on and off. Then every build and every store write, in order, and the
// pictures first drawn in steady frames (a picture first shown mid-scene, or changed). With
// --rounds N the whole play runs N times, interleaved with the null-renderer rounds; every figure
// printed is the median over the rounds (the machine may be shared: say so beside the figures).
//
// Also, each in a child process of its own so that peaks do not mix: peak memory (VmHWM) through
// the route with fast paths on, with them off, and on the null renderer, and the resident size
// after the title. The null renderer rounds give the route's speed as a multiple of real time.
//
// --profile times each draw call of every scene's busiest steady frame and costliest build (fast
// paths on) and prints the costliest ones: the picture, the SDL call taken, its opacity and pixel
// size.
// --no-reference leaves the reference round out (a quick look at the fast paths alone; its
// reference columns are then zero). --reference-beside draws the reference after each timed frame
// instead of in a round of its own.
// --compare N reads every Nth frame of the reference round back both ways and counts pixels
// differing by more than 3 in a channel (the renderer's tests' tolerance for colours).
//
//   route_bench [--rounds N] [--profile] [--no-reference] [--reference-beside] [--compare N]
//               [--no-games] [--no-memory] [--no-null] [--memory-only] [--null-only]
#include <cxxabi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "backends/sdl/SdlRenderer.h"
#include "engine/base/Counters.h"
#include "engine/host/Application.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueFileSystem.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/TestDriver.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/ZOL_HallScene.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "flow/ZOL_StartScene.h"
#include "flow/ZOL_WelcomePlepleTalk.h"
#include "game/support/ArmPlayer.h"
#include "game/support/BackPlayer.h"
#include "game/support/FacePlayer.h"
#include "game/support/FootPlayer.h"
#include "game/support/HandPlayer.h"
#include "game/support/LegPlayer.h"
#include "game/support/RoadGamePlayer.h"
#include "minigames/birdfly/MiniGameBirdFlyScene.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/cardmemory/MiniGameCardItem.h"
#include "minigames/cardmemory/MiniGameCardMemoryLayer.h"
#include "minigames/finddiff/MiniGameFindDiffScene.h"
#include "minigames/finddiff/Picture.h"
#include "minigames/fishing/MiniGameFishingScene.h"
#include "minigames/jump/MiniGameJumpScene.h"
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/shell/MiniGameReminder.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "minigames/sorting/MiniGameSortingScene.h"
#include "minigames/sorting/SortActor.h"
#include "minigames/whack/MiniGameWhackBooLayer.h"
#include "minigames/whack/MiniGameWhackItem.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"
#include "treatments/frame/TreatmentScene.h"

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// --- What a frame costs, per draw call when asked ---

struct DrawRecord {
  std::string picture;  // texture key, or "(fill)"
  const char* path;
  double ms;
  int alpha;
  int blend;
  float pixelW, pixelH;  // the quad's axes in output pixels
};

// A texture's first draw (of its current pixels). A deferred texture's pixels were made ahead by
// a worker, or made or waited for in that draw (late).
enum class Pixels { Loaded, Ahead, Late };
struct FirstDraw {
  std::string picture;
  Pixels pixels;
  double ms;
  int w, h;
};

const char* pathTaken(const engine::SdlRenderer::PathCounts& a, const engine::SdlRenderer::PathCounts& b) {
  if (b.turned != a.turned) return "turned";
  if (b.direct != a.direct) return b.fills != a.fills ? "fill dir" : "direct";
  if (b.doubledCopies != a.doubledCopies) return "doubled";
  if (b.copies != a.copies) return "copy";
  if (b.copiesEx != a.copiesEx) return "copy ex";
  if (b.rotatedCopies != a.rotatedCopies) return "rotated";
  if (b.geometry != a.geometry) return "geometry";
  if (b.fills != a.fills) return "fill";
  return "none";
}

// Forwards to the SDL renderer, timing each frame's drawing and, while profiling, each quad.
class ProbeRenderer : public engine::Renderer {
 public:
  explicit ProbeRenderer(engine::SdlRenderer* inner) : inner_(inner) {}
  int outputWidth() const override { return inner_->outputWidth(); }
  int outputHeight() const override { return inner_->outputHeight(); }
  void beginFrame(engine::Color4B clear) override {
    t0_ = Clock::now();
    uploads_ = 0;
    draws_.clear();
    firsts_.clear();
    inner_->beginFrame(clear);
  }
  void endFrame() override {
    inner_->endFrame();
    drawMs_ = msSince(t0_);
  }
  void setViewTransform(const engine::AffineTransform& m) override { inner_->setViewTransform(m); }
  engine::AffineTransform viewTransform() const override { return inner_->viewTransform(); }
  void drawQuad(const engine::Quad& quad) override {
    const bool first = firstDraw(quad.texture);
    if (!profile_ && !first) {
      inner_->drawQuad(quad);
      return;
    }
    const engine::SdlRenderer::PathCounts before = inner_->pathCounts();
    const auto t = Clock::now();
    inner_->drawQuad(quad);
    const double ms = msSince(t);
    if (first) noteFirst(quad.texture, ms);
    if (!profile_) return;
    const engine::AffineTransform m = inner_->viewTransform() * quad.transform;
    const Vec2 u = m.applyVector(Vec2(quad.size.width, 0)), v = m.applyVector(Vec2(0, quad.size.height));
    draws_.push_back({quad.texture ? quad.texture->getKey() : std::string("(fill)"),
                      pathTaken(before, inner_->pathCounts()), ms, quad.color.a, int(quad.blend), u.length(),
                      v.length()});
  }
  void drawTriangles(const engine::Triangles& triangles) override {
    const bool first = firstDraw(triangles.texture);
    if (!profile_ && !first) {
      inner_->drawTriangles(triangles);
      return;
    }
    const auto t = Clock::now();
    inner_->drawTriangles(triangles);
    const double ms = msSince(t);
    if (first) noteFirst(triangles.texture, ms);
    if (!profile_) return;
    draws_.push_back({triangles.texture ? triangles.texture->getKey() : std::string("(fill)"), "triangles",
                      ms, 255, int(triangles.blend), 0, 0});
  }
  void pushClip(const engine::Rect& r) override { inner_->pushClip(r); }
  void popClip() override { inner_->popClip(); }
  std::unique_ptr<engine::RenderTarget> createTarget(int w, int h) override {
    return inner_->createTarget(w, h);
  }
  bool bindTarget(engine::RenderTarget* t, engine::Color4B c) override { return inner_->bindTarget(t, c); }
  bool readTarget(engine::RenderTarget* t, engine::Image& out) override { return inner_->readTarget(t, out); }
  bool readFrame(engine::Image& out) override { return inner_->readFrame(out); }
  long drawCalls() const override { return inner_->drawCalls(); }
  long textureSwitches() const override { return inner_->textureSwitches(); }

  engine::SdlRenderer* inner() const { return inner_; }
  double drawMs() const { return drawMs_; }
  int uploads() const { return uploads_; }
  void setProfile(bool on) { profile_ = on; }
  const std::vector<DrawRecord>& draws() const { return draws_; }
  const std::vector<FirstDraw>& firsts() const { return firsts_; }

 private:
  // Drawn for the first time since its pixels were made or changed (the texture has no handle yet).
  bool firstDraw(const engine::Texture2D* texture) {
    if (texture == nullptr || texture->getHandle() != nullptr) return false;
    ++uploads_;
    firstPixels_ = texture->hasPixels()    ? Pixels::Loaded
                   : texture->pixelsMade() ? Pixels::Ahead
                                           : Pixels::Late;
    return true;
  }
  void noteFirst(const engine::Texture2D* texture, double ms) {
    if (texture->getHandle() == nullptr) return;  // not drawn after all (hidden, clipped away)
    firsts_.push_back(
        {texture->getKey(), firstPixels_, ms, texture->getPixelsWide(), texture->getPixelsHigh()});
  }

  engine::SdlRenderer* inner_;
  Clock::time_point t0_;
  double drawMs_ = 0;
  int uploads_ = 0;
  Pixels firstPixels_ = Pixels::Loaded;
  bool profile_ = false;
  std::vector<DrawRecord> draws_;
  std::vector<FirstDraw> firsts_;
};

// Counts the store's completed writes (its renames onto the file), forwarding to POSIX.
class CountingFileSystem : public engine::KeyValueFileSystem {
 public:
  int openForWrite(const std::string& p) override { return fs().openForWrite(p); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return fs().write(fd, d, n); }
  bool sync(int fd) override { return fs().sync(fd); }
  bool close(int fd) override { return fs().close(fd); }
  bool rename(const std::string& from, const std::string& to) override {
    const bool ok = fs().rename(from, to);
    if (ok) renames.fetch_add(1);
    return ok;
  }
  bool syncDirectory(const std::string& d) override { return fs().syncDirectory(d); }
  bool remove(const std::string& p) override { return fs().remove(p); }
  int openForRead(const std::string& p) override { return fs().openForRead(p); }
  ssize_t read(int fd, void* d, std::size_t n) override { return fs().read(fd, d, n); }
  std::atomic<long> renames{0};

 private:
  static engine::KeyValueFileSystem& fs() { return engine::posixFileSystem(); }
};

CountingFileSystem gStoreFs;

// --- Which scene a frame shows ---

std::string demangled(const std::type_info& t) {
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : t.name();
  std::free(name);
  return out;
}

bool engineClass(const std::string& name) { return name.rfind("engine::", 0) == 0; }

// The game's classes on the running scene (the scene's own, then its children's, each once);
// the shell's frame layers that every mini-game has are left out.
std::string sceneName() {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (scene == nullptr) return "(none)";
  std::vector<std::string> names;
  auto add = [&names](const Node* n) {
    std::string name = demangled(typeid(*n));
    if (engineClass(name) || name == "MiniGameBgLayer" || name == "MiniGameCommomBgLayer") return;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  const std::string own = demangled(typeid(*scene));
  if (own != "engine::Scene") names.push_back(own);
  for (const Node* child : scene->getChildren())
    if (child->isVisible()) add(child);
  if (Node* top = director->getNotificationNode())
    for (const Node* child : top->getChildren())
      if (child->isVisible()) add(child);
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "+") + n;
  return out.empty() ? own : out;
}

// --- The record of one play ---

enum Kind { kSteady, kBuild, kStore };

struct FrameRecord {
  int scene;  // index into Play::scenes
  Kind kind;
  double ms;       // the whole frame, fast paths on
  double drawMs;   // its drawing
  double refMs;    // the same scene drawn with fast paths off
  int uploads;     // textures first drawn in it
  long nodesMade;  // live nodes it added
  bool stored;     // it also wrote the store (a build may)
};

struct SceneProfile {
  double ms = -1;
  std::vector<DrawRecord> draws;
};

struct SteadyFirst {
  int scene;
  double frameMs;
  FirstDraw draw;
};

struct Play {
  std::vector<std::string> scenes;
  std::map<std::string, int> sceneIndex;
  std::vector<FrameRecord> frames;
  std::map<int, SceneProfile> busiest;  // by scene, while profiling
  std::map<int, SceneProfile> costliestBuild;
  std::vector<SteadyFirst> steadyFirsts;  // pictures first drawn in steady frames
  long compared = 0, differing = 0;       // frames read back both ways, those with a pixel beyond 3
  long worstPixels = 0;                   // the most such pixels in one frame
  std::string worstAt;
  double wallSeconds = 0;
  bool ok = true;
  std::string failure;

  int indexOf(const std::string& name) {
    auto it = sceneIndex.find(name);
    if (it != sceneIndex.end()) return it->second;
    scenes.push_back(name);
    return sceneIndex[name] = int(scenes.size()) - 1;
  }
};

struct Options {
  int rounds = 3;
  bool profile = false;
  bool reference = true;
  bool beside = false;  // the reference drawn in the timed frames, not in a round of its own
  int compare = 0;
  bool games = true;
  bool memory = true;
  bool null = true;
  bool timed = true;  // the timed plays (off: --memory-only)
};

long pixelsBeyond(const engine::Image& a, const engine::Image& b, int tolerance) {
  if (a.width() != b.width() || a.height() != b.height()) return long(a.width()) * a.height();
  const std::vector<std::uint8_t>& p = a.pixels();
  const std::vector<std::uint8_t>& q = b.pixels();
  long n = 0;
  for (std::size_t i = 0; i < p.size(); i += 4) {
    bool off = false;
    for (int c = 0; c < 4; ++c) off = off || std::abs(int(p[i + c]) - int(q[i + c])) > tolerance;
    n += off;
  }
  return n;
}

// Watches every frame of one driver: classifies it, draws the reference beside it.
class Recorder {
 public:
  Recorder(TestDriver& driver, Play& play, const Options& options, bool draw)
      : driver_(driver), play_(play), options_(options), draw_(draw) {
    engine::Director* director = engine::Director::getInstance();
    wrap();
    // Each session's driver puts the POSIX steps back at its end; this play's store counts again.
    engine::UserDefault::setFileSystem(&gStoreFs);
    lastScene_ = director->getRunningScene();
    lastNodes_ = engine::counters().liveNodes;
    lastRenames_ = gStoreFs.renames.load();
    driver_.setFrameObserver([this](double seconds) { observe(seconds); });
  }
  ~Recorder() {
    driver_.setFrameObserver(nullptr);
    if (probe_ && engine::Director::getInstance()->getRenderer() == probe_.get())
      engine::Director::getInstance()->setRenderer(probe_->inner());
  }

 private:
  // The probe goes between the director and its renderer, again whenever the driver sets its own
  // (its launch does), from the next frame on.
  void wrap() {
    engine::Director* director = engine::Director::getInstance();
    if (!draw_ || (probe_ && director->getRenderer() == probe_.get())) return;
    auto* sdl = dynamic_cast<engine::SdlRenderer*>(director->getRenderer());
    if (sdl == nullptr) return;
    probe_ = std::make_unique<ProbeRenderer>(sdl);
    probe_->setProfile(options_.profile);
    director->setRenderer(probe_.get());
  }

  void observe(double seconds) {
    engine::Director* director = engine::Director::getInstance();
    FrameRecord r{};
    r.ms = seconds * 1e3;
    if (!draw_) {  // the null renderer's rounds count time alone, so that the observer costs little
      play_.frames.push_back(r);
      return;
    }
    const bool probed = probe_ && director->getRenderer() == probe_.get();
    const long nodes = engine::counters().liveNodes;
    r.nodesMade = nodes - lastNodes_;
    const long renames = gStoreFs.renames.load();
    const bool stored = renames != lastRenames_;
    const bool changed = director->getRunningScene() != lastScene_;
    r.kind = changed || r.nodesMade >= 25 ? kBuild : stored ? kStore : kSteady;
    r.stored = stored;
    r.scene = play_.indexOf(sceneName());
    if (probed) {
      r.drawMs = probe_->drawMs();
      r.uploads = probe_->uploads();
      if (r.kind == kSteady)
        for (const FirstDraw& d : probe_->firsts()) play_.steadyFirsts.push_back({r.scene, r.ms, d});
      if (options_.profile && r.kind != kStore) {
        SceneProfile& best = (r.kind == kSteady ? play_.busiest : play_.costliestBuild)[r.scene];
        if (r.ms > best.ms) {
          best.ms = r.ms;
          best.draws = probe_->draws();
        }
      }
      const bool compare = options_.compare > 0 && ++frameCount_ % options_.compare == 0;
      engine::Image fast, ref;
      if (compare) probe_->readFrame(fast);
      if (options_.reference || compare) {
        probe_->setProfile(false);
        probe_->inner()->setFastPaths(false);
        director->drawScene();
        r.refMs = probe_->drawMs();
        probe_->inner()->setFastPaths(true);
        probe_->setProfile(options_.profile);
      }
      if (compare && probe_->readFrame(ref)) {
        ++play_.compared;
        const long off = pixelsBeyond(fast, ref, 3);
        if (off > 0) ++play_.differing;
        if (off > play_.worstPixels) {
          play_.worstPixels = off;
          play_.worstAt =
              play_.scenes[std::size_t(r.scene)] + " frame " + std::to_string(play_.frames.size());
          if (std::getenv("ROUTE_BENCH_DUMP")) {
            std::string base = std::getenv("ROUTE_BENCH_DUMP");
            fast.savePNG(base + "-fast.png");
            ref.savePNG(base + "-ref.png");
          }
        }
      }
    }
    play_.frames.push_back(r);
    wrap();
    lastScene_ = director->getRunningScene();
    lastNodes_ = engine::counters().liveNodes;
    lastRenames_ = gStoreFs.renames.load();
  }

  TestDriver& driver_;
  Play& play_;
  const Options& options_;
  bool draw_;
  std::unique_ptr<ProbeRenderer> probe_;
  engine::Scene* lastScene_ = nullptr;
  long lastNodes_ = 0;
  long lastRenames_ = 0;
  long frameCount_ = 0;
};

// --- The players ---

class Route {
 public:
  explicit Route(TestDriver& driver) : driver_(driver) {}

  template <class T>
  T* waitFor(double seconds) {
    for (int frame = 0; frame < int(seconds * 60); ++frame) {
      if (T* found = driver_.findByClass<T>()) return found;
      driver_.step();
    }
    return driver_.findByClass<T>();
  }
  bool press(const char* picture) {
    Node* button = driver_.findByPicture(MiniGameUtil::getUICommonPath(picture));
    if (button == nullptr) return false;
    driver_.tap(button);
    return true;
  }
  bool fail(const std::string& what) {
    failure_ = what;
    return false;
  }
  const std::string& failure() const { return failure_; }

  bool launch() {
    if (!driver_.launch(*engine::Application::getInstance())) return fail("launch");
    ZOL_StartScene* title = waitFor<ZOL_StartScene>(1);
    if (title == nullptr) return fail("no title");
    driver_.stepSeconds(1);
    title_ = title;
    return true;
  }

  // As E2E_WholeRoute plays it: from the title to client 2's welcome.
  bool playRoute() {
    driver_.tap(title_->getStartItem());
    if (waitFor<ZOL_SelectPersonScene>(1) == nullptr) return fail("no client choice");
    driver_.tap(driver_.findByTag(ZOL_SelectPersonScene::kClientTagBase + 1));
    if (waitFor<ZOL_HallScene>(1) == nullptr) return fail("no hall");
    driver_.stepSeconds(1);
    driver_.tap(Vec2(320, 480));  // the welcome talk
    for (int level = 1; level <= 6; ++level) {
      ZOL_SelectLevelTipLayer* intro = waitFor<ZOL_SelectLevelTipLayer>(4);
      if (intro == nullptr || intro->getLevel() != level)
        return fail("no intro of level " + std::to_string(level));
      driver_.tap(intro->getStartButton());
      if (level == 1) {
        if (waitFor<ZOL_SelectDoneOrNot>(2) == nullptr) return fail("no leg close-up");
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        driver_.tap(Vec2(win.width * 0.5f, win.height * 0.3f));
      }
      if (!playTreatment(level)) return fail("treatment " + std::to_string(level));
      ZOL_DisplayScene* result = waitFor<ZOL_DisplayScene>(2);
      if (result == nullptr) return fail("no result of level " + std::to_string(level));
      driver_.stepSeconds(2);
      driver_.tap(result->getDoneButton());
      if (waitFor<ZOL_HallScene>(2) == nullptr) return fail("no hall after level " + std::to_string(level));
      if (level >= 2 && level <= 5 && !playStop(level - 1)) return false;
    }
    for (int frame = 0; frame < 60 * 8; ++frame) {
      driver_.step();
      if (GameSharedService::getGameInstance()->getPeopleIndex() == 2 &&
          driver_.findByClass<ZOL_WelcomePlepleTalk>() != nullptr)
        return true;
    }
    return fail("no welcome of client 2");
  }

  // The five games the road does not play, each from the title's catalogue in practice.
  bool playCatalogue() {
    if (driver_.findByClass<ZOL_StartScene>() == nullptr) return fail("catalogue: not on the title");
    Node* button = driver_.findByPicture("common/pt_play4.png");
    if (button == nullptr) return fail("no mini-games button");
    driver_.tap(button);
    if (waitFor<MiniGameMainPage>(1) == nullptr) return fail("no catalogue");
    driver_.step();
    for (int id : {5, 6, 7, 8, 9})
      if (!playPractice(id)) return false;
    return true;
  }

 private:
  bool playTreatment(int level) {
    if (waitFor<TreatmentScene>(2) == nullptr) return false;
    switch (level) {
      case 1:
        return LegPlayer(driver_).playToResult();
      case 2:
        return BackPlayer(driver_).playToResult();
      case 3:
        return FacePlayer(driver_).playToResult();
      case 4:
        return FootPlayer(driver_).playToResult();
      case 5:
        return HandPlayer(driver_).playToResult();
      default:
        return ArmPlayer(driver_).playToResult();
    }
  }

  template <class Game, class PlayFn>
  bool playStopIn(int stop, PlayFn play) {
    const std::string at = "stop " + std::to_string(stop);
    if (waitFor<ZOL_MiniGameTipLayer>(6) == nullptr) return fail(at + ": no tip");
    driver_.stepSeconds(0.5);
    Node* start = driver_.findByPicture("ui_tcba_1.png");
    if (start == nullptr) return fail(at + ": no start");
    driver_.tap(start);
    if (waitFor<MiniGameReminder>(2) == nullptr) return fail(at + ": no rules");
    if (!press("start.png") || waitFor<Game>(2) == nullptr) return fail(at + ": no game");
    RoadGamePlayer player(driver_);
    if (!play(player, targetScore)) return fail(at + ": not played");
    driver_.stepSeconds(0.4);
    press("ok1.png");
    MiniGameResultLayer* result = waitFor<MiniGameResultLayer>(1);
    if (result == nullptr || !result->isPassed()) return fail(at + ": not passed");
    press("done1.png");
    if (waitFor<ZOL_WelcomePlepleTalk>(1) == nullptr) return fail(at + ": no key talk");
    driver_.stepSeconds(1);
    driver_.tap(Vec2(320, 480));
    return true;
  }

  bool playStop(int stop) {
    switch (stop) {
      case 1:
        return playStopIn<MiniGameJumpLadderScene>(
            1, [](RoadGamePlayer& p, int t) { return p.playJumpLadder(t); });
      case 2:
        return playStopIn<MiniGameJumpScene>(2, [](RoadGamePlayer& p, int t) { return p.playJump(t); });
      case 3:
        return playStopIn<MiniGameBirdFlyScene>(3, [](RoadGamePlayer& p, int t) { return p.playBirdFly(t); });
      default:
        return playStopIn<MiniGameBreakOutScene>(4,
                                                 [](RoadGamePlayer& p, int t) { return p.playBreakOut(t); });
    }
  }

  // One practice game from the catalogue's cell to the catalogue again.
  bool playPractice(int id) {
    const std::string at = "game " + std::to_string(id);
    Node* cell = driver_.find([id](const Node* n) {
      return n->getTag() == id && dynamic_cast<const engine::MenuItem*>(n) != nullptr;
    });
    if (cell == nullptr) return fail(at + ": no cell");
    driver_.tap(cell);
    if (waitFor<MiniGameReminder>(1) == nullptr) return fail(at + ": no rules");
    if (!press("start.png")) return fail(at + ": no start");
    bool over = false;
    switch (id) {
      case 5:
        over = playGame<MiniGameFishingScene>([this](MiniGameFishingScene* g, int frame) {
          if (frame % 40 == 0 && g->hookState <= 1)
            driver_.tap(Vec2(320, 300));
          else
            driver_.step();
        });
        break;
      case 6:
        over = playGame<MiniGameFindDiffScene>([this](MiniGameFindDiffScene*, int frame) {
          Picture* odd = frame % 90 == 0 ? oddCell() : nullptr;
          if (odd != nullptr)
            driver_.tap(TestDriver::worldCenter(odd->picture));
          else
            driver_.step();
        });
        break;
      case 7:
        over = playGame<MiniGameCardMemoryLayer>([this](MiniGameCardMemoryLayer*, int frame) {
          std::vector<MiniGameCardItem*> cards = driver_.findAllByClass<MiniGameCardItem>();
          if (frame % 45 == 0 && !cards.empty())
            driver_.tap(TestDriver::worldCenter(cards[std::size_t(frame / 45) % cards.size()]));
          else
            driver_.step();
        });
        break;
      case 8:
        over = playGame<MiniGameSortingScene>([this](MiniGameSortingScene*, int frame) {
          if (frame % 40 == 0)
            sortFront();
          else
            driver_.step();
        });
        break;
      default:
        over = playGame<MiniGameWhackBooLayer>([this](MiniGameWhackBooLayer* g, int frame) {
          MiniGameWhackItem* up = nullptr;
          if (frame % 20 == 0)
            for (MiniGameWhackItem* item : g->getItems())
              if (item->isVisible() && item->getState() == MiniGameWhackItem::kUp) up = item;
          if (up != nullptr)
            driver_.tap(TestDriver::worldCenter(up));
          else
            driver_.step();
        });
        break;
    }
    if (!over) return fail(at + ": did not end");
    driver_.stepSeconds(0.4);
    if (!press("ok1.png")) return fail(at + ": no OK");
    if (waitFor<MiniGameResult>(1) == nullptr) return fail(at + ": no result");
    driver_.stepSeconds(1);
    if (!press("done1.png")) return fail(at + ": no done");
    driver_.step(2);
    if (driver_.findByClass<MiniGameMainPage>() == nullptr) return fail(at + ": not back in the catalogue");
    return true;
  }

  template <class Game>
  static int stateOf(Game* g) {
    if constexpr (std::is_same_v<Game, MiniGameWhackBooLayer>)
      return g->getGameState();
    else
      return g->playState();
  }

  // Until the game's play is over (its state positive), at most three minutes of play.
  template <class Game, class Act>
  bool playGame(Act act) {
    Game* game = waitFor<Game>(2);
    if (game == nullptr) return false;
    for (int frame = 0; frame < 60 * 12 && stateOf(game) != 0; ++frame) driver_.step();
    for (int frame = 0; frame < 60 * 180; ++frame) {
      if (stateOf(game) > 0) return true;
      act(game, frame);
    }
    return false;
  }

  Picture* oddCell() {
    std::map<std::string, int> seen;
    std::vector<Picture*> grid;
    for (Picture* cell : driver_.findAllByClass<Picture>())
      if (cell->isVisible()) grid.push_back(cell);
    for (Picture* cell : grid) ++seen[TestDriver::pictureOf(cell->picture)];
    for (Picture* cell : grid)
      if (seen[TestDriver::pictureOf(cell->picture)] == 1) return cell;
    return nullptr;
  }

  void sortFront() {
    std::vector<SortActor*> items = driver_.findAllByClass<SortActor>();
    if (items.empty()) {
      driver_.step();
      return;
    }
    SortActor* item = *std::min_element(items.begin(), items.end(), [](SortActor* a, SortActor* b) {
      return TestDriver::worldCenter(a->picture).y < TestDriver::worldCenter(b->picture).y;
    });
    Node* box = nullptr;
    for (Node* b : driver_.findAllByPicture("MiniGames/Sorting/xiangzi.png")) {
      if (!b->isVisible() || b->getChildren().empty()) continue;
      if (TestDriver::pictureOf(b->getChildren().front()) == TestDriver::pictureOf(item->picture)) box = b;
    }
    const Vec2 from = TestDriver::worldCenter(item->picture);
    const float toward = box != nullptr && TestDriver::worldCenter(box).x < from.x ? -100.f : 100.f;
    driver_.touchDown(from);
    driver_.touchMove(from + Vec2(toward, 0));
    driver_.touchUp(from + Vec2(toward, 0));
  }

  TestDriver& driver_;
  ZOL_StartScene* title_ = nullptr;
  std::string failure_;
};

engine::test::DriverOptions driverOptions(bool draw) {
  engine::test::DriverOptions o;
  o.draw = draw;
  return o;
}

// One whole play: the route, then (on a fresh session) the catalogue games.
void playOnce(Play& play, const Options& options, bool draw, bool games) {
  const auto t0 = Clock::now();
  {
    TestDriver driver(driverOptions(draw));
    GameApplication game;
    Route route(driver);
    Recorder recorder(driver, play, options, draw);
    if (!route.launch() || !route.playRoute()) {
      play.ok = false;
      play.failure = "route: " + route.failure();
    }
  }
  if (games && play.ok) {
    TestDriver driver(driverOptions(draw));
    GameApplication game;
    Route route(driver);
    Recorder recorder(driver, play, options, draw);
    if (!route.launch() || !route.playCatalogue()) {
      play.ok = false;
      play.failure = "catalogue: " + route.failure();
    }
  }
  play.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
}

// --- Figures ---

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0))];
}
double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

struct SceneFigures {
  double frames = 0;
  double typical = 0, p99 = 0, busiest = 0;
  double drawTypical = 0, drawBusiest = 0, refTypical = 0, refBusiest = 0;
  double refFrameBusiest = 0;  // the busiest frame with its drawing replaced by the reference's
};

std::map<std::string, SceneFigures> figuresOf(const Play& play) {
  std::map<std::string, std::vector<double>> ms, draw, ref, refFrame;
  for (const FrameRecord& f : play.frames) {
    if (f.kind != kSteady) continue;
    const std::string& name = play.scenes[std::size_t(f.scene)];
    ms[name].push_back(f.ms);
    draw[name].push_back(f.drawMs);
    ref[name].push_back(f.refMs);
    refFrame[name].push_back(f.ms - f.drawMs + f.refMs);
  }
  std::map<std::string, SceneFigures> out;
  for (auto& [name, v] : ms) {
    SceneFigures& s = out[name];
    s.frames = double(v.size());
    s.typical = median(v);
    s.p99 = percentile(v, 0.99);
    s.busiest = maxOf(v);
    s.drawTypical = median(draw[name]);
    s.drawBusiest = maxOf(draw[name]);
    s.refTypical = median(ref[name]);
    s.refBusiest = maxOf(ref[name]);
    s.refFrameBusiest = maxOf(refFrame[name]);
  }
  return out;
}

std::string load() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

// In a child process: the route once, the resident size after the title and the peak through it.
struct MemoryFigures {
  long titleKb = -1, peakKb = -1;
  bool ok = false;
};

MemoryFigures memoryOf(int mode) {  // 0 fast paths on, 1 off, 2 the null renderer
  int fds[2];
  MemoryFigures m;
  if (pipe(fds) != 0) return m;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    // A fresh image of the program, so that the parent's pages do not count in the peak.
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]), which = std::to_string(mode);
    execl("/proc/self/exe", "route_bench", "--memory-child", which.c_str(), fd.c_str(),
          static_cast<char*>(nullptr));
    _exit(1);
  }
  close(fds[1]);
  if (child > 0) {
    if (read(fds[0], &m, sizeof m) != ssize_t(sizeof m)) m = MemoryFigures();
    waitpid(child, nullptr, 0);
  }
  close(fds[0]);
  return m;
}

// The child's side: the route once, its figures written to `fd`.
int memoryChild(int mode, int fd) {
  {
    MemoryFigures got;
    {
      TestDriver driver(driverOptions(mode != 2));
      GameApplication game;
      Route route(driver);
      if (mode == 1)
        if (auto* sdl = dynamic_cast<engine::SdlRenderer*>(engine::Director::getInstance()->getRenderer()))
          sdl->setFastPaths(false);
      if (route.launch()) {
        got.titleKb = statusKb("VmRSS:");
        got.ok = route.playRoute();
      }
      got.peakKb = statusKb("VmHWM:");
    }
    if (write(fd, &got, sizeof got) != ssize_t(sizeof got)) return 1;
  }
  return 0;
}

// The pictures first drawn in steady frames, by scene: how many, how many of them waited for
// their pixels (late), what those draws cost together, and the costliest.
void printSteadyFirsts(const Play& play) {
  std::printf(
      "\nPictures first drawn in steady frames, by scene: count (pixels late), their draws' ms summed; the"
      " costliest (ms, pixels made ahead / late / loaded, size):\n");
  std::map<int, std::vector<const SteadyFirst*>> byScene;
  for (const SteadyFirst& f : play.steadyFirsts) byScene[f.scene].push_back(&f);
  if (byScene.empty()) std::printf("  none\n");
  for (auto& [scene, list] : byScene) {
    double sum = 0;
    int late = 0;
    for (const SteadyFirst* f : list) sum += f->draw.ms, late += f->draw.pixels == Pixels::Late;
    std::printf("  %-60s %3zu (%2d late) %6.2f ms\n", play.scenes[std::size_t(scene)].c_str(), list.size(),
                late, sum);
    std::sort(list.begin(), list.end(),
              [](const SteadyFirst* a, const SteadyFirst* b) { return a->draw.ms > b->draw.ms; });
    for (std::size_t i = 0; i < list.size() && i < 3; ++i) {
      const FirstDraw& d = list[i]->draw;
      std::printf("    %6.3f ms  %-6s %4dx%-4d %s (frame %.2f ms)\n", d.ms,
                  d.pixels == Pixels::Late    ? "late"
                  : d.pixels == Pixels::Ahead ? "ahead"
                                              : "loaded",
                  d.w, d.h, d.picture.c_str(), list[i]->frameMs);
    }
  }
}

void printProfile(const Play& play, bool builds) {
  std::printf("\nPer-draw timing of each scene's %s (fast paths on; the costliest calls):\n",
              builds ? "costliest build" : "busiest steady frame");
  for (const auto& [scene, prof] : builds ? play.costliestBuild : play.busiest) {
    double total = 0;
    for (const DrawRecord& d : prof.draws) total += d.ms;
    std::printf("%s: frame %.2f ms, %zu draws %.2f ms\n", play.scenes[std::size_t(scene)].c_str(), prof.ms,
                prof.draws.size(), total);
    std::map<std::string, std::pair<int, double>> byPath;
    for (const DrawRecord& d : prof.draws) {
      auto& [count, ms] = byPath[d.path];
      ++count, ms += d.ms;
    }
    std::printf("   by call:");
    for (const auto& [path, sum] : byPath)
      std::printf("  %s %d %.2f ms", path.c_str(), sum.first, sum.second);
    std::printf("\n");
    std::vector<DrawRecord> top = prof.draws;
    std::sort(top.begin(), top.end(), [](const DrawRecord& a, const DrawRecord& b) { return a.ms > b.ms; });
    for (std::size_t i = 0; i < top.size() && i < 5 && top[i].ms >= 0.05; ++i)
      std::printf("    %6.3f ms  %-8s a=%3d blend=%d %5.0fx%-5.0f %s\n", top[i].ms, top[i].path, top[i].alpha,
                  top[i].blend, top[i].pixelW, top[i].pixelH, top[i].picture.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (argc == 4 && std::string(argv[1]) == "--memory-child") {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return memoryChild(std::atoi(argv[2]), std::atoi(argv[3]));
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc)
      options.rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--profile")
      options.profile = true;
    else if (a == "--no-reference")
      options.reference = false;
    else if (a == "--reference-beside")
      options.beside = true;
    else if (a == "--compare" && i + 1 < argc)
      options.compare = std::atoi(argv[++i]);
    else if (a == "--no-games")
      options.games = false;
    else if (a == "--no-memory")
      options.memory = false;
    else if (a == "--no-null")
      options.null = false;
    else if (a == "--memory-only")
      options.timed = false, options.null = false;
    else if (a == "--null-only")
      options.timed = false, options.memory = false;
    else {
      std::fprintf(stderr,
                   "usage: route_bench [--rounds N] [--profile] [--no-reference] [--reference-beside] "
                   "[--compare N] [--no-games] [--no-memory] [--no-null] [--memory-only] [--null-only]\n");
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::printf("route_bench: %d round(s); load %s at the start\n", options.rounds, load().c_str());

  std::vector<MemoryFigures> memory[3];
  std::vector<Play> plays;
  std::vector<double> nullSpeed, nullEngineSpeed;
  engine::UserDefault::setFileSystem(&gStoreFs);
  for (int round = 0; round < options.rounds; ++round) {
    if (options.memory)
      for (int mode = 0; mode < 3; ++mode) memory[mode].push_back(memoryOf(mode));
    if (options.null) {
      Play p;
      Options quiet = options;
      quiet.profile = false;
      quiet.compare = 0;
      playOnce(p, quiet, false, false);
      double engineMs = 0;
      for (const FrameRecord& f : p.frames) engineMs += f.ms;
      const double gameSeconds = double(p.frames.size()) / 60;
      if (p.ok) {
        nullSpeed.push_back(gameSeconds / p.wallSeconds);
        nullEngineSpeed.push_back(gameSeconds / (engineMs / 1e3));
      } else {
        std::printf("null round failed: %s\n", p.failure.c_str());
      }
    }
    if (!options.timed) continue;
    plays.emplace_back();
    Options timed = options;
    if (!options.beside) timed.reference = false, timed.compare = 0;
    playOnce(plays.back(), timed, true, options.games);
    if (!plays.back().ok) std::printf("round %d failed: %s\n", round + 1, plays.back().failure.c_str());
    std::printf("round %d: %zu frames in %.1f s; load %s\n", round + 1, plays.back().frames.size(),
                plays.back().wallSeconds, load().c_str());
    std::fflush(stdout);
  }
  // The reference's own round: its fast-path timings are not used.
  Play reference;
  const bool ownReference = options.timed && (options.reference || options.compare > 0) && !options.beside;
  if (ownReference) {
    Options ref = options;
    ref.profile = false;
    playOnce(reference, ref, true, options.games);
    if (!reference.ok) std::printf("reference round failed: %s\n", reference.failure.c_str());
    std::printf("reference round: %zu frames in %.1f s; load %s\n", reference.frames.size(),
                reference.wallSeconds, load().c_str());
    if (!plays.empty() && reference.frames.size() != plays[0].frames.size())
      std::printf(
          "  (it played %zu frames, the timed rounds %zu: the reference is matched by scene, and builds and "
          "writes have none)\n",
          reference.frames.size(), plays[0].frames.size());
    std::fflush(stdout);
  }
  const Play& refPlay = ownReference ? reference : plays.empty() ? reference : plays[0];
  const std::map<std::string, SceneFigures> refFigures = figuresOf(refPlay);

  // Per scene: medians over the rounds of each round's figures.
  std::map<std::string, std::vector<SceneFigures>> byScene;
  for (const Play& p : plays)
    for (auto& [name, f] : figuresOf(p)) byScene[name].push_back(f);
  auto med = [](const std::vector<SceneFigures>& v, double SceneFigures::*field) {
    std::vector<double> x;
    for (const SceneFigures& f : v) x.push_back(f.*field);
    return median(x);
  };
  std::printf(
      "\nSteady frames by scene, ms (median of %d rounds): frames, typical, p99, busiest | draw "
      "typical/busiest"
      " | reference draw typical/busiest, busiest frame with the reference draw\n",
      int(plays.size()));
  double worstBusiest = 0;
  std::string worstScene;
  for (auto& [name, v] : byScene) {
    const double busiest = med(v, &SceneFigures::busiest);
    auto refIt = refFigures.find(name);
    const SceneFigures ref = ownReference && refIt != refFigures.end() ? refIt->second : SceneFigures();
    auto refOf = [&](double SceneFigures::*field) { return ownReference ? ref.*field : med(v, field); };
    if (busiest > worstBusiest) worstBusiest = busiest, worstScene = name;
    std::printf("  %-70s %6.0f %6.2f %6.2f %6.2f %s| %5.2f %5.2f | %5.2f %5.2f %6.2f\n", name.c_str(),
                med(v, &SceneFigures::frames), med(v, &SceneFigures::typical), med(v, &SceneFigures::p99),
                busiest, busiest > 1.0 ? "* " : "  ", med(v, &SceneFigures::drawTypical),
                med(v, &SceneFigures::drawBusiest), refOf(&SceneFigures::refTypical),
                refOf(&SceneFigures::refBusiest), refOf(&SceneFigures::refFrameBusiest));
  }
  std::printf("  busiest steady frame of all: %.2f ms (%s); * marks a scene over 1 ms\n", worstBusiest,
              worstScene.c_str());

  // Builds and store writes in the order they came; the rounds play the same frames.
  std::vector<double> buildWorst;
  for (Kind kind : {kBuild, kStore}) {
    std::printf("\n%s (ms, median of the rounds; the reference draw beside it%s):\n",
                kind == kBuild ? "Frames that build a scene" : "Frames that write the store",
                kind == kStore ? "; the median of the same scene's steady frames within 10 frames of it, and"
                                 " the difference; the scene's typical steady frame after"
                               : "");
    std::vector<std::vector<const FrameRecord*>> lists;
    for (const Play& p : plays) {
      lists.emplace_back();
      for (const FrameRecord& f : p.frames)
        if (f.kind == kind) lists.back().push_back(&f);
    }
    std::size_t n = lists.empty() ? 0 : lists[0].size();
    for (const auto& l : lists) n = std::min(n, l.size());
    // The reference round's frame at the same place in the play (the plays are the same frames;
    // where the writer's renames fell may differ, so the kinds need not).
    const bool sameFrames = !plays.empty() && refPlay.frames.size() == plays[0].frames.size();
    double worst = 0, worstUnstored = 0, worstOverNeighbours = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<double> ms, ref, draw, neighbours;
      for (std::size_t r = 0; r < lists.size(); ++r) {
        // The same frame without the write: the steady frames of its scene around it.
        const std::vector<FrameRecord>& all = plays[r].frames;
        const std::size_t at = std::size_t(lists[r][i] - all.data());
        std::vector<double> near;
        for (std::size_t j = at >= 10 ? at - 10 : 0; j < all.size() && j <= at + 10; ++j)
          if (all[j].kind == kSteady && all[j].scene == lists[r][i]->scene) near.push_back(all[j].ms);
        if (!near.empty()) neighbours.push_back(median(near));
        ms.push_back(lists[r][i]->ms);
        draw.push_back(lists[r][i]->drawMs);
        if (!ownReference) ref.push_back(lists[r][i]->ms - lists[r][i]->drawMs + lists[r][i]->refMs);
      }
      if (ownReference && sameFrames) {
        const FrameRecord& same = refPlay.frames[std::size_t(lists[0][i] - plays[0].frames.data())];
        ref.push_back(same.ms - same.drawMs + same.refMs);
      }
      const FrameRecord* f = lists[0][i];
      const std::string& name = plays[0].scenes[std::size_t(f->scene)];
      const double m = median(ms);
      worst = std::max(worst, m);
      if (!f->stored) worstUnstored = std::max(worstUnstored, m);
      std::printf("  %7.2f%s (draw %5.2f, uploads %3d, nodes %+5ld; reference %6.2f)", m,
                  kind == kBuild && m > 5 ? "*" : " ", median(draw), f->uploads, f->nodesMade, median(ref));
      if (kind == kStore) {
        const double around = median(neighbours);
        if (!neighbours.empty()) worstOverNeighbours = std::max(worstOverNeighbours, m - around);
        std::printf(" neighbours %5.2f (%+5.2f) typical %5.2f", around, m - around,
                    med(byScene[name], &SceneFigures::typical));
      }
      std::printf("  %s%s\n", name.c_str(), kind == kBuild && f->stored ? " (and a store write)" : "");
    }
    std::printf("  the costliest: %.2f ms%s\n", worst, kind == kBuild ? " (* over 5 ms)" : "");
    if (kind == kBuild) std::printf("  the costliest without a store write: %.2f ms\n", worstUnstored);
    if (kind == kStore) std::printf("  the most over its neighbours: %+.2f ms\n", worstOverNeighbours);
  }

  if (!nullSpeed.empty())
    std::printf(
        "\nThe route on the null renderer: %.0fx real time with the players (median of %zu), %.0fx in the"
        " engine's frames alone\n",
        median(nullSpeed), nullSpeed.size(), median(nullEngineSpeed));
  if (options.memory) {
    const char* names[3] = {"fast paths on", "fast paths off", "null renderer"};
    std::printf("\nPeak memory through client 1's route (VmHWM, median of %d; resident after the title):\n",
                int(memory[0].size()));
    for (int mode = 0; mode < 3; ++mode) {
      std::vector<double> peak, title;
      bool ok = true;
      for (const MemoryFigures& m : memory[mode]) {
        peak.push_back(double(m.peakKb) / 1024);
        title.push_back(double(m.titleKb) / 1024);
        ok = ok && m.ok;
      }
      std::printf("  %-15s %6.1f MB peak, %6.1f MB after the title%s\n", names[mode], median(peak),
                  median(title), ok ? "" : " (a route failed)");
    }
  }
  if (options.compare > 0) {
    long compared = 0, differing = 0, worst = 0;
    std::string at;
    std::vector<const Play*> compares;
    for (const Play& p : plays) compares.push_back(&p);
    if (ownReference) compares = {&reference};
    for (const Play* p : compares) {
      compared += p->compared, differing += p->differing;
      if (p->worstPixels > worst) worst = p->worstPixels, at = p->worstAt;
    }
    std::printf(
        "\nFrames read back both ways: %ld, %ld with a pixel off by more than 3; at most %ld pixels in one"
        " (%s)\n",
        compared, differing, worst, at.empty() ? "-" : at.c_str());
  }
  if (!plays.empty() && options.timed) printSteadyFirsts(plays.back());
  if (options.profile && !plays.empty())
    for (bool builds : {false, true}) printProfile(plays.back(), builds);
  std::printf("\nload %s at the end\n", load().c_str());
  for (const Play& p : plays)
    if (!p.ok) return 1;
  return ownReference && !reference.ok ? 1 : 0;
}
