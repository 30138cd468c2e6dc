/*
 * Tries one text first as an application configuration and then as a cross-promotion list,
 * applying whatever is accepted to the shared AppConfigAux. What the getters then return must
 * match the parsed result, and the raw text must come back from UserDefault under its cache key. A
 * refused text must leave the output argument as it was.
 */
#include <cstddef>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "app/config/AppConfigAux.h"
#include "app/config/AppConfigData.h"
#include "app/config/CustomCBData.h"
#include "engine/services/UserDefault.h"

namespace fuzz {
namespace {

constexpr const char* kTarget = "config_parse";

// The raw text must survive the store's documents, in memory and after a reload from disk.
void checkCached(const char* key, const std::string& text) {
  check(engine::UserDefault::getInstance()->getDocumentForKey(key) == text, kTarget, "cached text differs");
  // Dropping the instance makes the next getInstance build a new store, which has to load the text
  // again. The pointer is fetched anew on each use because the earlier one does not outlive this
  // call.
  engine::UserDefault::destroyInstance();
  check(engine::UserDefault::getInstance()->getDocumentForKey(key) == text, kTarget,
        "reloaded cached text differs");
}

bool sameConfig(const AppConfigData& a, const AppConfigData& b) {
  // Compared field by field, so a field added to AppConfigData goes unchecked until it is listed
  // here too.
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

void configParse(const std::string& text) {
  AppConfigAux* aux = AppConfigAux::getInstance();
  // Nothing may be fetched, whatever a document names.
  aux->setEndpoints("", "");

  AppConfigData config;
  if (aux->parseAppConfig(text, config)) {
    check(static_cast<bool>(config), kTarget, "a parsed configuration is not valid");
    aux->setLocalAppConfigData(config, text);
    check(sameConfig(aux->getLocalAppConfigData(), config), kTarget,
          "the configuration in use differs from the parsed one");
    checkCached("kAppConfigCache", text);
  } else {
    // config has been passed only to the parser, so any difference from a fresh object means
    // values were written before the refusal.
    check(sameConfig(config, AppConfigData()), kTarget, "a refused document changed the configuration");
  }

  std::vector<CustomCBData> list;
  if (aux->parseCustomCBConfig(text, list)) {
    check(!list.empty(), kTarget, "a parsed list is empty");
    aux->setLocalCustomCBDatas(list, text);
    // The draw ranks the entries: their weights are a permutation of 0..n-1.
    const std::vector<CustomCBData> inUse = aux->getLocalCustomCBDatas();
    check(inUse.size() == list.size(), kTarget, "the list in use differs from the parsed one");
    // A failure handler may return, so this stops the loop below from indexing list past its end.
    if (inUse.size() != list.size()) return;
    std::vector<bool> seen(inUse.size(), false);
    for (std::size_t i = 0; i < inUse.size(); ++i) {
      const CustomCBData& entry = inUse[i];
      check(sameEntry(entry, list[i]), kTarget, "an entry in use differs from the parsed one");
      // The range tests come before the lookup, so seen is indexed only with 0..n-1. With three
      // entries, weights 2, 0, 1 are all fresh, while 2, 0, 2 fails at the third because seen[2]
      // is already set. Since n fresh values below n must cover them all, no final pass over seen
      // is needed.
      const bool fresh =
          entry.weight >= 0 && static_cast<std::size_t>(entry.weight) < seen.size() && !seen[entry.weight];
      check(fresh, kTarget, "the weights are not a permutation");
      if (fresh) seen[entry.weight] = true;
    }
    checkCached("kCustomCBCache", text);
  } else {
    check(list.empty(), kTarget, "a refused list changed the entries");
  }
}

}  // namespace fuzz
