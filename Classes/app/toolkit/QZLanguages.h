// The interface text table: key -> translation, read from "jp.txt" on a Japanese device and from
// "en.txt" on every other. The process-wide table from curLanguages() is never destroyed; a
// translation returned by valueForString stays valid until the table is next loaded or reset, and
// a key without one comes back as the caller's own pointer.
#pragma once

#include <map>
#include <string>

namespace QZSupports {

// The entries of a language file: "key" = "value"; one after another, each up to its semicolon
// (the last may go without), anything between the quoted texts that holds no double quote. A
// key or value never holds a double quote; an entry without both is skipped, a key given again
// keeps its last value. Linear in the text's length.
std::map<std::string, std::string> parseLanguageEntries(const std::string& text);

class QZLanguages {
 public:
  // Created and loaded on the first call; engine thread only.
  static QZLanguages* curLanguages();

  QZLanguages();  // loads the table for the device's current language
  virtual ~QZLanguages();
  QZLanguages(const QZLanguages&) = delete;
  QZLanguages& operator=(const QZLanguages&) = delete;

  // Reads the language's file into the table; a missing or empty file leaves the table as it is.
  void initCurLanguage();
  // Empties the table and reads it again, so a changed device language takes effect.
  void resetCurrentLanguage();

  // The key's translation, or the key itself when it has none (the key is then recorded with an
  // empty translation). Null reads as "".
  const char* valueForString(const char* key);

 private:
  int currentLanguage_ = 0;  // engine::Device::Language of the last load (9 = Japanese)
  std::map<std::string, std::string> texts_;
};

}  // namespace QZSupports
