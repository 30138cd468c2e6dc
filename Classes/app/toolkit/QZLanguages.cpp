/*
 * Loads a file of quoted texts into a map and answers lookups from it. The constructor and
 * resetCurrentLanguage both go through initCurLanguage, which picks the file by device language
 * and has parseLanguageEntries turn its text into pairs. Lookups can add to the map as well, so
 * asking for a text is not a pure read.
 */
#include "app/toolkit/QZLanguages.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/services/Device.h"
#include "engine/services/FileUtils.h"

namespace QZSupports {

namespace {

constexpr int kJapanese = static_cast<int>(engine::Device::Language::Japanese);

// The non-empty runs between double quotes.
std::vector<std::string> splitAtQuotes(const std::string& text) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    std::string::size_type quote = text.find('"', start);
    if (quote == std::string::npos) quote = text.size();
    if (quote > start) pieces.push_back(text.substr(start, quote - start));
    // With no quote left this passes the text's end and stops the loop.
    start = quote + 1;
  }
  return pieces;
}

}  // namespace

// Entries "key" = "value"; with anything between them that holds no double quote.
std::map<std::string, std::string> parseLanguageEntries(const std::string& text) {
  std::map<std::string, std::string> entries;
  std::string::size_type pos = 0;
  while (pos < text.size()) {
    const std::string::size_type open = text.find('"', pos);
    if (open == std::string::npos) break;
    // An entry runs from after its opening quote to its semicolon, however long it is.
    std::string::size_type end = text.find(';', open + 1);
    if (end == std::string::npos) end = text.size();
    const std::string collected = text.substr(open + 1, end - open - 1);
    pos = end + 1;
    if (collected.empty()) continue;
    // For "yes" = "Ja"; the collected part runs from yes to the last quote and splits into yes,
    // the separator and Ja. An empty value leaves only two pieces, so the entry is skipped and
    // lookups give the key.
    const std::vector<std::string> pieces = splitAtQuotes(collected);
    if (pieces.size() >= 3) entries[pieces[0]] = pieces[2];  // pieces[1] is the separator
  }
  return entries;
}

QZLanguages* QZLanguages::curLanguages() {
  static QZLanguages* const table = new QZLanguages();  // lives until the process ends
  return table;
}

QZLanguages::QZLanguages() { initCurLanguage(); }

QZLanguages::~QZLanguages() = default;

void QZLanguages::initCurLanguage() {
  currentLanguage_ = static_cast<int>(engine::Device::getCurrentLanguage());
  const char* file = currentLanguage_ == kJapanese ? "jp.txt" : "en.txt";
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(file);
  if (path.empty()) {
    engine::log("QZLanguages: %s not found, texts show their keys", file);
    return;
  }
  const std::string text = files->getStringFromFile(path);
  if (text.empty()) {
    engine::log("QZLanguages: %s is empty or unreadable, texts show their keys", file);
    return;
  }
  std::map<std::string, std::string> entries = parseLanguageEntries(text);
  if (entries.empty()) engine::log("QZLanguages: no entries in %s", file);
  for (auto& entry : entries) texts_[entry.first] = std::move(entry.second);
}

void QZLanguages::resetCurrentLanguage() {
  // Without this, keys that the new file lacks would keep the old language's text, since loading
  // only overwrites.
  texts_.clear();
  initCurLanguage();
}

const char* QZLanguages::valueForString(const char* key) {
  if (key == nullptr) {
    engine::log("QZLanguages: null key");
    return "";
  }
  // The lookup inserts an unknown key; std::map keeps its entries in place, so pointers handed out
  // earlier stay valid.
  const std::string& value = texts_[key];
  return value.empty() ? key : value.c_str();
}

}  // namespace QZSupports
