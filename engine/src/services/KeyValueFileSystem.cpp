/*
 * Replaces a file as a whole, so a reader opening the path finds either the old content or the
 * new, and wraps the POSIX calls this takes. writeFileAtomically drives a KeyValueFileSystem in a
 * fixed order: create a temporary file beside the target, write, fsync, close, rename over the
 * target, fsync the folder. PosixFileSystem carries out those steps with real system calls, and
 * posixFileSystem returns one shared instance of it.
 */
#include "engine/services/KeyValueFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

constexpr int kTemporaryAttempts = 8;

int PosixFileSystem::openForWrite(const std::string& path) {
  int fd;
  do {
    // O_EXCL fails with EEXIST when the name is taken, even by a symbolic link, so an existing
    // file is never truncated or written through. The retry in writeFileAtomically relies on that
    // errno.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t PosixFileSystem::write(int fd, const void* data, std::size_t size) {
  ssize_t n;
  do {
    // May accept fewer bytes than asked, so the caller has to loop over the rest.
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool PosixFileSystem::sync(int fd) { return ::fsync(fd) == 0; }

// A close interrupted by a signal has still released the descriptor on Linux: no retry.
bool PosixFileSystem::close(int fd) { return ::close(fd) == 0 || errno == EINTR; }

bool PosixFileSystem::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool PosixFileSystem::syncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool PosixFileSystem::remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

int PosixFileSystem::openForRead(const std::string& path) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t PosixFileSystem::read(int fd, void* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

PosixFileSystem& posixFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

namespace {

std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

}  // namespace

// Tries a real creation, since permission bits alone don't reveal a read-only mount. For "save" in
// process 120, the first probe is "save/.write-probe.tmp-120-1".
bool canCreateFilesIn(KeyValueFileSystem& fs, const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = dir.empty() ? std::string("./") : (dir.back() == '/' ? dir : dir + "/");
  const std::string probe = folder + ".write-probe" + temporaryPrefix("") + std::to_string(::getpid()) + "-" +
                            std::to_string(++counter);
  const int fd = fs.openForWrite(probe);
  if (fd < 0) return false;
  fs.close(fd);
  fs.remove(probe);
  return true;
}

bool writeFileAtomically(KeyValueFileSystem& fs, const std::string& path, const void* data,
                         std::size_t size) {
  // Unique per write so that two threads writing the same file never share a temporary file.
  static std::atomic<unsigned> counter{0};
  std::string::size_type slash = path.rfind('/');
  // The slash stays in the folder name so that "/a" gives "/" and not an empty string.
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string temp;
  int fd = -1;
  // A name taken already (left by a killed process of the same id, or planted) is never reused.
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    // The temporary file shares the target's folder because rename cannot cross file systems.
    temp = temporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd = fs.openForWrite(temp);
    // Only a taken name is worth another try; other errors would just repeat.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    logError("write %s: cannot create %s: %s", path.c_str(), temp.c_str(), std::strerror(errno));
    return false;
  }
  const char* p = static_cast<const char*>(data);
  std::size_t left = size;
  const char* failed = nullptr;
  int error = 0;
  while (left > 0) {
    ssize_t n = fs.write(fd, p, left);
    if (n <= 0) {
      failed = "write";
      // A write that returns 0 sets no errno, so a full disk is reported in its place.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (failed == nullptr && !fs.sync(fd)) {
    failed = "fsync";
    error = errno;
  }
  bool closed = fs.close(fd);
  if (failed == nullptr && !closed) {
    failed = "close";
    error = errno;
  }
  if (failed == nullptr && !fs.rename(temp, path)) {
    failed = "rename";
    error = errno;
  }
  if (failed != nullptr) {
    logError("write %s: %s failed (%s); the old file stays", path.c_str(), failed, std::strerror(error));
    fs.remove(temp);
    return false;
  }
  // The rename has already happened here, so false from this step does not mean the old content is
  // still in place.
  if (!fs.syncDirectory(dir)) {
    logError("write %s: fsync of folder %s failed (%s); the new file may not be durable", path.c_str(),
             dir.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace engine
