#include "engine/services/UserDefault.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/SessionServices.h"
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

ReadResult readFile(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    if (errno == ENOENT) return ReadResult::Missing;
    logError("key-value store: cannot open %s: %s", path.c_str(), std::strerror(errno));
    return ReadResult::Failed;
  }
  char buf[16384];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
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
  std::string text;
  ReadResult r = readFile(path_, text);
  if (r == ReadResult::Missing) return;
  if (r == ReadResult::Failed) {
    moveAside(path_);
    return;
  }
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    if (doc.HasParseError()) {
      logError("key-value store: %s: %s at byte %zu", path_.c_str(),
               rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    } else {
      logError("key-value store: %s is not a JSON object", path_.c_str());
    }
    moveAside(path_);
    return;
  }
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    std::string key(it->name.GetString(), it->name.GetStringLength());
    const rapidjson::Value& v = it->value;
    if (v.IsBool()) {
      values_[key] = v.GetBool();
    } else if (v.IsInt64()) {
      values_[key] = static_cast<std::int64_t>(v.GetInt64());
    } else if (v.IsNumber()) {
      values_[key] = v.GetDouble();
    } else if (v.IsString()) {
      values_[key] = std::string(v.GetString(), v.GetStringLength());
    } else {
      logError("key-value store: %s: key \"%s\" has an unsupported type; dropped", path_.c_str(),
               key.c_str());
    }
  }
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
  writer.StartObject();
  for (const auto& [key, value] : values_) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    if (auto b = std::get_if<bool>(&value)) {
      writer.Bool(*b);
    } else if (auto i = std::get_if<std::int64_t>(&value)) {
      writer.Int64(*i);
    } else if (auto d = std::get_if<double>(&value)) {
      writer.Double(*d);
    } else {
      const std::string& s = std::get<std::string>(value);
      writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
  }
  writer.EndObject();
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
