// The host program: runs the game's application on the engine's host, in a window or headless
// (see the README for the flags), with the desktop stand-in for the phone's Java side installed
// for the whole run. Escape is the back key; minimising the window sends the game to the
// background.
#include <cstdio>
#include <memory>
#include <string>

#include "DesktopJavaSide.h"
#include "app/GameApplication.h"
#include "engine/host/Application.h"
#include "engine/host/Host.h"
#include "engine/services/JavaBridge.h"
#include "flow/GameSharedService.h"

int main(int argc, char** argv) {
  std::string error;
  engine::HostOptions options = engine::parseHostOptions(argc, argv, &error);
  if (!error.empty()) {
    std::fputs(error.c_str(), stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(engine::hostUsage(argv[0]).c_str(), stdout);
    return 0;
  }
  if (options.assets.empty()) options.assets = SPA_ASSETS_DIR;

  auto javaSide = std::make_shared<DesktopJavaSide>();
  // The video's thread reports here; the service hands the work to the engine's thread itself.
  javaSide->onVideoCompleted = [] { GameSharedService::getGameInstance()->onVideoCompleted(); };
  std::shared_ptr<engine::JavaBackend> previous = engine::JavaBridge::setBackend(javaSide);

  int code = 0;
  {
    GameApplication game;
    engine::Host host;
    code = host.run(*engine::Application::getInstance(), options);
  }
  engine::JavaBridge::setBackend(previous);
  return code;
}
