// The filesystem steps behind an atomic whole-file write and the key-value store's load, as a
// seam: the POSIX implementation ships, tests derive from it to make one step fail. Used by the
// key-value store and by FileUtils::writeDataToFile. Implementations must be safe from any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace engine {

class KeyValueFileSystem {
 public:
  virtual ~KeyValueFileSystem() = default;

  // Creates the temporary file; a descriptor, or -1 (errno EEXIST when the name is taken). The
  // POSIX one never opens an existing file nor follows a link (O_CREAT|O_EXCL|O_NOFOLLOW).
  virtual int openForWrite(const std::string& path) = 0;
  // Bytes written (possibly fewer than asked), or -1.
  virtual ssize_t write(int fd, const void* data, std::size_t size) = 0;
  virtual bool sync(int fd) = 0;
  virtual bool close(int fd) = 0;
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual bool syncDirectory(const std::string& dir) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Opens an existing file for reading without blocking (a FIFO never waits for a writer) and
  // without becoming a controlling terminal; a descriptor, or -1 with errno.
  virtual int openForRead(const std::string& path) = 0;
  virtual ssize_t read(int fd, void* data, std::size_t size) = 0;
};

class PosixFileSystem : public KeyValueFileSystem {
 public:
  int openForWrite(const std::string& path) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  bool sync(int fd) override;
  bool close(int fd) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool syncDirectory(const std::string& dir) override;
  bool remove(const std::string& path) override;
  int openForRead(const std::string& path) override;
  ssize_t read(int fd, void* data, std::size_t size) override;
};

PosixFileSystem& posixFileSystem();

// Replaces `path` with exactly `size` bytes: a temporary file "<path>.tmp-<pid>-<n>" in the same
// folder (a name already taken is skipped, a few times), write all,
// fsync, close, rename over `path`, fsync of the folder. On any failure it logs, removes the
// temporary file where it can and returns false; `path` then still holds its old content (a
// failed folder fsync comes after the rename, so the new content may already be in place).
bool writeFileAtomically(KeyValueFileSystem& fs, const std::string& path, const void* data, std::size_t size);

// Whether a file can be made in `dir` now: a probe file created (as a temporary is) and removed.
// Unlike a look at the permission bits, this also sees a read-only mount and holds for root.
bool canCreateFilesIn(KeyValueFileSystem& fs, const std::string& dir);

}  // namespace engine
