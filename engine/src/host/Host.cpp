/*
 * Runs an application from launch to teardown, in a window or headless. parseHostOptions turns the
 * command line into HostOptions, and Host::run checks the folders, seeds the random source, picks
 * a window or an offscreen renderer, wires it to the director and calls the application's launch.
 * After that runWindow paces frames by the clock, while runHeadless steps a fixed time and plays
 * scripted taps. Both loops poll a flag set by the signal handler and stop when the director has
 * ended. Screenshot, stored values and teardown follow in that order whichever loop ran.
 */
#include "engine/host/Host.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "backends/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/host/Application.h"
#include "engine/host/Backends.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/services/AudioDevices.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueFileSystem.h"
#include "engine/services/Random.h"
#include "engine/services/TemporarySweep.h"
#include "engine/services/UserDefault.h"

namespace engine {
namespace {

constexpr double kHeadlessDt = 1.0 / 60;
// After a stall, such as a 3 s load, the game advances by at most this many seconds in one frame.
constexpr double kMaxDt = 0.1;
constexpr double kBackgroundPoll = 0.05;  // seconds between event polls while stopped

// A signal handler may do very little, so it just sets this flag; logging and ending happen later
// in endOnSignal.
volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int signal) { gStopSignal = signal; }

// SIGINT and SIGTERM end the run like a closed window, for the length of one run; the handlers
// that were there before come back afterwards. Installed before SDL starts, which then leaves
// them alone.
class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers go in, so a signal from an earlier run cannot end this one.
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Ends the director once a signal came; true when one did.
  static bool endOnSignal() {
    if (gStopSignal == 0) return false;
    Director* director = Director::getInstance();
    if (!director->isEnded()) {
      log("host: signal %d; ending the game", static_cast<int>(gStopSignal));
      director->end();
    }
    return true;
  }

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// Takes a whole decimal number from min to 1000000000, a bound that also fits a 32-bit long. The
// empty string needs its own check, because strtoll turns it into 0 without an error; 12x fails
// since end stops at x.
bool parseLong(const std::string& s, long min, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > 1000000000LL) return false;
  out = long(v);
  return true;
}

bool parseSeed(const std::string& s, std::uint64_t& out) {
  // strtoull accepts a minus sign and wraps, so -1 would become 18446744073709551615.
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parseSize(const std::string& s, Size& out) {
  // Splits at the first x: 640x960 gives 640 and 960, while 1x2x3 leaves 2x3, which parseLong
  // refuses.
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!parseLong(s.substr(0, x), 1, w) || !parseLong(s.substr(x + 1), 1, h)) return false;
  if (w > 16384 || h > 16384) return false;
  out = Size(float(w), float(h));
  return true;
}

// "X,Y@F": whole view pixels and a frame of at least 1.
bool parseTap(const std::string& s, HostTap& out) {
  // 320,480@60 has its comma at 3 and its @ at 7, so the middle part is 3 characters from 4: 480.
  const auto comma = s.find(',');
  const auto at = s.find('@');
  if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
  long x = 0, y = 0, frame = 0;
  if (!parseLong(s.substr(0, comma), 0, x) || !parseLong(s.substr(comma + 1, at - comma - 1), 0, y) ||
      !parseLong(s.substr(at + 1), 1, frame))
    return false;
  out.pixel = Vec2(float(x), float(y));
  out.frame = frame;
  return true;
}

bool parseScale(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // strtof also reads inf and nan, hence the finite check.
  if (*end != '\0' || !std::isfinite(v) || v <= 0 || v > 16) return false;
  out = v;
  return true;
}

int runWindow(SdlWindow& window, long frames) {
  Director* director = Director::getInstance();
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  double interval = director->getAnimationInterval() > 0 ? director->getAnimationInterval() : kHeadlessDt;
  // Set one interval back, so the first frame gets about a normal dt instead of nearly 0.
  auto last =
      Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
  long done = 0;
  while (!director->isEnded()) {
    const auto start = Clock::now();
    if (!window.pumpEvents()) {
      director->end();
      break;
    }
    if (StopSignals::endOnSignal()) break;
    const double dt = std::min(seconds(start - last), kMaxDt);
    // Moved on while the game is stopped too, so the time away is not handed to its first frame
    // back.
    last = start;
    // Read again each round, as the game may change it; 0 or less falls back to 1/60 s.
    interval = director->getAnimationInterval() > 0 ? director->getAnimationInterval() : kHeadlessDt;
    if (director->isAnimating()) {
      window.advanceAccelerometer(dt);
      director->mainLoop(dt);
      if (frames > 0 && ++done >= frames) break;
    } else {
      interval = std::max(interval, kBackgroundPoll);
    }
    // Counted from the frame's start, so its work shortens the wait: 5 ms of work in a 16 ms
    // interval leaves 11 ms. When the time has passed already, the next round starts at once.
    const auto next =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    std::this_thread::sleep_until(next);
  }
  return 0;
}

