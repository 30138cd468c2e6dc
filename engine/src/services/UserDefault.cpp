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
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
UserDefault*& instancePointer() {
  static UserDefault* p = nullptr;
  return p;
}
std::atomic<KeyValueFileSystem*>& fileSystem() {
  static std::atomic<KeyValueFileSystem*> fs{nullptr};
  return fs;
}

enum class ReadResult { Ok, Missing, Failed };

// Opened without blocking, so a FIFO planted at the name cannot hang the start; only a regular
// file of at most the size limit is read.
ReadResult readFile(const std::string& path, std::string& out) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    logError("key-value store: cannot open %s: %s", path.c_str(), std::strerror(errno));
    return ReadResult::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    logError("key-value store: %s is not a regular file", path.c_str());
    ::close(fd);
    return ReadResult::Failed;
  }
  if (st.st_size > static_cast<off_t>(UserDefault::kMaxFileBytes)) {
    logError("key-value store: %s has %lld bytes, more than the %zu a store may have", path.c_str(),
             static_cast<long long>(st.st_size), UserDefault::kMaxFileBytes);
    ::close(fd);
    return ReadResult::Failed;
  }
  char buf[16384];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // A file that grows while being read is still held to the limit.
    if (out.size() > UserDefault::kMaxFileBytes) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  if (!ok) logError("key-value store: cannot read %s", path.c_str());
  return ok ? ReadResult::Ok : ReadResult::Failed;
}

// Never replaces an existing file: probes for the first free suffix.
void moveAside(const std::string& path) {
  for (unsigned n = 1; n < 10000; ++n) {
    std::string aside = path + ".broken-" + std::to_string(n);
    struct stat st;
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
  StoreTextReader(const std::string& where, Values& values, UserDefault::TextReport& report)
      : where_(where), values_(values), report_(report) {}

  bool StartObject() { return open(); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return depth_ == 0 ? notAnObject() : open(); }
  bool EndArray(rapidjson::SizeType) { return close(); }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    if (depth_ == 1) key_.assign(s, n);
    return true;
  }
  bool Null() { return depth_ == 0 ? notAnObject() : drop(); }
  bool Bool(bool b) { return keep(b); }
  bool String(const char* s, rapidjson::SizeType n, bool) { return keep(std::string(s, n)); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    if (depth_ != 1) return depth_ == 0 ? notAnObject() : true;
    const std::string text(s, n);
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
  bool drop() {
    if (depth_ != 1) return true;
    logError("key-value store: %s: key \"%s\" has an unsupported type; dropped", where_.c_str(),
             key_.c_str());
    ++report_.dropped;
    return true;
  }
  template <class T>
  bool keep(T value) {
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
  int depth_ = 0;
  std::string key_;
  bool tooDeep_ = false;
  bool notObject_ = false;
};

int clampToInt(double d) {
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

}  // namespace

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

void UserDefault::destroyInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete instancePointer();
  instancePointer() = nullptr;
}

void UserDefault::setFileSystem(KeyValueFileSystem* fs) { fileSystem().store(fs); }

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {}

void UserDefault::load() {
  std::lock_guard<std::mutex> lock(mutex_);
  removeStaleTemporaries(path_);
  std::string text;
  ReadResult r = readFile(path_, text);
  if (r == ReadResult::Missing) return;
  TextReport report;
  if (r == ReadResult::Failed || !parseText(text, path_, values_, report)) {
    if (!report.refusal.empty()) logError("key-value store: %s %s", path_.c_str(), report.refusal.c_str());
    values_.clear();
    moveAside(path_);
  }
}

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
  StoreTextReader<std::map<std::string, Value>> handler(where, values, report);
  rapidjson::Reader reader;
  rapidjson::StringStream stream(text.c_str());
  reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
  if (handler.tooDeep()) {
    report.refusal = "is nested deeper than " + std::to_string(kMaxDepth) + " levels";
  } else if (handler.notObject()) {
    report.refusal = "is not a JSON object";
  } else if (reader.HasParseError()) {
    report.refusal = std::string("is not JSON: ") + rapidjson::GetParseError_En(reader.GetParseErrorCode()) +
                     " at byte " + std::to_string(reader.GetErrorOffset());
  }
  report.loaded = report.refusal.empty();
  return report.loaded;
}

UserDefault::TextReport UserDefault::checkText(const std::string& text) {
  std::map<std::string, Value> values;
  TextReport report;
  parseText(text, "(text)", values, report);
  return report;
}

UserDefault::TextReport UserDefault::checkFile(const std::string& path) {
  std::string text;
  TextReport report;
  switch (readFile(path, text)) {
    case ReadResult::Missing:
      report.refusal = "is missing";
      return report;
    case ReadResult::Failed:
      report.refusal = "cannot be read as a store file";
      return report;
    case ReadResult::Ok:
      break;
  }
  std::map<std::string, Value> values;
  parseText(text, path, values, report);
  return report;
}

const UserDefault::Value* UserDefault::find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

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

void UserDefault::set(const std::string& key, Value value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void UserDefault::setIntegerForKey(const std::string& key, int value) {
  set(key, static_cast<std::int64_t>(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
  if (!std::isfinite(value)) {
    logError("key-value store: refusing a non-finite value for \"%s\"", key.c_str());
    return;
  }
  set(key, value);
}

void UserDefault::setFloatForKey(const std::string& key, float value) { setDoubleForKey(key, value); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

bool UserDefault::hasKey(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (values_.erase(key) != 0) dirty_ = true;
}

bool UserDefault::flush() {
  // Held across the write so that flushes land in the order they were asked for.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!dirty_) return true;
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
  KeyValueFileSystem* fs = fileSystem().load();
  if (!writeFileAtomically(fs != nullptr ? *fs : posixFileSystem(), path_, buffer.GetString(),
                           buffer.GetSize())) {
    logError("key-value store: flush to %s failed; values kept in memory", path_.c_str());
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
