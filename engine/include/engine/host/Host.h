// Runs an Application in a desktop window or headless, from command-line flags. The host owns
// the window or off-screen renderer for the length of run(); the caller owns the application.
// run() ends the engine session (Director::reset) before it returns, whatever happened.
//
// Frames: in a window dt is the measured time clamped to 1/10 s and frames are paced at the
// director's animation interval; headless dt is exactly 1/60 s for --frames frames (default 1),
// or until Director::end(). While the director is stopped (the app is in the background) no
// frame runs, but window events are still handled (headless, such a frame simply passes).
// Without a display, a window run falls back to headless and says so in the log.
//
// Every ordinary end (Director::end, the last scene popped, the window closed, --frames done,
// SIGINT or SIGTERM, which run() catches for its length) flushes the key-value store and waits
// for the write before the session ends; a failed flush makes the exit code 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Application;

// A scripted tap for headless runs, at a view pixel (y down) as a finger gives it: down in frame
// `frame` (counted from 1), up in the next. Taps share one finger, so a tap due while another is
// down goes down as that one goes up.
struct HostTap {
  Vec2 pixel;
  long frame = 1;
};

struct HostOptions {
  bool headless = false;      // --headless: software rendering off screen, fixed dt
  bool nullRenderer = false;  // --null: no drawing at all (implies headless)
  long frames = 0;            // --frames N: frames to run; 0: headless 1, a window until quit
  std::string screenshot;     // --screenshot PATH: PNG of the last frame
  std::string dataDir;        // --data-dir DIR: the writable directory
  std::string assets;         // --assets DIR: the asset root (empty: leave FileUtils' own)
  bool seedGiven = false;     // --seed N; otherwise a window seeds from the clock, headless
  std::uint64_t seed = 0;     //   keeps the random source's fixed default
  Size size{640, 960};        // --size WxH: frame size in pixels
  float scale = 1.0f;         // --scale F: window size = size x scale, in screen units
  std::vector<HostTap> taps;  // --tap X,Y@F (repeatable): headless only, in frame order
  bool help = false;          // --help: the caller prints hostUsage() and exits
};

// Flags as "--name value" or "--name=value". On a bad flag or value, *error (when given) gets
// a one-line reason followed by the usage text, and the options returned are the defaults.
HostOptions parseHostOptions(int argc, char** argv, std::string* error);
std::string hostUsage(const char* program);

// Why the folders the options name cannot be used, in one line naming the path; empty when they
// can. Refused: an asset root (when given) that is missing, not a folder or holds no
// placeholders.txt, and a data folder that exists and is not a folder or where no file can be
// made (a missing one is made).
std::string folderProblem(const HostOptions& options);

class Host {
 public:
  // Returns the exit code: 0; 2 (logged, nothing launched) when folderProblem finds one; 1 when
  // the application did not launch, no renderer could be made, the screenshot could not be
  // written or the key-value store could not be flushed.
  int run(Application& app, const HostOptions& options);
};

}  // namespace engine
