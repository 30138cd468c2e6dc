// The key-value store: bool, int, double and text values kept in memory, written to
// "<writable path>/UserDefault.json" by flush. One instance, loaded on first use; safe from any
// thread. Writes are visible at once and durable only after a successful flush.
//
// File: one JSON object whose values are native JSON types (bool, integer, double, string).
// Reading a key stored under another type converts:
//   bool   <- number: non-zero is true
//   int    <- bool: 0/1; double: truncated toward zero, clamped to the int range
//   double <- bool: 0/1; int: as is          float <- as double, then narrowed
//   text and non-text never convert into each other: the default comes back.
// Non-finite doubles are refused at set (logged; the old value stays). At load, members of
// other JSON types (null, arrays, objects) and numbers that do not read as a finite double
// ("1e999" within the parser's range, a long mantissa with e308) are logged and dropped; a number
// below the smallest double reads as zero of its sign. Integers that fit 64 bits are integers.
//
// Load reads only a regular file (opened without blocking, so a FIFO is refused, not waited on)
// of at most kMaxFileBytes, parses without recursion and refuses nesting deeper than kMaxDepth.
// A file that cannot be loaded (unreadable, not a regular file, too big, too deep, not JSON, not
// an object) is renamed aside to "UserDefault.json.broken-<n>" (the first free n from 1), logged,
// and the store starts empty. Load first removes the temporaries killed flushes left beside the
// file ("UserDefault.json.tmp-*"): no flush of the store runs before its load.
// flush only writes when something changed since the last load or successful flush; a failed
// flush logs, keeps the values and leaves the old file in place (see writeFileAtomically). A
// flush whose text would be larger than a load takes is refused the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "engine/services/KeyValueFileSystem.h"

namespace engine {

class UserDefault {
 public:
  static UserDefault* getInstance();
  // Drops the instance without flushing, as a killed process would; the next getInstance
  // loads the file again.
  static void destroyInstance();
  // The filesystem steps flush uses; null restores the POSIX one. Not owned; outlives its use.
  static void setFileSystem(KeyValueFileSystem* fs);

  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string()) const;

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setDoubleForKey(const std::string& key, double value);
  void setFloatForKey(const std::string& key, float value);  // stored as a double
  void setStringForKey(const std::string& key, const std::string& value);

  bool hasKey(const std::string& key) const;
  void deleteValueForKey(const std::string& key);

  bool flush();
  const std::string& filePath() const { return path_; }

  static constexpr std::size_t kMaxFileBytes = 1 << 20;
  static constexpr int kMaxDepth = 64;

  // What load makes of a store file's text, without touching a file or the instance: the members
  // kept and dropped, and why a text that would be moved aside is refused (empty when loaded).
  struct TextReport {
    bool loaded = false;
    std::size_t kept = 0;
    std::size_t dropped = 0;
    std::string refusal;
  };
  static TextReport checkText(const std::string& text);
  // The same for a file, read as load reads it (a missing file is refused here); never moves it.
  static TextReport checkFile(const std::string& path);

 private:
  using Value = std::variant<bool, std::int64_t, double, std::string>;

  explicit UserDefault(std::string path);
  void load();
  static bool parseText(const std::string& text, const std::string& where,
                        std::map<std::string, Value>& values, TextReport& report);
  void set(const std::string& key, Value value);
  const Value* find(const std::string& key) const;

  mutable std::mutex mutex_;
  std::string path_;                     // fixed at load
  std::map<std::string, Value> values_;  // sorted, so the file is stable
  bool dirty_ = false;                   // changed since the last load or successful flush
};

}  // namespace engine
