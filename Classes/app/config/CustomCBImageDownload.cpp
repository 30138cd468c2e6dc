#include "app/config/CustomCBImageDownload.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"
#include "engine/services/KeyValueFileSystem.h"
#include "engine/services/TemporarySweep.h"

namespace {

// The engine's atomic write (temporary file in the same folder, rename) keeps a cut-short write
// from ever looking like an icon; only the folder is ours to make. A link in the folder's place
// would carry the icons (and their temporaries) into a folder not the game's: refused.
bool writeWhole(const std::string& dir, const std::string& name, const std::vector<char>& body) {
  if (!engine::FileUtils::getInstance()->createDirectory(dir)) {
    engine::logError("CustomCBImageDownload: cannot make %s", dir.c_str());
    return false;
  }
  struct stat st;
  const std::string folder = dir.substr(0, dir.find_last_not_of('/') + 1);
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    engine::logError("CustomCBImageDownload: %s is not a folder of the game's own (a link?); icon not saved",
                     folder.c_str());
    return false;
  }
  return engine::writeFileAtomically(engine::posixFileSystem(), dir + name, body.data(), body.size());
}

struct CachedIcon {
  std::string name;
  unsigned long long bytes;
  struct timespec written;
};

bool olderFirst(const CachedIcon& a, const CachedIcon& b) {
  if (a.written.tv_sec != b.written.tv_sec) return a.written.tv_sec < b.written.tv_sec;
  if (a.written.tv_nsec != b.written.tv_nsec) return a.written.tv_nsec < b.written.tv_nsec;
  return a.name < b.name;
}

// The plain files of the folder that are icons (no temporaries of writes, no links, no folders).
std::vector<CachedIcon> cachedIcons(const std::string& dir) {
  std::vector<CachedIcon> icons;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return icons;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    long pid = 0;
    if (!CustomCBImageDownload::isSafeImageName(name) || engine::isAtomicWriteTemporary(name, pid)) continue;
    struct stat st;
    if (::lstat((dir + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    icons.push_back(CachedIcon{name, static_cast<unsigned long long>(st.st_size), st.st_mtim});
  }
  ::closedir(d);
  std::sort(icons.begin(), icons.end(), olderFirst);
  return icons;
}

}  // namespace

// The oldest icons but `kept` go until the folder fits the cap; their names are returned.
std::vector<std::string> CustomCBImageDownload::evictOldest(const std::string& dir, const std::string& kept) {
  std::vector<CachedIcon> icons = cachedIcons(dir);
  unsigned long long total = 0;
  for (const CachedIcon& icon : icons) total += icon.bytes;
  std::vector<std::string> removed;
  for (const CachedIcon& icon : icons) {
    if (total <= kMaxCacheBytes) break;
    if (icon.name == kept) continue;
    if (::unlink((dir + icon.name).c_str()) != 0) {
      engine::logError("CustomCBImageDownload: cannot remove the old icon %s: %s", icon.name.c_str(),
                       std::strerror(errno));
      continue;
    }
    total -= icon.bytes;
    removed.push_back(icon.name);
  }
  if (!removed.empty())
    engine::log("CustomCBImageDownload: removed %zu old icon(s) to keep the folder within %llu bytes",
                removed.size(), kMaxCacheBytes);
  return removed;
}

namespace {}  // namespace

CustomCBImageDownload* CustomCBImageDownload::getInstance() {
  static CustomCBImageDownload* instance = new CustomCBImageDownload();
  return instance;
}

std::string CustomCBImageDownload::getImageNameOfUrl(const std::string& url) {
  std::size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

bool CustomCBImageDownload::isSafeImageName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string CustomCBImageDownload::getIconDirectory() {
  return engine::FileUtils::getInstance()->getWritablePath() + "ccb-icons/";
}

void CustomCBImageDownload::downloadImage(const std::string& url) {
  std::string name = getImageNameOfUrl(url);
  bool acceptable = isSafeImageName(name) && engine::HttpClient::isSchemeAllowed(url);
  if (!acceptable) {
    bool first;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      first = refusedUrls_.insert(url).second;
    }
    if (first) engine::log("CustomCBImageDownload: refused icon URL \"%s\"", url.c_str());
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pendingUrls_.count(url) != 0 || evictedNames_.count(name) != 0) return;
    // A caller that looked for the file just before it was renamed in finds it now: the callback
    // forgets the URL only after the rename.
    if (engine::FileUtils::getInstance()->isFileExist(getIconDirectory() + name)) return;
    pendingUrls_.insert(url);
  }
  // Made with new: this may run on a Java thread, away from the autorelease pool.
  engine::HttpRequest* request = new engine::HttpRequest();
  request->setRequestType(engine::HttpRequest::Type::Get);
  request->setUrl(url);
  request->setTag("CustomCBImage");
  request->setResponseCallback(this, &CustomCBImageDownload::imageDownloadCallback);
  engine::HttpClient::getInstance()->send(request);
  request->release();
}

void CustomCBImageDownload::imageDownloadCallback(engine::HttpClient* /*client*/,
                                                  engine::HttpResponse* response) {
  // A failure keeps the URL pending: that icon is not asked for again in this run.
  if (response == nullptr || !response->isSucceed() || response->getResponseCode() != 200) return;
  engine::HttpRequest* request = response->getHttpRequest();
  if (request == nullptr) return;
  std::string url = request->getUrl();
  if (!isPending(url)) return;
  const std::vector<char>* body = response->getResponseData();
  if (body->empty()) {
    engine::log("CustomCBImageDownload: empty icon from \"%s\"", url.c_str());
    return;
  }
  std::string name = getImageNameOfUrl(url);
  if (!isSafeImageName(name)) return;
  const std::string dir = getIconDirectory();
  if (!writeWhole(dir, name, *body)) return;
  const std::vector<std::string> evicted = evictOldest(dir, name);
  // Forgotten only once the file is in place, so a look-up meanwhile cannot send it again.
  std::lock_guard<std::mutex> lock(mutex_);
  pendingUrls_.erase(url);
  evictedNames_.insert(evicted.begin(), evicted.end());
}

bool CustomCBImageDownload::isPending(const std::string& url) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pendingUrls_.count(url) != 0;
}
