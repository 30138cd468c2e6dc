// Fuzzes the remote configuration's parse-and-apply step: each input is read as a configuration
// document and as a cross-promotion list, and what is valid is taken into use and cached in the
// key-value store, as a downloaded document would be. One headless engine session (null renderer,
// fixed clock, a temporary writable directory) serves the whole run; nothing reaches the network.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/config/AppConfigAux.h"
#include "app/config/AppConfigData.h"
#include "app/config/CustomCBData.h"
#include "engine/base/Log.h"
#include "engine/host/Backends.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "engine/services/UserDefault.h"

#ifndef SPA_ASSETS_DIR
#define SPA_ASSETS_DIR "assets"
#endif

namespace {

std::unique_ptr<engine::Renderer> gRenderer;  // the session's, kept for the whole run
std::string gBase;                            // temporary folder, removed at exit

void removeBase() {
  std::error_code ignored;
  if (!gBase.empty()) std::filesystem::remove_all(gBase, ignored);
}

// A broken invariant is a finding: abort so that libFuzzer keeps the input.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "ConfigParseFuzzer: %s\n", what);
  std::abort();
}

// The raw text must survive the store, in memory and after a reload from disk.
void checkCached(const char* key, const std::string& text) {
  check(engine::UserDefault::getInstance()->getStringForKey(key) == text, "cached text differs");
  engine::UserDefault::destroyInstance();
  check(engine::UserDefault::getInstance()->getStringForKey(key) == text, "reloaded cached text differs");
}

bool sameConfig(const AppConfigData& a, const AppConfigData& b) {
  return a.isValid == b.isValid && a.isFriendGame == b.isFriendGame && a.isMoreGame == b.isMoreGame &&
         a.isRatingPage == b.isRatingPage && a.showCBRateMiniGame == b.showCBRateMiniGame &&
         a.showCBRateGame == b.showCBRateGame && a.hBannerShowTime == b.hBannerShowTime &&
         a.isStickee == b.isStickee && a.friendGameRate == b.friendGameRate && a.ccbVersion == b.ccbVersion;
}

// Everything but the weight, which the draw replaces.
bool sameEntry(const CustomCBData& a, const CustomCBData& b) {
  return a.id == b.id && a.name == b.name && a.description == b.description && a.bundleId == b.bundleId &&
         a.imageURL == b.imageURL && a.storeURL == b.storeURL;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The game logs every bad document; millions of lines would only slow the run.
  engine::setLogSink([](engine::LogLevel, const std::string&) {});
  engine::setLogEcho(false);

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spa-fuzz-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    std::perror("ConfigParseFuzzer: mkdtemp");
    std::exit(1);
  }
  gBase = buf.data();
  std::atexit(removeBase);

  engine::Director::reset();
  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->reset();
  files->setAssetRoot(SPA_ASSETS_DIR);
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

  // Nothing may be fetched, whatever a document names.
  AppConfigAux::getInstance()->setEndpoints("", "");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  AppConfigAux* aux = AppConfigAux::getInstance();

  AppConfigData config;
  if (aux->parseAppConfig(text, config)) {
    check(static_cast<bool>(config), "a parsed configuration is not valid");
    aux->setLocalAppConfigData(config, text);
    check(sameConfig(aux->getLocalAppConfigData(), config),
          "the configuration in use differs from the parsed one");
    checkCached("kAppConfigCache", text);
  } else {
    check(sameConfig(config, AppConfigData()), "a refused document changed the configuration");
  }

  std::vector<CustomCBData> list;
  if (aux->parseCustomCBConfig(text, list)) {
    check(!list.empty(), "a parsed list is empty");
    aux->setLocalCustomCBDatas(list, text);
    // The draw ranks the entries: their weights are a permutation of 0..n-1.
    const std::vector<CustomCBData> inUse = aux->getLocalCustomCBDatas();
    check(inUse.size() == list.size(), "the list in use differs from the parsed one");
    std::vector<bool> seen(inUse.size(), false);
    for (size_t i = 0; i < inUse.size(); ++i) {
      const CustomCBData& entry = inUse[i];
      check(sameEntry(entry, list[i]), "an entry in use differs from the parsed one");
      check(entry.weight >= 0 && static_cast<size_t>(entry.weight) < seen.size() && !seen[entry.weight],
            "the weights are not a permutation");
      seen[entry.weight] = true;
    }
    checkCached("kCustomCBCache", text);
  } else {
    check(list.empty(), "a refused list changed the entries");
  }
  return 0;
}
