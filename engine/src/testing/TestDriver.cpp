/*
 * Hosts the engine inside a test, with a fixed clock, a seeded random source, a recording Java
 * backend, captured logs and a temporary writable folder. The constructor swaps these in for the
 * process-wide services and the destructor puts back defaults or the previous hooks, so two
 * drivers should not overlap. Input methods queue events on the dispatcher and then run a frame
 * through step, so their effects can be examined on return. The finders walk the director's nodes
 * in draw order, and the output methods read back the renderer, log, notifications and sounds.
 */
#include "engine/testing/TestDriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/events/EventDispatcher.h"
#include "engine/host/Application.h"
#include "engine/host/Backends.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/Device.h"
#include "engine/services/FileUtils.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/Random.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"

#ifndef SPA_ASSETS_DIR
#define SPA_ASSETS_DIR "assets"
#endif

namespace engine {
namespace test {
namespace {

// The scene time given to every frame, however long it really took; stepSeconds counts 60 frames
// to the second to match.
constexpr double kFrame = 1.0 / 60;

enum Phase { kBegan, kMoved, kEnded, kCancelled };

}  // namespace

// Shared by the driver and the log sink. The mutex lets other threads log while the test reads.
struct TestDriver::CapturedLog {
  std::mutex mutex;
  std::vector<std::string> lines;
};

std::vector<std::string> TestDriver::logLines() const {
  // The lines are copied under the lock, so the caller can walk the result while logging goes on.
  std::lock_guard<std::mutex> lock(log_->mutex);
  return log_->lines;
}

void TestDriver::clearLog() {
  std::lock_guard<std::mutex> lock(log_->mutex);
  log_->lines.clear();
}

TestDriver::TestDriver(DriverOptions options)
    : options_(std::move(options)), log_(std::make_shared<CapturedLog>()) {
  // Start from nothing a previous session may have left.
  Director::reset();

  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp writes the unique name over the X
  // characters, so it needs a writable buffer ending in a null byte.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spa-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // When no folder can be made, base_ and writable_ stay empty; placeholders are then skipped and
  // the destructor has nothing to remove.
  if (mkdtemp(buf.data()) != nullptr) {
    base_ = buf.data();
    writable_ = base_ + "/writable/";
    mkdir(writable_.c_str(), 0700);
  }

  assetRoot_ = options_.assetRoot.empty() ? std::string(SPA_ASSETS_DIR) : options_.assetRoot;
  // With placeholders the asset root becomes a new folder holding just placeholders.txt, and takes
  // the place of the root chosen above.
  if (!options_.placeholders.empty() && !base_.empty()) {
    assetRoot_ = base_ + "/assets";
    mkdir(assetRoot_.c_str(), 0700);
    std::ofstream(assetRoot_ + "/placeholders.txt") << options_.placeholders << "\n";
  }
  FileUtils* files = FileUtils::getInstance();
  files->reset();
  files->setAssetRoot(assetRoot_);
  files->setWritablePath(writable_);

  // The sink captures the shared log rather than the driver, so the lines stay alive for as long
  // as the sink does.
  auto captured = log_;
  previousSink_ = setLogSink([captured](LogLevel, const std::string& line) {
    std::lock_guard<std::mutex> lock(captured->mutex);
    captured->lines.push_back(line);
  });
  setLogEcho(false);

  // A set seed and a fixed start time make random choices and clock readings repeat from run to
  // run.
  Random::instance().seed(options_.seed);
  Clock::setFixedTime(options_.clockStart);
  Device::reset();
  java_ = RecordingJavaBackend::create();
  previousJava_ = JavaBridge::setBackend(java_);

  View::setDefaultFrameSize(options_.frameSize);
  Director* director = Director::getInstance();
  View* view = View::create("test");
  view->setFrameSize(options_.frameSize);
  director->setOpenGLView(view);
  renderer_ =
      options_.draw ? createHeadlessRenderer(options_.frameSize) : createNullRenderer(options_.frameSize);
  // The director gets a plain pointer; renderer_ keeps ownership and has to outlive the director's
  // use of it.
  director->setRenderer(renderer_.get());
}

TestDriver::~TestDriver() {
  // The director goes first because it holds a plain pointer to the renderer destroyed on the next
  // line.
  Director::reset();
  renderer_.reset();
  UserDefault::setFileSystem(nullptr);
  Clock::useSystemTime();
  Device::reset();
  FileUtils::getInstance()->reset();
  JavaBridge::setBackend(previousJava_);
  setLogSink(previousSink_);
  setLogEcho(true);
  // The error_code overload reports a failed removal through its argument instead of throwing,
  // which a destructor must not do.
  std::error_code ignored;
  if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
}

bool TestDriver::launch(Application& app) {
  // Only the address is kept, so the application must outlive later calls to enterBackground and
  // enterForeground. It is kept even when launching fails below.
  app_ = &app;
  app.initGLContextAttrs();
  if (!app.applicationDidFinishLaunching()) return false;
  // The host's renderer stays whatever view the application set up.
  Director::getInstance()->setRenderer(renderer_.get());
  step();
  return true;
}

void TestDriver::runScene(Scene* scene) {
  Director::getInstance()->runWithScene(scene);
  step();
}

void TestDriver::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Without an observer the wall clock is not read. With one, each frame's real duration is
    // reported in seconds, while the scene still advances by kFrame.
    if (!frameObserver_) {
      Director::getInstance()->mainLoop(kFrame);
      continue;
    }
    const auto t0 = std::chrono::steady_clock::now();
    Director::getInstance()->mainLoop(kFrame);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    frameObserver_(took.count());
  }
}

