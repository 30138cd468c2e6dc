/*
 * Removes from one folder the leftovers of atomic writes: files named after their target, then the
 * mark, a process number, a dash and more digits. sweepStaleTemporaries walks the folder and lets
 * isAtomicWriteTemporary judge each name before it looks at the file's type and unlinks it. A
 * folder that cannot be opened counts as having nothing to remove.
 */
#include "engine/services/TemporarySweep.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char kMark[] = ".tmp-";

bool digitsAt(const std::string& s, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

bool isAtomicWriteTemporary(const std::string& fileName, long& pid) {
  const std::size_t mark = fileName.rfind(kMark);
  if (mark == std::string::npos || mark == 0) return false;
  const std::size_t first = mark + sizeof kMark - 1;
  const std::size_t dash = fileName.find('-', first);
  // At most nine digits, so std::stol cannot overflow even a 32-bit long. For "a.json.tmp-123-4"
  // mark is 6, first 11 and dash 14, and pid becomes 123.
  if (dash == std::string::npos || !digitsAt(fileName, first, dash) ||
      !digitsAt(fileName, dash + 1, fileName.size()) || dash - first > 9)
    return false;
  pid = std::stol(fileName.substr(first, dash - first));
  return true;
}

int sweepStaleTemporaries(const std::string& dir, const std::string& name) {
  std::string folder = dir.empty() ? std::string("./") : dir;
  if (folder.back() != '/') folder += '/';
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return 0;
  const long self = static_cast<long>(::getpid());
  const std::string companions = name + ".";
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string file = e->d_name;
    long pid = 0;
    // An empty name covers every target in the folder, so this process's own temporaries are
    // spared. With a name they are not, so the sweep must come before this process writes that
    // target.
    if (!isAtomicWriteTemporary(file, pid) || (name.empty() && pid == self)) continue;
    if (!name.empty()) {
      const std::string written = file.substr(0, file.rfind(kMark));
      // For the name "a.json", leftovers of "a.json" and "a.json.bak" match, those of "a.jsonx" do
      // not.
      if (written != name && written.compare(0, companions.size(), companions) != 0) continue;
    }
    const std::string path = folder + file;
    struct stat st;
    // A folder of that name is not a temporary of a file write.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0)
      ++removed;
    else
      logError("sweep %s: cannot remove the stale %s: %s", folder.c_str(), file.c_str(),
               std::strerror(errno));
  }
  ::closedir(d);
  if (removed > 0) log("sweep %s: removed %d stale temporary file(s)", folder.c_str(), removed);
  return removed;
}

}  // namespace engine
