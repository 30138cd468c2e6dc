/*
 * Keeps typed values in one JSON file and longer texts in files of their own, with the working
 * copy in memory under mutex_. load reads the store; the setters change only memory and note that
 * something changed. flush turns the changes into bytes and hands them to writer_, whose callback
 * writeEnded either records the success or makes the failed part due again. A file that could not
 * be read is held and not written over in this run, while a store that was read and found broken
 * is moved aside. flushAndWait tells whether the changes were really written.
 */
#include "engine/services/UserDefault.h"

#include <fcntl.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

// After the reader: the sanitizers' exception for rapidjson's stack names the header by this path.
#include <rapidjson/error/en.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/services/FileUtils.h"
#include "engine/services/TemporarySweep.h"

namespace engine {
namespace {

// The statics in these accessors are built on first use, so they also work when called from the
// initializer of a static object in another file.
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
// Read and written only under instanceMutex.
UserDefault*& instancePointer() {
  static UserDefault* p = nullptr;
  return p;
}
// Atomic because the write function given to writer_ reads it without holding mutex_.
std::atomic<KeyValueFileSystem*>& fileSystem() {
  static std::atomic<KeyValueFileSystem*> fs{nullptr};
  return fs;
}

KeyValueFileSystem& currentFileSystem() {
  KeyValueFileSystem* fs = fileSystem().load();
  return fs != nullptr ? *fs : posixFileSystem();
}

// Broken: read whole (or far enough) and not what a store file can be. Unreadable: the reading
// itself failed, for a reason that may pass; the file may well be good.
enum class ReadResult { Ok, Missing, Broken, Unreadable };

// Opened without blocking, so a FIFO planted at the name cannot hang the start; only a regular
// file of at most `maxBytes` is read.
ReadResult readFile(KeyValueFileSystem& fs, const std::string& path, std::size_t maxBytes, std::string& out) {
  const int fd = fs.openForRead(path);
  if (fd < 0) {
    // Only ENOENT counts as missing. Any other failure, such as a refused permission, must not
    // look like an empty store, or the next flush would replace a good file.
    if (errno == ENOENT) return ReadResult::Missing;
    logError("key-value store: cannot open %s: %s", path.c_str(), std::strerror(errno));
    return ReadResult::Unreadable;
  }
  // fstat looks at the file already open, so the checks and the read concern the same file even if
  // the name is given to another one meanwhile.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    logError("key-value store: cannot look at %s: %s", path.c_str(), std::strerror(errno));
    ::close(fd);
    return ReadResult::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    logError("key-value store: %s is not a regular file", path.c_str());
    ::close(fd);
    return ReadResult::Broken;
  }
  if (st.st_size > static_cast<off_t>(maxBytes)) {
    logError("key-value store: %s has %lld bytes, more than the %zu it may have", path.c_str(),
             static_cast<long long>(st.st_size), maxBytes);
    ::close(fd);
    return ReadResult::Broken;
  }
  char buf[16384];
  ReadResult result = ReadResult::Ok;
  for (;;) {
    const ssize_t n = fs.read(fd, buf, sizeof buf);
    if (n < 0) {
      logError("key-value store: cannot read %s: %s", path.c_str(), std::strerror(errno));
      // out may hold a part of the file by now; the callers use it only with Ok.
      result = ReadResult::Unreadable;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // A file that grows while being read is still held to the limit.
    if (out.size() > maxBytes) {
      logError("key-value store: %s grew past the %zu bytes it may have while being read", path.c_str(),
               maxBytes);
      result = ReadResult::Broken;
      break;
    }
  }
  ::close(fd);
  return result;
}

// Takes 1 to 64 letters, digits or underscores. The key goes into a path through documentPath, and
// with no slash or dot let in it cannot lead to another folder.
bool isDocumentKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  for (const char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The reader refuses a whole text for one number out of its range ("1e999", "0e400"): the
// numbers are rewritten so that it reads them all, each as the double strtod makes of it, and the
// handler drops the ones that are not finite ("NaN"). Strings are left as they are.
std::string withNumbersInRange(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      out += c;
      // An escape is copied as a pair, so an escaped quote does not end the string.
      if (c == '\\' && i + 1 < text.size())
        out += text[++i];
      else if (c == '"')
        inString = false;
      ++i;
      continue;
    }
    if (c == '"') inString = true;
    if (c != '-' && !(c >= '0' && c <= '9')) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    // strchr also finds the terminating NUL of its list, so a NUL byte in the text needs a test of
    // its own or it would count as part of a number.
    while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) != nullptr && text[end] != '\0')
      ++end;
    const std::string number = text.substr(i, end - i);
    i = end;
    std::int64_t whole = 0;
    const bool integral = number.find_first_of(".eE") == std::string::npos;
    auto [last, ec] = std::from_chars(number.data(), number.data() + number.size(), whole);
    // A run without a digit, such as the minus of "-Infinity", and an integer that fits 64 bits
    // pass unchanged. A larger integer, say 9223372036854775808, goes on and becomes a double.
    if (number.find_first_of("0123456789") == std::string::npos ||
        (integral && ec == std::errc() && last == number.data() + number.size())) {
      out += number;
      continue;
    }
    const double d = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(d)) {
      out += "NaN";
      continue;
    }
    char buf[40];
    // Seventeen significant digits are enough to read the same double back.
    std::snprintf(buf, sizeof buf, "%.17g", d);
    out += buf;
    // "0e400" is printed as "0" and leaves as "0.0"; without the point RawNumber would keep it as
    // an integer.
    if (std::strpbrk(buf, ".en") == nullptr) out += ".0";  // stays a double, as it was written
  }
  return out;
}