// Rounds to whole frames: 0.5 seconds runs 30, and 0.005 seconds comes to 0.3 of a frame and runs
// none.
void TestDriver::stepSeconds(double seconds) { step(static_cast<int>(std::lround(seconds * 60))); }

bool TestDriver::stepUntil(const std::function<bool()>& done, double seconds) {
  // The limit is real time, not scene time. The condition is tested before the first frame and
  // again after each one, so a condition that already holds succeeds without stepping.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    step();
    // A frame takes microseconds headless; without a pause the other thread would hardly run.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void TestDriver::advanceClock(double seconds) { Clock::advance(seconds); }

void TestDriver::queueTouch(int phase, const Vec2& p, int id) {
  Director* director = Director::getInstance();
  EventDispatcher* dispatcher = director->getEventDispatcher();
  // Callers give points in world coordinates, while the dispatcher's queue takes view coordinates.
  Vec2 view = director->convertToUI(p);
  switch (phase) {
    case kBegan:
      dispatcher->queueTouchBegan(id, view);
      break;
    case kMoved:
      dispatcher->queueTouchMoved(id, view);
      break;
    case kEnded:
      dispatcher->queueTouchEnded(id, view);
      break;
    default:
      dispatcher->queueTouchCancelled(id, view);
      break;
  }
}

void TestDriver::touchDown(const Vec2& p, int id) {
  queueTouch(kBegan, p, id);
  step();
}

void TestDriver::touchMove(const Vec2& p, int id) {
  queueTouch(kMoved, p, id);
  step();
}

void TestDriver::touchUp(const Vec2& p, int id) {
  queueTouch(kEnded, p, id);
  step();
}

void TestDriver::touchCancel(const Vec2& p, int id) {
  queueTouch(kCancelled, p, id);
  step();
}

void TestDriver::tap(const Vec2& p, int id) {
  // Both events are queued ahead of a single frame; touchDown followed by touchUp would spread
  // them over two.
  queueTouch(kBegan, p, id);
  queueTouch(kEnded, p, id);
  step();
}

void TestDriver::tap(const Node* node) {
  if (node) tap(worldCenter(node));
}

void TestDriver::drag(const Vec2& from, const Vec2& to, int steps, int id) {
  touchDown(from, id);
  // At least one move is sent, even for zero or negative steps. Dragging from x 0 to 100 in 4
  // steps moves to 25, 50, 75 and 100, which with the press and release takes 6 frames.
  int n = steps < 1 ? 1 : steps;
  for (int i = 1; i <= n; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / n), id);
  touchUp(to, id);
}

