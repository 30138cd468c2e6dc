// Where files are: the asset root with its search paths, and the writable directory.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // Asset root and search paths (relative ones are under the root), tried in order, the root last.
  // A relative root is taken from the current folder when it is set.
  void setAssetRoot(const std::string& dir);
  std::string getAssetRoot() const;
  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path, bool front = false);
  std::vector<std::string> getSearchPaths() const;

  // Absolute names and names under the writable directory are taken as they are; otherwise the
  // first search path holding the file wins (a folder matches as well as a file). Empty when the
  // file is nowhere, and for an empty name.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& nameOrPath) const;
  bool isDirectoryExist(const std::string& path) const;
  // mkdir -p; true when the folder exists afterwards (false when a file stands in its place).
  bool createDirectory(const std::string& path) const;

  // Whole-file reads by name or path; empty (and false) when missing or unreadable.
  std::string getStringFromFile(const std::string& name) const;
  std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;
  bool readData(const std::string& name, std::vector<std::uint8_t>& out) const;

  // The writable directory, ending in '/'; created when missing.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& dir);

  // Writes a whole file: temporary file, fsync, rename, fsync of the folder. A relative path is
  // under the writable directory. False on any failure before the rename; the old file stays.
  bool writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path) const;
  bool writeStringToFile(const std::string& text, const std::string& path) const;

  void reset();  // back to no search paths and the default writable directory

 private:
  mutable std::mutex mutex_;
  std::string assetRoot_;
  std::vector<std::string> searchPaths_;
  std::string writablePath_;
};

}  // namespace engine
