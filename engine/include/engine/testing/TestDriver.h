// Drives one headless engine session for a test: a fresh director, a temporary writable
// directory, a seeded random source, a fixed clock, and an off-screen renderer. Input is given at
// design points and each input call runs one frame, so its effects are visible on return.
// The driver owns the session: its destructor resets the director and removes the directory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

class Application;
class JavaBackend;
class RecordingJavaBackend;
class Renderer;
class Scene;
class UserDefault;

namespace test {

struct DriverOptions {
  std::string assetRoot;  // empty: the repository's assets/
  // Non-empty: the asset root is a fresh folder of the session holding a placeholders.txt with
  // these lines (and nothing else), for tests that need pictures of their own or none at all.
  std::string placeholders;
  unsigned long long seed = 1;
  Size frameSize{640, 960};   // pixels
  bool draw = true;           // false: the null renderer (no pixels, fastest)
  double clockStart = 1.7e9;  // seconds since the epoch the fixed clock starts at
};

class TestDriver {
 public:
  explicit TestDriver(DriverOptions options = DriverOptions());
  ~TestDriver();
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  // --- Starting ---
  // Launches an application as a host would; false when its launch failed.
  bool launch(Application& app);
  // Runs a bare scene (engine tests) and steps one frame so that it is running.
  void runScene(Scene* scene);
  const std::string& writablePath() const { return writable_; }
  const std::string& assetRoot() const { return assetRoot_; }

  // --- Time ---
  void step(int frames = 1);
  // Whole frames at 60 per second (rounded to the nearest frame).
  void stepSeconds(double seconds);
  // For work that finishes on another thread: checks done() before each frame and runs frames,
  // letting that thread run between them, until done() holds (true) or `seconds` of real time
  // passed (false). done() runs on this thread, between frames.
  bool stepUntil(const std::function<bool()>& done, double seconds);
  // Moves the wall clocks (time of day, seconds since the epoch) on without running frames.
  void advanceClock(double seconds);
  // Called after every frame the driver runs (step, the input calls, stepUntil) with that frame's
  // wall-clock seconds, for benchmarks; empty: none. What it does is not in the next frame's time.
  using FrameObserver = std::function<void(double seconds)>;
  void setFrameObserver(FrameObserver observer) { frameObserver_ = std::move(observer); }

  // --- Input, at design points; each call runs one frame ---
  void touchDown(const Vec2& p, int id = 0);
  void touchMove(const Vec2& p, int id = 0);
  void touchUp(const Vec2& p, int id = 0);
  void touchCancel(const Vec2& p, int id = 0);
  void tap(const Vec2& p, int id = 0);
  void tap(const Node* node);  // at its world centre
  // Down at `from`, `steps` moves to `to`, up at `to`.
  void drag(const Vec2& from, const Vec2& to, int steps = 8, int id = 0);
  void drag(const Node* node, const Vec2& to, int steps = 8);
  void key(KeyCode code);  // pressed and released in one frame
  void keyDown(KeyCode code);
  void keyUp(KeyCode code);
  void accelerate(double x, double y, double z);
  // The application's background and foreground handlers, as a host calls them.
  void enterBackground();
  void enterForeground();

  // --- Finding nodes in the running scene and the notification node ---
  using Predicate = std::function<bool(const Node*)>;
  Node* find(const Predicate& pred) const;
  std::vector<Node*> findAll(const Predicate& pred) const;
  Node* findByTag(int tag) const;
  // Sprites (and menu items' pictures) by the picture file or frame name they show.
  Node* findByPicture(const std::string& name) const;
  std::vector<Node*> findAllByPicture(const std::string& name) const;
  template <class T>
  T* findByClass() const {
    return static_cast<T*>(find([](const Node* n) { return dynamic_cast<const T*>(n) != nullptr; }));
  }
  template <class T>
  std::vector<T*> findAllByClass() const {
    std::vector<T*> out;
    for (Node* n : findAll([](const Node* m) { return dynamic_cast<const T*>(m) != nullptr; }))
      out.push_back(static_cast<T*>(n));
    return out;
  }
  static Vec2 worldCenter(const Node* node);    // centre of its content box
  static Vec2 worldPosition(const Node* node);  // its anchor point
  // The name of the picture a node shows, or empty.
  static std::string pictureOf(const Node* node);

  // --- What came out ---
  Image frame() const;  // the last frame drawn (empty with the null renderer)
  bool saveFrame(const std::string& path) const;
  // Lines may come from any thread; these read a snapshot.
  std::vector<std::string> logLines() const;
  bool logContains(const std::string& text) const;
  void clearLog();
  std::vector<std::string> notificationsPosted() const;
  std::vector<std::string> effectsPlayed() const;
  UserDefault* store() const;
  // The recording Java side installed for this session (every method present, no answers).
  RecordingJavaBackend& java() const;
  // Drops the key-value store without flushing and loads it again from disk.
  UserDefault* reloadStore() const;

 private:
  void queueTouch(int phase, const Vec2& p, int id);

  DriverOptions options_;
  std::string base_;      // the session's temporary folder, removed at the end
  std::string writable_;  // base_/writable/
  std::string assetRoot_;
  std::unique_ptr<Renderer> renderer_;
  struct CapturedLog;
  std::shared_ptr<CapturedLog> log_;
  LogSink previousSink_;
  std::shared_ptr<RecordingJavaBackend> java_;
  std::shared_ptr<JavaBackend> previousJava_;  // put back when the session ends
  Application* app_ = nullptr;                 // not owned
  FrameObserver frameObserver_;
};

}  // namespace test
}  // namespace engine
