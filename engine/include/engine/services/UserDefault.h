// The key-value store: bool, int, double and text values kept in memory, written to
// "<writable path>/UserDefault.json" by flush. One instance, loaded on first use; safe from any
// thread. Writes are visible at once and durable only once a flush after them has been written
// (below: flush returns before the disk is done, flushAndWait after).
//
// File: one JSON object whose values are native JSON types (bool, integer, double, string).
// Reading a key stored under another type converts:
//   bool   <- number: non-zero is true
//   int    <- bool: 0/1; double: truncated toward zero, clamped to the int range
//   double <- bool: 0/1; int: as is          float <- as double, then narrowed
//   text and non-text never convert into each other: the default comes back.
// Non-finite doubles are refused at set (logged; the old value stays). At load, members of
// other JSON types (null, arrays, objects) and numbers that do not read as a finite double
// ("1e999", NaN, Infinity, a long mantissa with e308) are logged and dropped, each alone; a
// number below the smallest double reads as zero of its sign ("0e400" as zero). Integers that
// fit 64 bits are integers.
//
// Load reads only a regular file (opened without blocking, so a FIFO is refused, not waited on)
// of at most kMaxFileBytes, parses without recursion and refuses nesting deeper than kMaxDepth.
// A file read whole and found broken (not a regular file, too big, too deep, not JSON, not an
// object, a NUL byte) is renamed aside to "UserDefault.json.broken-<n>" (the first free n from 1),
// logged, and the store starts empty. A file that cannot be opened or read for another reason
// (permission, EIO, too many open files) stays where it is: the store starts empty, logs it, and
// refuses every flush of this instance, so the player's file is never written over with defaults.
// Load first removes the temporaries killed writes left beside the file and its documents
// ("UserDefault.json.tmp-*", "UserDefault.json.<key>.tmp-*"): no write of the store runs before
// its load.
//
// Documents: long texts (downloaded documents) kept apart from the values, each in a file of its
// own, "UserDefault.json.<key>" (a key of letters, digits and '_'), written atomically as the
// store is, at most kMaxDocumentBytes each, and not counted in the store's size. Read on first
// use; a store written before documents had files holds such a text as a string value under the
// same key: the first use moves it into the document (written at the next flush, the value
// deleted after the document is on disk). A document file that cannot be read is never written
// over either; one too big is taken as missing and replaced by the next write.
//
// flush hands a snapshot of what changed since the last write to the store's writer thread and
// returns at once; the writer writes (see writeFileAtomically) the changed documents, then the
// store file. Flushes asked while a write is running merge into the next write. A value is durable
// once the write of a flush asked after it has ended well: flushAndWait waits for that and says
// whether it holds. A failed write is logged, the values stay in memory and the next flush writes
// them again. Only a store whose text fits kMaxFileBytes (what a load takes) is written: at that
// cap flush refuses at once, logs, and the old file stays; documents never count towards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "engine/services/FileWriter.h"
#include "engine/services/KeyValueFileSystem.h"

namespace engine {

class UserDefault {
 public:
  static UserDefault* getInstance();
  // Drops the instance without flushing what changed since the last flush, as a killed process
  // would, once the writes already asked for are done; the next getInstance loads the file again.
  static void destroyInstance();
  // The filesystem steps load and flush use; null restores the POSIX one. Not owned; outlives
  // its use (the writer thread uses it too).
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

  // Empty when absent (or the key is not a document's). A text over the cap or under a key that
  // is not a document's is refused (false) with a log line, and the old text stays.
  std::string getDocumentForKey(const std::string& key);
  bool setDocumentForKey(const std::string& key, const std::string& text);
  std::string documentPath(const std::string& key) const { return path_ + "." + key; }

  // False when the flush is refused at once (the text over the cap, a key that cannot be written,
  // a file that could not be read at load); true when the write was handed over or nothing changed.
  bool flush();
  // flush, then waitForWrites: true when the files hold every value and document as they are
  // now. For the program's end and going to the background.
  bool flushAndWait();
  // Returns once the writes of the flushes asked so far have ended, well or not.
  void waitForWrites();
  const std::string& filePath() const { return path_; }

  static constexpr std::size_t kMaxFileBytes = 1 << 20;
  static constexpr std::size_t kMaxDocumentBytes = 1 << 20;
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
  struct Document {
    std::string text;
    bool pending = false;  // to be written at the next flush
    bool held = false;     // its file could not be read: never written over
  };

  explicit UserDefault(std::string path);
  void load();
  static bool parseText(const std::string& text, const std::string& where,
                        std::map<std::string, Value>& values, TextReport& report);
  void set(const std::string& key, Value value);
  const Value* find(const std::string& key) const;
  Document* documentLocked(const std::string& key);
  bool storeTextLocked(std::string& text) const;
  void writeEnded(unsigned long long change, bool withStore, const std::vector<std::string>& documents,
                  const std::vector<std::string>& failedPaths);

  mutable std::mutex mutex_;
  std::string path_;                     // fixed at load
  std::map<std::string, Value> values_;  // sorted, so the file is stable
  std::map<std::string, Document> documents_;
  // Counts of value changes: made, handed to the writer, on disk. Equal: nothing to write.
  unsigned long long changes_ = 0;
  unsigned long long handed_ = 0;
  unsigned long long written_ = 0;
  bool held_ = false;  // the file could not be read at load: never written over
  bool heldLogged_ = false;
  FileWriter writer_;  // last: its thread ends before the members it writes back to go
};

}  // namespace engine