void TestDriver::drag(const Node* node, const Vec2& to, int steps) {
  if (node) drag(worldCenter(node), to, steps);
}

void TestDriver::key(KeyCode code) {
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  dispatcher->queueKey(code, true);
  dispatcher->queueKey(code, false);
  step();
}

void TestDriver::keyDown(KeyCode code) {
  Director::getInstance()->getEventDispatcher()->queueKey(code, true);
  step();
}

void TestDriver::keyUp(KeyCode code) {
  Director::getInstance()->getEventDispatcher()->queueKey(code, false);
  step();
}

void TestDriver::accelerate(double x, double y, double z) {
  Acceleration a;
  a.x = x;
  a.y = y;
  a.z = z;
  // The stamp comes from the engine's clock, so it follows the fixed time and advanceClock.
  a.timestamp = Clock::timeOfDay();
  Director::getInstance()->getEventDispatcher()->queueAcceleration(a);
  step();
}

void TestDriver::enterBackground() {
  // Does nothing before launch has been called, and runs no frame of its own.
  if (app_) app_->applicationDidEnterBackground();
}

void TestDriver::enterForeground() {
  if (app_) app_->applicationWillEnterForeground();
}

// --- Finding ---

std::vector<Node*> TestDriver::findAll(const Predicate& pred) const {
  std::vector<Node*> out;
  for (Node* n : Director::getInstance()->nodesInDrawOrder())
    if (pred(n)) out.push_back(n);
  return out;
}

Node* TestDriver::find(const Predicate& pred) const {
  // Stops at the first match, which is the one drawn earliest and so lies behind later matches.
  for (Node* n : Director::getInstance()->nodesInDrawOrder())
    if (pred(n)) return n;
  return nullptr;
}

Node* TestDriver::findByTag(int tag) const {
  return find([tag](const Node* n) { return n->getTag() == tag; });
}

Node* TestDriver::findByPicture(const std::string& name) const {
  return find([&name](const Node* n) { return pictureOf(n) == name; });
}

std::vector<Node*> TestDriver::findAllByPicture(const std::string& name) const {
  return findAll([&name](const Node* n) { return pictureOf(n) == name; });
}

Vec2 TestDriver::worldCenter(const Node* node) {
  // The centre is taken in the node's own space and then converted, so scale and rotation of the
  // node and its ancestors are taken into account.
  const Size& s = node->getContentSize();
  return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

Vec2 TestDriver::worldPosition(const Node* node) {
  return node->convertToWorldSpace(node->getAnchorPointInPoints());
}

std::string TestDriver::pictureOf(const Node* node) {
  const auto* sprite = dynamic_cast<const Sprite*>(node);
  // Nodes that are not sprites, and sprites without a texture, give an empty name rather than
  // failing, so a search can run over the whole scene.
  if (sprite == nullptr || sprite->getTexture() == nullptr) return std::string();
  return sprite->getTexture()->getKey();
}

// --- Output ---

Image TestDriver::frame() const {
  Image out;
  if (renderer_) renderer_->readFrame(out);
  return out;
}

bool TestDriver::saveFrame(const std::string& path) const {
  Image img = frame();
  // An empty frame is never written; it counts as a failure.
  return !img.empty() && img.savePNG(path);
}

bool TestDriver::logContains(const std::string& text) const {
  // Walks the copy made by logLines, so the log's lock is not held during the search.
  for (const std::string& line : logLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> TestDriver::notificationsPosted() const {
  return NotificationCenter::getInstance()->postedNames();
}

std::vector<std::string> TestDriver::effectsPlayed() const {
  return AudioEngine::getInstance()->effectsPlayed();
}

UserDefault* TestDriver::store() const { return UserDefault::getInstance(); }

RecordingJavaBackend& TestDriver::java() const { return *java_; }

UserDefault* TestDriver::reloadStore() const {
  // Dropping the instance makes the next call build a new one. Pointers obtained from store before
  // this must not be used afterwards.
  UserDefault::destroyInstance();
  return UserDefault::getInstance();
}

}  // namespace test
}  // namespace engine
