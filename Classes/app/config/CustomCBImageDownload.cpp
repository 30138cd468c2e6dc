#include "app/config/CustomCBImageDownload.h"

#include <sys/stat.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"
#include "engine/services/KeyValueFileSystem.h"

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

}  // namespace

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
    if (pendingUrls_.count(url) != 0) return;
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
  if (!isSafeImageName(name) || !writeWhole(getIconDirectory(), name, *body)) return;
  // Forgotten only once the file is in place, so a look-up meanwhile cannot send it again.
  std::lock_guard<std::mutex> lock(mutex_);
  pendingUrls_.erase(url);
}

bool CustomCBImageDownload::isPending(const std::string& url) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pendingUrls_.count(url) != 0;
}
