// The host program: runs the game's application on the engine's host, in a window or headless
// (see the README for the flags), with the desktop stand-in for the phone's Java side installed
// for the whole run. Escape is the back key; minimising the window sends the game to the
// background.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopJavaSide.h"
#include "app/config/AppConfigAux.h"
#include "engine/host/Application.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"
#include "engine/services/JavaBridge.h"
#include "root/GameApplication.h"
#include "testscenes/TestSceneCatalogue.h"

namespace {

const char* const kGameUsage =
    "  --config-endpoint URL            remote configuration folder (http or https)\n"
    "  --cross-promotion-endpoint URL   cross-promotion list folder (http or https)\n"
    "  --test-scene NAME                start on a test scene (HelloWorld, LabelTest, HelloWorld2,\n"
    "                                   SpineTestA .. SpineTestE) in place of the title\n";

// The game's own flags, each when given.
struct GameFlags {
  std::optional<std::string> configEndpoint;
  std::optional<std::string> promotionEndpoint;
  std::optional<std::string> testScene;
};

// Takes the game's own flags ("--name value" or "--name=value") out of argv, leaving the host's.
// False, with *error set, when one lacks its value.
bool takeGameFlags(std::vector<char*>& args, GameFlags& flags, std::string* error) {
  std::vector<char*> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string flag = args[i] != nullptr ? args[i] : "";
    std::optional<std::string>* out = nullptr;
    std::string name = flag.substr(0, flag.find('='));
    if (i > 0 && name == "--config-endpoint") {
      out = &flags.configEndpoint;
    } else if (i > 0 && name == "--cross-promotion-endpoint") {
      out = &flags.promotionEndpoint;
    } else if (i > 0 && name == "--test-scene") {
      out = &flags.testScene;
    }
    if (out == nullptr) {
      rest.push_back(args[i]);
      continue;
    }
    if (flag.size() > name.size()) {
      *out = flag.substr(name.size() + 1);
    } else if (i + 1 < args.size() && args[i + 1] != nullptr) {
      *out = args[++i];
    } else {
      *error = "missing value for " + name;
      return false;
    }
  }
  args = rest;
  return true;
}

// The launch runs as always; the test scene then replaces the title in the first frame, before
// anything is drawn.
void startOnTestScene(const std::string& name) {
  engine::Director::getInstance()->performOnEngineThread(
      [name] { engine::Director::getInstance()->replaceScene(TestSceneCatalogue::createScene(name)); });
}

bool isTestScene(const std::string& name) {
  for (const std::string& known : TestSceneCatalogue::names())
    if (known == name) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  GameFlags flags;
  std::string error;
  const char* program = argc > 0 ? argv[0] : "spa";
  // A refused flag is one line; --help gives the usage.
  if (!takeGameFlags(args, flags, &error)) {
    std::fprintf(stderr, "%s (%s --help lists the flags)\n", error.c_str(), program);
    return 2;
  }
  if (flags.testScene && !isTestScene(*flags.testScene)) {
    std::fprintf(stderr, "unknown test scene: %s (%s --help lists them)\n", flags.testScene->c_str(),
                 program);
    return 2;
  }
  args.push_back(nullptr);
  engine::HostOptions options =
      engine::parseHostOptions(static_cast<int>(args.size()) - 1, args.data(), &error);
  if (!error.empty()) {
    std::fputs(error.c_str(), stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(engine::hostUsage(program).c_str(), stdout);
    std::fputs(kGameUsage, stdout);
    return 0;
  }
  if (options.assets.empty()) options.assets = SPA_ASSETS_DIR;
  // Before the game exists, so that the one line is all a wrong folder gives.
  const std::string problem = engine::folderProblem(options);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }

  auto javaSide = std::make_shared<DesktopJavaSide>();
  std::shared_ptr<engine::JavaBackend> previous = engine::JavaBridge::setBackend(javaSide);

  int code = 0;
  {
    GameApplication game;
    // Before the launch, which fetches at once; a flag not given keeps the build's setting.
    AppConfigAux* config = AppConfigAux::getInstance();
    if (flags.configEndpoint || flags.promotionEndpoint)
      config->setEndpoints(flags.configEndpoint.value_or(config->getConfigEndpoint()),
                           flags.promotionEndpoint.value_or(config->getCrossPromotionEndpoint()));
    if (flags.testScene) startOnTestScene(*flags.testScene);
    engine::Host host;
    code = host.run(*engine::Application::getInstance(), options);
  }
  engine::JavaBridge::setBackend(previous);
  return code;
}
