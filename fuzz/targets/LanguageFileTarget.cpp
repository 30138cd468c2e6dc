/*
 * Parses a language file into a sorted map, writes the map out in the same syntax and expects a
 * second parse to give an equal map.
 */
#include <map>
#include <string>

#include "FuzzTargets.h"
#include "app/toolkit/QZLanguages.h"

namespace fuzz {

void languageFile(const std::string& input) {
  constexpr const char* kTarget = "language_file";
  const std::map<std::string, std::string> entries = QZSupports::parseLanguageEntries(input);
  std::string written;
  for (const auto& entry : entries) {
    check(!entry.first.empty() && !entry.second.empty(), kTarget, "an empty key or translation");
    check(entry.first.find_first_of("\";") == std::string::npos &&
              entry.second.find_first_of("\";") == std::string::npos,
          kTarget, "a key or translation holds a quote or a semicolon");
    // Key a with translation b becomes "a" = "b"; on its own line. Nothing is escaped, which
    // relies on the check above that neither part holds a quote or a semicolon.
    written += "\"" + entry.first + "\" = \"" + entry.second + "\";\n";
  }
  // The table written out as a language file reads back as itself.
  check(QZSupports::parseLanguageEntries(written) == entries, kTarget,
        "the entries written out do not read back the same");
}

}  // namespace fuzz