// Never replaces an existing file: probes for the first free suffix.
void moveAside(const std::string& path) {
  for (unsigned n = 1; n < 10000; ++n) {
    std::string aside = path + ".broken-" + std::to_string(n);
    struct stat st;
    // lstat does not follow links, so even a dangling link counts as a taken name.
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
      logError("key-value store: %s is broken; kept as %s, starting empty", path.c_str(), aside.c_str());
    } else {
      logError("key-value store: %s is broken and cannot be moved to %s: %s", path.c_str(), aside.c_str(),
               std::strerror(errno));
    }
    return;
  }
  logError("key-value store: %s is broken and no free name is left for it", path.c_str());
}

// Reads the store's text event by event: the parse is iterative (no recursion, whatever the
// nesting) and stops at a depth the store never writes. Numbers arrive as their text and are
// converted here, so an odd number cannot become something else on the way in.
template <class Values>
class StoreTextReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, StoreTextReader<Values>> {
 public:
  // All three are kept by reference and must outlive the reader; values and counts go straight
  // into the caller's objects while the parse runs.
  StoreTextReader(const std::string& where, Values& values, UserDefault::TextReport& report)
      : where_(where), values_(values), report_(report) {}

  bool StartObject() { return open(); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return depth_ == 0 ? notAnObject() : open(); }
  bool EndArray(rapidjson::SizeType) { return close(); }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    // Only keys of the root object are remembered; a nested key must not replace the name under
    // which the next value is stored or logged.
    if (depth_ == 1) key_.assign(s, n);
    return true;
  }
  bool Null() { return depth_ == 0 ? notAnObject() : drop(); }
  bool Bool(bool b) { return keep(b); }
  bool String(const char* s, rapidjson::SizeType n, bool) { return keep(std::string(s, n)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    // A number inside a nested value is skipped without being counted, since open has already
    // reported the whole value as dropped.
    if (depth_ != 1) return depth_ == 0 ? notAnObject() : true;
    const std::string text(s, n);
    // The spelling decides the type: "1" is kept as a 64-bit integer, "1.0" and "1e0" as doubles.
    // "NaN" and "Infinity" come here too; from_chars turns them down and the check for finite
    // numbers drops them.
    const bool integral = text.find_first_of(".eE") == std::string::npos;
    if (integral) {
      std::int64_t i = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
      if (ec == std::errc() && end == text.data() + text.size()) return keep(i);
    }
    // strtod rounds correctly and has no undefined case; an underflow reads as (signed) zero.
    const double d = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(d)) {
      logError("key-value store: %s: key \"%s\" holds %s, not a finite number; dropped", where_.c_str(),
               key_.c_str(), text.c_str());
      ++report_.dropped;
      return true;
    }
    return keep(d);
  }

  bool tooDeep() const { return tooDeep_; }
  bool notObject() const { return notObject_; }

 private:
  // An object or array right under the root is the value of key_ and is reported once, here. Its
  // content then passes at depth 2 or more, where keep and drop do nothing.
  bool open() {
    if (depth_ == 1) drop();
    if (++depth_ > UserDefault::kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  bool notAnObject() {
    notObject_ = true;
    return false;
  }
  // Returns true so that the parse goes on: an odd value costs its own key, not the whole store.
  bool drop() {
    if (depth_ != 1) return true;
    logError("key-value store: %s: key \"%s\" has an unsupported type; dropped", where_.c_str(),
             key_.c_str());
    ++report_.dropped;
    return true;
  }
  template <class T>
  bool keep(T value) {
    // A value at depth 0 is the whole text, as in a file that holds just "5", and a store must be
    // an object. For a key given twice the later value replaces the earlier one, and kept counts
    // both.
    if (depth_ == 0) return notAnObject();
    if (depth_ == 1) {
      values_[key_] = std::move(value);
      ++report_.kept;
    }
    return true;
  }

  const std::string& where_;
  Values& values_;
  UserDefault::TextReport& report_;
  // 0 outside the root, 1 directly inside the root object, more inside nested values.
  int depth_ = 0;
  std::string key_;
  bool tooDeep_ = false;
  bool notObject_ = false;
};

// The limits are tested before the cast, which is undefined for a double outside int: 3e9 gives
// the largest int, 2.9 gives 2. A NaN passes both tests, so the caller must rule it out first.
int clampToInt(double d) {
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

}  // namespace

// Loading happens under instanceMutex, so a second thread asking at the same time waits and gets a
// store that is already filled.
UserDefault* UserDefault::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  UserDefault*& p = instancePointer();
  if (p == nullptr) {
    p = new UserDefault(FileUtils::getInstance()->getWritablePath() + "UserDefault.json");
    p->load();
    registerSessionService(&UserDefault::destroyInstance);
  }
  return p;
}