// A tap in frame F lifts in F + 1. Two taps for frame 3 give: first down in 3, first up and second
// down in 4, second up in 5.
void runHeadless(long frames, std::vector<HostTap> taps) {
  Director* director = Director::getInstance();
  // taps is a copy to sort, and down points into it, so it must not change after the sort.
  std::stable_sort(taps.begin(), taps.end(),
                   [](const HostTap& a, const HostTap& b) { return a.frame < b.frame; });
  const long n = frames > 0 ? frames : 1;
  std::size_t next = 0;
  const HostTap* down = nullptr;
  for (long frame = 1; frame <= n && !director->isEnded() && !StopSignals::endOnSignal(); ++frame) {
    EventDispatcher* events = director->getEventDispatcher();
    if (down != nullptr) {
      events->queueTouchEnded(0, down->pixel);
      down = nullptr;
    }
    // Taps share the one finger: one that comes while it is down waits for the next frame.
    if (next < taps.size() && taps[next].frame <= frame) {
      down = &taps[next++];
      events->queueTouchBegan(0, down->pixel);
    }
    director->mainLoop(kHeadlessDt);
  }
}

}  // namespace

std::string hostUsage(const char* program) {
  std::string usage = "usage: ";
  usage += program != nullptr ? program : "spa";
  usage +=
      " [flags]\n"
      "  --headless          no window: software rendering off screen, fixed 1/60 s frames\n"
      "  --null              no drawing at all (headless)\n"
      "  --frames N          frames to run (headless default 1; a window runs until closed)\n"
      "  --screenshot PATH   write a PNG of the last frame\n"
      "  --data-dir DIR      the writable directory\n"
      "  --assets DIR        the asset root\n"
      "  --seed N            seed of the random source\n"
      "  --size WxH          frame size in pixels (default 640x960)\n"
      "  --scale F           window scale (window size = size x F)\n"
      "  --tap X,Y@F         headless: tap view pixel X,Y (y down) in frame F; repeatable\n"
      "  --help              this text\n";
  return usage;
}

// On failure error holds one line and the result is all defaults, so error must be read before the
// options are used. On success it is empty.
HostOptions parseHostOptions(int argc, char** argv, std::string* error) {
  HostOptions o;
  const char* program = argc > 0 ? argv[0] : "spa";
  // One line: the usage is for --help.
  auto fail = [&](const std::string& why) {
    if (error) *error = why + " (" + (program != nullptr ? program : "spa") + " --help lists the flags)\n";
    return HostOptions();
  };
  if (error) error->clear();
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i] != nullptr ? argv[i] : "";
    std::string value;
    bool inlineValue = false;
    const auto eq = flag.find('=');
    // --seed=7 becomes flag --seed with value 7; an argument without the leading dashes is left
    // whole.
    if (flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
      inlineValue = true;
    }
    auto takeValue = [&](std::string& out) {
      if (inlineValue) {
        out = value;
      } else {
        // The next argument is used whatever it looks like, so --assets --headless names a folder
        // called --headless. An empty value fails.
        if (i + 1 >= argc || argv[i + 1] == nullptr) return false;
        out = argv[++i];
      }
      return !out.empty();
    };
    // --headless=1 fails this test and falls through to the takes-no-value message below.
    auto noValue = [&]() { return !inlineValue; };
    std::string v;
    if (flag == "--headless" && noValue()) {
      o.headless = true;
    } else if (flag == "--null" && noValue()) {
      o.nullRenderer = true;
      o.headless = true;
    } else if (flag == "--help" && noValue()) {
      o.help = true;
    } else if (flag == "--frames") {
      if (!takeValue(v) || !parseLong(v, 1, o.frames))
        return fail("--frames needs a whole number of at least 1");
    } else if (flag == "--screenshot") {
      if (!takeValue(o.screenshot)) return fail("--screenshot needs a path");
    } else if (flag == "--data-dir") {
      if (!takeValue(o.dataDir)) return fail("--data-dir needs a directory");
    } else if (flag == "--assets") {
      if (!takeValue(o.assets)) return fail("--assets needs a directory");
    } else if (flag == "--seed") {
      if (!takeValue(v) || !parseSeed(v, o.seed)) return fail("--seed needs a whole number of at least 0");
      o.seedGiven = true;
    } else if (flag == "--size") {
      if (!takeValue(v) || !parseSize(v, o.size)) return fail("--size needs WxH in pixels, e.g. 640x960");
    } else if (flag == "--scale") {
      if (!takeValue(v) || !parseScale(v, o.scale)) return fail("--scale needs a number above 0, e.g. 0.5");
    } else if (flag == "--tap") {
      HostTap tap;
      if (!takeValue(v) || !parseTap(v, tap))
        return fail("--tap needs X,Y@FRAME in view pixels, e.g. 320,480@60");
      o.taps.push_back(tap);
    } else if (flag == "--headless" || flag == "--null" || flag == "--help") {
      return fail(flag + " takes no value");
    } else {
      return fail("unknown flag: " + flag);
    }
  }
  return o;
}

