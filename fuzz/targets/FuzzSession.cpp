/*
 * Sets up the process-wide engine state in dependency order. The temporary folder is made first
 * because the file services are then pointed at it, and the director is reset before it receives
 * its view and renderer.
 */
#include "FuzzSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/config/AppConfigAux.h"
#include "engine/base/Log.h"
#include "engine/host/Backends.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"

#ifndef SPA_ASSETS_DIR
#define SPA_ASSETS_DIR "assets"
#endif

namespace fuzz {
namespace {

// The director is handed only the raw pointer, so this owner has to outlive its use of the
// renderer.
std::unique_ptr<engine::Renderer> gRenderer;  // the session's, kept for the whole run
std::string gBase;                            // temporary folder, removed at exit

void removeBase() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing inside an exit handler.
  if (!gBase.empty()) std::filesystem::remove_all(gBase, ignored);
}

}  // namespace

void FuzzSession::start() {
  // Every bad input is logged; millions of lines would only slow the run.
  engine::setLogSink([](engine::LogLevel, const std::string&) {});
  engine::setLogEcho(false);

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spa-fuzz-XXXXXX";
  // mkdtemp replaces the X characters in place, so it gets a writable copy that ends in a NUL.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    std::perror("FuzzSession: mkdtemp");
    std::exit(1);
  }
  gBase = buf.data();
  std::atexit(removeBase);

  engine::Director::reset();
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->reset();
  files->setAssetRoot(SPA_ASSETS_DIR);
  // The trailing slash matters to callers that append a file name directly to the writable path.
  files->setWritablePath(gBase + "/");
  engine::Random::instance().seed(1);
  engine::Clock::setFixedTime(1.7e9);

  const engine::Size frame{640, 960};
  engine::View::setDefaultFrameSize(frame);
  engine::Director* director = engine::Director::getInstance();
  engine::View* view = engine::View::create("fuzz");
  view->setFrameSize(frame);
  director->setOpenGLView(view);
  gRenderer = engine::createNullRenderer(frame);
  director->setRenderer(gRenderer.get());

  AppConfigAux::getInstance()->setEndpoints("", "");
}

}  // namespace fuzz