// Pointers handed out by getInstance dangle after this. The next getInstance builds a new object
// and reads the file again.
void UserDefault::destroyInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete instancePointer();
  instancePointer() = nullptr;
}

// The object is not owned: it must outlive every read and queued write that uses it. Null goes
// back to the POSIX file system.
void UserDefault::setFileSystem(KeyValueFileSystem* fs) { fileSystem().store(fs); }

// The file system is looked up when a write takes place, not when it is queued, so setFileSystem
// also affects writes still waiting.
UserDefault::UserDefault(std::string path)
    : path_(std::move(path)), writer_([](const FileWriter::File& file) {
        return writeFileAtomically(currentFileSystem(), file.path, file.bytes.data(), file.bytes.size());
      }) {}

void UserDefault::load() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string::size_type slash = path_.rfind('/');
  // "/data/UserDefault.json" is split into "/data/" and "UserDefault.json". Without a slash npos +
  // 1 wraps to 0, which gives an empty folder and the whole path as the name. The sweep comes
  // before this object queues any write, as it would also remove this process's temporaries for
  // that name.
  sweepStaleTemporaries(path_.substr(0, slash + 1), path_.substr(slash + 1));
  std::string text;
  TextReport report;
  switch (readFile(currentFileSystem(), path_, kMaxFileBytes, text)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Unreadable:
      // Makes flush leave path_ alone for the life of this object; the values still work in
      // memory.
      held_ = true;
      logError(
          "key-value store: %s stays as it is; starting on defaults, and nothing is written over it in this "
          "run",
          path_.c_str());
      return;
    case ReadResult::Ok:
      if (parseText(text, path_, values_, report)) return;
      logError("key-value store: %s %s", path_.c_str(), report.refusal.c_str());
      break;
    case ReadResult::Broken:
      break;
  }
  // The parse may have stored some keys before it stopped, and a broken store has to start empty,
  // not half filled.
  values_.clear();
  moveAside(path_);
}