// Answers what would make a run fail later, or an empty text when nothing was found. A data folder
// that does not exist yet passes; an asset folder must exist and hold placeholders.txt. The ec
// overloads report file errors without throwing.
std::string folderProblem(const HostOptions& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!options.assets.empty()) {
    const fs::path root(options.assets);
    if (!fs::exists(root, ec)) return "host: the asset folder " + options.assets + " does not exist";
    if (!fs::is_directory(root, ec)) return "host: the asset folder " + options.assets + " is not a folder";
    if (!fs::is_regular_file(root / "placeholders.txt", ec))
      return "host: the asset folder " + options.assets + " holds no placeholders.txt";
  }
  if (!options.dataDir.empty() && fs::exists(options.dataDir, ec)) {
    if (!fs::is_directory(options.dataDir, ec))
      return "host: the data folder " + options.dataDir + " is not a folder";
    if (!canCreateFilesIn(posixFileSystem(), options.dataDir))
      return "host: the data folder " + options.dataDir + " is not writable";
  }
  return {};
}

// Answers the exit code: 0 for a good run, 1 for a failed launch, renderer, screenshot or save, 2
// for a bad folder, which is found before anything is set up.
int Host::run(Application& app, const HostOptions& options) {
  const std::string problem = folderProblem(options);
  if (!problem.empty()) {
    logError("%s", problem.c_str());
    return 2;
  }
  const StopSignals signals;
  FileUtils* files = FileUtils::getInstance();
  if (!options.assets.empty()) files->setAssetRoot(options.assets);
  if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);

  app.initGLContextAttrs();
  bool headless = options.headless || options.nullRenderer;
  std::unique_ptr<SdlWindow> window;
  if (!headless) {
    window = SdlWindow::open("spa", options.size, options.scale);
    // Without a display the run goes on headless, so from here headless may differ from
    // options.headless.
    if (!window) {
      log("host: no display available; running headless");
      headless = true;
    }
  }
  // A headless run without --seed takes nothing from the clock.
  if (options.seedGiven) {
    Random::instance().seed(options.seed);
  } else if (!headless) {
    const auto now = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    Random::instance().seed(now);
    log("host: random seed %llu (repeat with --seed)", static_cast<unsigned long long>(now));
  }

  if (!options.screenshot.empty()) {
    // A run killed while it wrote its picture left the temporary beside it.
    const std::filesystem::path shot(options.screenshot);
    // A bare name such as shot.png has no parent path, so the current folder is swept.
    sweepStaleTemporaries(shot.has_parent_path() ? shot.parent_path().string() : std::string("."),
                          shot.filename().string());
  }

  std::unique_ptr<Renderer> offscreen;
  // Borrowed from the window or from offscreen; exactly one of them owns it.
  Renderer* renderer = nullptr;
  if (window) {
    renderer = &window->renderer();
    if (!options.screenshot.empty()) window->renderer().setKeepFrame(true);
  } else {
    offscreen =
        options.nullRenderer ? createNullRenderer(options.size) : createHeadlessRenderer(options.size);
    if (!offscreen) {
      logError("host: no renderer could be made");
      return 1;
    }
    renderer = offscreen.get();
  }
  const Size frame = window ? window->framePixels() : options.size;

  Director* director = Director::getInstance();
  View::setDefaultFrameSize(frame);
  director->setOpenGLView(View::create("spa"));
  director->setRenderer(renderer);
  if (window) AudioEngine::getInstance()->setDevice(createSdlMixerAudioDevice());

  int code = 0;
  // A failed launch skips the loop but still goes through the save and the teardown below.
  if (!app.applicationDidFinishLaunching()) {
    logError("host: the application did not finish launching");
    code = 1;
  } else if (window) {
    if (!options.taps.empty()) log("host: --tap works headless only; ignored in a window");
    code = runWindow(*window, options.frames);
  } else {
    runHeadless(options.frames, options.taps);
  }
  if (code == 0 && !options.screenshot.empty() && !saveFramePng(*renderer, options.screenshot)) code = 1;

  // Every ordinary end passes here: nothing the game stored is lost with the process.
  if (!UserDefault::getInstance()->flushAndWait() && code == 0) code = 1;

  // Sound and textures go before the renderer and the window they belong to.
  if (window) AudioEngine::getInstance()->setDevice(nullptr);
  Director::reset();
  offscreen.reset();
  window.reset();
  // signals goes out of scope here, after the window, and puts the old handlers back.
  return code;
}

}  // namespace engine
