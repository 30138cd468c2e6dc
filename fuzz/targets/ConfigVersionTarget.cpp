/*
 * Reads one text as a version document twice, expecting the same outcome both times and an
 * untouched output string unless a version was found.
 */
#include <string>

#include "FuzzTargets.h"
#include "app/config/AppConfigAux.h"

namespace fuzz {

void configVersion(const std::string& text) {
  constexpr const char* kTarget = "config_version";
  const AppConfigAux* aux = AppConfigAux::getInstance();
  // A marker rather than an empty string, so that a parser clearing its output without finding a
  // version is noticed too.
  std::string version = "untouched";
  const AppConfigAux::VersionDocument result = aux->parseAppConfigVersion(text, version);
  if (result != AppConfigAux::VersionDocument::WithVersion)
    check(version == "untouched", kTarget, "a document without a version gave one");
  else
    check(version.size() <= text.size(), kTarget, "the version is longer than its document");
  // The same text reads the same way again: nothing is kept between documents.
  std::string again;
  check(aux->parseAppConfigVersion(text, again) == result, kTarget, "a second read differs");
  // Without a version the two strings differ by their starting values, so they are compared only
  // here.
  if (result == AppConfigAux::VersionDocument::WithVersion)
    check(again == version, kTarget, "a second read gives another version");
}

}  // namespace fuzz