// Used by load and by both checks, so that they judge a text alike; where serves only the log.
// After a failed parse values may hold a part of the text, and the caller has to clear it or throw
// it away.
bool UserDefault::parseText(const std::string& text, const std::string& where,
                            std::map<std::string, Value>& values, TextReport& report) {
  if (text.size() > kMaxFileBytes) {
    report.refusal = "is larger than a store may be";
    return false;
  }
  // The text may hold a NUL byte: the reader would stop there and take the rest for unread.
  if (text.find('\0') != std::string::npos) {
    report.refusal = "holds a NUL byte";
    return false;
  }
  // Numbers come as text so that the handler converts them itself, and the NaN flag lets the "NaN"
  // left by withNumbersInRange through the reader. The iterative flag keeps deep nesting off the
  // call stack.
  constexpr unsigned kFlags =
      rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag;
  const std::string* source = &text;
  std::string rewritten;
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass may have stored and counted keys before it met the number that was too big,
    // so the second starts from nothing.
    values.clear();
    report = TextReport();
    StoreTextReader<std::map<std::string, Value>> handler(where, values, report);
    rapidjson::Reader reader;
    rapidjson::StringStream stream(source->c_str());
    reader.Parse<kFlags>(stream, handler);
    if (pass == 0 && reader.GetParseErrorCode() == rapidjson::kParseErrorNumberTooBig) {
      rewritten = withNumbersInRange(text);
      source = &rewritten;
      continue;
    }
    // The handler's own reasons are asked first: when it stops the parse, the reader reports just
    // a termination, which would hide why.
    if (handler.tooDeep()) {
      report.refusal = "is nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } else if (handler.notObject()) {
      report.refusal = "is not a JSON object";
    } else if (reader.HasParseError()) {
      report.refusal = std::string("is not JSON: ") +
                       rapidjson::GetParseError_En(reader.GetParseErrorCode()) + " at byte " +
                       std::to_string(reader.GetErrorOffset());
    }
    break;
  }
  // An empty refusal is the sign of success, so each way to fail must set one. Dropped keys do not
  // make a load fail.
  report.loaded = report.refusal.empty();
  return report.loaded;
}

// Parses into a map that is thrown away, so it touches no stored value and needs no lock.
UserDefault::TextReport UserDefault::checkText(const std::string& text) {
  std::map<std::string, Value> values;
  TextReport report;
  parseText(text, "(text)", values, report);
  return report;
}

// Reads by the same rules as load, but it neither moves a broken file aside nor holds an
// unreadable one.
UserDefault::TextReport UserDefault::checkFile(const std::string& path) {
  std::string text;
  TextReport report;
  switch (readFile(currentFileSystem(), path, kMaxFileBytes, text)) {
    case ReadResult::Missing:
      report.refusal = "is missing";
      return report;
    case ReadResult::Broken:
      report.refusal = "cannot be read as a store file";
      return report;
    case ReadResult::Unreadable:
      report.refusal = "cannot be read now";
      return report;
    case ReadResult::Ok:
      break;
  }
  std::map<std::string, Value> values;
  parseText(text, path, values, report);
  return report;
}

// The caller holds mutex_ and must be done with the pointer before releasing it, since a later set
// or delete may change or free the value.
const UserDefault::Value* UserDefault::find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// Numbers convert, with zero as false; a stored string is not interpreted and gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = find(key);
  if (v == nullptr) return defaultValue;
  if (auto b = std::get_if<bool>(v)) return *b;
  if (auto i = std::get_if<std::int64_t>(v)) return *i != 0;
  if (auto d = std::get_if<double>(v)) return *d != 0.0;
  return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = find(key);
  if (v == nullptr) return defaultValue;
  if (auto b = std::get_if<bool>(v)) return *b ? 1 : 0;
  // The way through double may round integers beyond 2^53, but those lie far outside int and are
  // clamped anyway: 5000000000 gives 2147483647.
  if (auto i = std::get_if<std::int64_t>(v)) return clampToInt(static_cast<double>(*i));
  if (auto d = std::get_if<double>(v)) return std::isnan(*d) ? defaultValue : clampToInt(*d);
  return defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = find(key);
  if (v == nullptr) return defaultValue;
  if (auto b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
  if (auto i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(v)) return *d;
  return defaultValue;
}

// Takes no lock itself, because getDoubleForKey takes mutex_ and a second lock on the same thread
// would not return.
float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
  return static_cast<float>(getDoubleForKey(key, static_cast<double>(defaultValue)));
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value* v = find(key);
  if (v == nullptr) return defaultValue;
  if (auto s = std::get_if<std::string>(v)) return *s;
  return defaultValue;
}

