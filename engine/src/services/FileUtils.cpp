/*
 * Finds, reads and writes files for the engine by turning names into full paths. A lookup goes
 * through fullPathForFilename, which tries the search paths in their order and then the asset
 * root; reads and existence checks are built on it. Writes skip that lookup: an absolute path is
 * used as it stands, and the data goes to writeFileAtomically. The root, the search paths and the
 * writable folder are shared state under mutex_, which is held just long enough to copy or change
 * them, so disk access for lookups and reads happens outside the lock.
 */
#include "engine/services/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/services/KeyValueFileSystem.h"

// Rules this file adds to the header: a relative path given to writeDataToFile is under the
// writable directory; fullPathForFilename accepts a folder as well as a file, isFileExist only a
// regular file; an empty name is nowhere.
namespace engine {
namespace {

// An empty folder stays empty: turned into "/", it would make root + name point at the top of the
// file system.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// A relative folder is taken from the current folder once, when it is set: a full path built
// from it must not be taken as a name under the root again.
std::string fromCurrentFolder(const std::string& dir) {
  // Empty has to stay empty here, because it means that no root is set. If the current folder
  // cannot be determined, the relative text is kept.
  if (dir.empty() || isAbsolute(dir)) return dir;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  return ec ? dir : absolute.lexically_normal().string();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; true when the folder exists afterwards.
bool makeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  std::string partial;
  std::string::size_type pos = 0;
  // Creates the parents first. The search starts one past the last slash, so a leading '/' is
  // never tried alone: "/a/b/" gives "/a", "/a/b" and last the whole text, when find answers npos
  // and the loop ends.
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty() || isDirectory(partial)) continue;
    // EEXIST is no failure, as another thread or process may have made the folder since the check.
    // If a plain file has the name, the isDirectory test at the end answers false.
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      logError("cannot create folder %s: %s", partial.c_str(), std::strerror(errno));
      return false;
    }
  }
  return isDirectory(dir);
}

std::string defaultWritablePath() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. With TMPDIR=/x the result is "/x/spa-writable/".
  std::string base = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  return withSlash(base) + "spa-writable/";
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  out.clear();
  // The type is tested before opening because fopen can succeed on a folder for reading and fail
  // only later. A missing file ends here without a log line.
  if (path.empty() || !isRegularFile(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    logError("cannot open %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  std::uint8_t buf[65536];
  bool ok = true;
  for (;;) {
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    out.insert(out.end(), buf, buf + n);
    // A short count means the end or an error, and only ferror tells which. A file of exactly
    // 65536 bytes takes a second read that returns 0.
    if (n < sizeof buf) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  if (!ok) {
    logError("cannot read %s", path.c_str());
    // What was read before the error is thrown away, so a caller never gets half a file.
    out.clear();
  }
  return ok;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

void FileUtils::setAssetRoot(const std::string& dir) {
  const std::string absolute = fromCurrentFolder(dir);
  std::lock_guard<std::mutex> lock(mutex_);
  assetRoot_ = withSlash(absolute);
}

std::string FileUtils::getAssetRoot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return assetRoot_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_.clear();
  for (const std::string& p : paths) searchPaths_.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string p = withSlash(path);
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), p);
  } else {
    searchPaths_.push_back(p);
  }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return std::string();
  if (isAbsolute(name)) return name;
  std::string root;
  std::vector<std::string> paths;
  std::string writable;
  {
    // Copies the settings, so that the stat calls below do not keep other threads waiting for the
    // lock.
    std::lock_guard<std::mutex> lock(mutex_);
    root = assetRoot_;
    paths = searchPaths_;
    writable = writablePath_.empty() ? defaultWritablePath() : writablePath_;
  }
  // Matters when the writable folder was given as a relative path: a name already built from it
  // would otherwise be searched for under the root. It is returned even if nothing exists there
  // yet.
  if (!writable.empty() && name.compare(0, writable.size(), writable) == 0) return name;
  // The first hit wins. With root "/app/", search path "hd/" and name "a.png", "/app/hd/a.png" is
  // tried before "/app/a.png"; an absolute search path ignores the root.
  for (const std::string& p : paths) {
    std::string candidate = (isAbsolute(p) ? p : root + p) + name;
    if (exists(candidate)) return candidate;
  }
  std::string candidate = root + name;
  if (exists(candidate)) return candidate;
  return std::string();
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
  std::string path = fullPathForFilename(nameOrPath);
  return !path.empty() && isRegularFile(path);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  std::string full = fullPathForFilename(path);
  return !full.empty() && isDirectory(full);
}

bool FileUtils::createDirectory(const std::string& path) const { return makeDirectories(path); }

std::string FileUtils::getStringFromFile(const std::string& name) const {
  std::vector<std::uint8_t> data;
  if (!readData(name, data)) return std::string();
  return std::string(data.begin(), data.end());
}

// A failed read and an empty file both give an empty vector here; readData tells them apart by its
// result.
std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
  std::vector<std::uint8_t> data;
  readData(name, data);
  return data;
}

bool FileUtils::readData(const std::string& name, std::vector<std::uint8_t>& out) const {
  return readWholeFile(fullPathForFilename(name), out);
}

std::string FileUtils::getWritablePath() const {
  std::string dir;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
  }
  // Done on each call, since the folder may have been deleted meanwhile. The path is returned even
  // when creating it fails.
  if (!isDirectory(dir)) makeDirectories(dir);
  return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
  std::string d = withSlash(dir);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty text brings back the default folder, which getWritablePath then creates when asked.
    writablePath_ = d;
  }
  if (!d.empty() && !isDirectory(d)) makeDirectories(d);
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path) const {
  if (path.empty()) {
    logError("write: empty path");
    return false;
  }
  // getWritablePath takes mutex_ itself, so this must not run with the lock held.
  std::string full = isAbsolute(path) ? path : getWritablePath() + path;
  return writeFileAtomically(posixFileSystem(), full, data.data(), data.size());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
  if (path.empty()) {
    logError("write: empty path");
    return false;
  }
  std::string full = isAbsolute(path) ? path : getWritablePath() + path;
  return writeFileAtomically(posixFileSystem(), full, text.data(), text.size());
}

void FileUtils::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_.clear();
  assetRoot_.clear();
  writablePath_.clear();
}

}  // namespace engine