// An equal value is no change, which lets a flush with nothing new return at once. The type is
// part of the comparison: the integer 1 set over the boolean true counts as a change.
void UserDefault::set(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  ++changes_;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void UserDefault::setIntegerForKey(const std::string& key, int value) {
  set(key, static_cast<std::int64_t>(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
  // JSON has no form for NaN or infinity. The writer would refuse one, and storeTextLocked would
  // then turn down the whole store at each flush until the value was gone.
  if (!std::isfinite(value)) {
    logError("key-value store: refusing a non-finite value for \"%s\"", key.c_str());
    return;
  }
  set(key, value);
}

// The float is widened as it is: 0.1f is stored as 0.10000000149011612, so getDoubleForKey does
// not give 0.1 back, while getFloatForKey gives the same float.
void UserDefault::setFloatForKey(const std::string& key, float value) { setDoubleForKey(key, value); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

bool UserDefault::hasKey(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (values_.erase(key) != 0) ++changes_;
}

// Reads the document's file on the first call for a key and answers from documents_ after that.
// The caller holds mutex_. Null comes back only for a key that cannot name a document.
UserDefault::Document* UserDefault::documentLocked(const std::string& key) {
  if (!isDocumentKey(key)) {
    logError("key-value store: \"%s\" cannot name a document", key.c_str());
    return nullptr;
  }
  auto found = documents_.find(key);
  if (found != documents_.end()) return &found->second;
  Document& doc = documents_[key];
  std::string text;
  const ReadResult read = readFile(currentFileSystem(), documentPath(key), kMaxDocumentBytes, text);
  // After Missing or Broken the text stays empty, unless an old value in the store supplies it
  // below.
  if (read == ReadResult::Ok) doc.text = std::move(text);
  if (read == ReadResult::Unreadable) {
    doc.held = true;
    logError("key-value store: the document %s stays as it is and is not written over in this run",
             documentPath(key).c_str());
  }
  // A store written before documents had files of their own holds the text as a value.
  auto old = values_.find(key);
  if (old != values_.end() && std::holds_alternative<std::string>(old->second) && !doc.held) {
    // A file that was read wins over the old value, which is then just erased. Otherwise the value
    // becomes the text and is due at the next flush.
    if (read != ReadResult::Ok) {
      doc.text = std::get<std::string>(old->second);
      doc.pending = true;
      log("key-value store: \"%s\" moves from %s to %s", key.c_str(), path_.c_str(),
          documentPath(key).c_str());
    }
    // The document is written before the store that lacks the value: neither is lost on the way.
    values_.erase(old);
    ++changes_;
  } else if (old != values_.end() && doc.held) {
    // The old value is shown but stays in values_: a held document is not written, so erasing the
    // value would lose the text with the next store.
    if (auto* s = std::get_if<std::string>(&old->second)) doc.text = *s;
  }
  return &doc;
}

// May read a file and move a value out of the store on the first call. An empty result stands
// alike for a refused key, a missing document and an empty one.
std::string UserDefault::getDocumentForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Document* doc = documentLocked(key);
  return doc != nullptr ? doc->text : std::string();
}

// True means the text is taken into memory. That includes a held document, which flush passes
// over; its pending flag then makes flushAndWait return false.
bool UserDefault::setDocumentForKey(const std::string& key, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  Document* doc = documentLocked(key);
  if (doc == nullptr) return false;
  // The same limit applies to reading, so a longer document could be written but not loaded again.
  if (text.size() > kMaxDocumentBytes) {
    logError(
        "key-value store: the document \"%s\" would have %zu bytes, more than the %zu it may have; "
        "refused, the old one stays",
        key.c_str(), text.size(), kMaxDocumentBytes);
    return false;
  }
  if (doc->text == text) return true;
  doc->text = text;
  doc->pending = true;
  return true;
}

// Writes all values anew, as the file is replaced as a whole. text is set only on success, and the
// caller holds mutex_.
bool UserDefault::storeTextLocked(std::string& text) const {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  bool written = writer.StartObject();
  for (const auto& [key, value] : values_) {
    written = written && writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    if (auto b = std::get_if<bool>(&value)) {
      written = written && writer.Bool(*b);
    } else if (auto i = std::get_if<std::int64_t>(&value)) {
      written = written && writer.Int64(*i);
    } else if (auto d = std::get_if<double>(&value)) {
      // The writer gives a double a point or an exponent, 1.0 and not 1, which is how RawNumber
      // tells it from an integer at the next load.
      written = written && writer.Double(*d);
    } else {
      const std::string& s = std::get<std::string>(value);
      written = written && writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
    if (!written) {
      logError("key-value store: key \"%s\" cannot be written; flush to %s refused, the old file stays",
               key.c_str(), path_.c_str());
      return false;
    }
  }
  written = writer.EndObject();
  if (!written || buffer.GetSize() > kMaxFileBytes) {
    logError("key-value store: the store would be %zu bytes, more than a load takes; flush to %s refused",
             buffer.GetSize(), path_.c_str());
    return false;
  }
  text.assign(buffer.GetString(), buffer.GetSize());
  return true;
}

// The result tells whether the store was accepted for writing, not whether the write went well.
// Even with false, pending documents may have been handed over.
bool UserDefault::flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<FileWriter::File> files;
  std::vector<std::string> documents;
  for (auto& [key, doc] : documents_) {
    if (!doc.pending || doc.held) continue;
    files.push_back({documentPath(key), doc.text});
    documents.push_back(key);
    // Cleared before the write has ended, so that a change made meanwhile sets it again and goes
    // out with the next flush; writeEnded sets it again after a failure.
    doc.pending = false;
  }
  // handed_ is the change count last given to the writer. A pending document brings the store
  // along even if no value has changed.
  if (files.empty() && changes_ == handed_) return true;
  bool accepted = true;
  bool withStore = false;
  // The store ends every write, after its documents: the writer keeps it last.
  if (held_) {
    if (!heldLogged_)
      logError(
          "key-value store: flush refused: %s could not be read at start and stays as it is; values kept "
          "in memory",
          path_.c_str());
    heldLogged_ = true;
    accepted = false;
  } else {
    std::string text;
    accepted = storeTextLocked(text);
    if (accepted) {
      files.push_back({path_, std::move(text)});
      withStore = true;
      // Moved only when the text could be made, so a refused store is tried again at the next
      // flush.
      handed_ = changes_;
    }
  }
  if (files.empty()) return accepted;
  const unsigned long long change = changes_;
  // writeEnded locks mutex_, which is held here, so the callback must not run inside this call. It
  // also uses this object, which has to live until the callback is done.
  writer_.write(std::move(files),
                [this, change, withStore, documents](const std::vector<std::string>& failed) {
                  writeEnded(change, withStore, documents, failed);
                });
  return accepted;
}

void UserDefault::writeEnded(unsigned long long change, bool withStore,
                             const std::vector<std::string>& documents,
                             const std::vector<std::string>& failedPaths) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool storeFailed = false;
  for (const std::string& path : failedPaths) {
    if (path == path_) storeFailed = true;
    for (const std::string& key : documents)
      if (documentPath(key) == path) documents_[key].pending = true;  // written again next flush
  }
  // Without the store among the files, the change counts have nothing to record.
  if (!withStore) return;
  if (!storeFailed) {
    written_ = change;
  } else {
    logError("key-value store: flush to %s failed; values kept in memory, written again at the next flush",
             path_.c_str());
    // With written_ 3 and a failed change 5, handed_ goes from 5 back to 3 and the next flush sees
    // work to do. If handed_ is already 6, a later write carries the same values and the count
    // stays.
    if (handed_ == change) handed_ = written_;
  }
}

// Waits without holding mutex_, which writeEnded needs in order to finish.
void UserDefault::waitForWrites() { writer_.wait(); }

// The result of flush is not used: the counts and pending flags, read after the wait, also show
// writes that failed. A change made by another thread in between gives false as well.
bool UserDefault::flushAndWait() {
  flush();
  waitForWrites();
  std::lock_guard<std::mutex> lock(mutex_);
  if (written_ != changes_) return false;  // a held file: false once anything changed
  for (const auto& entry : documents_)
    if (entry.second.pending) return false;
  return true;
}

}  // namespace engine
