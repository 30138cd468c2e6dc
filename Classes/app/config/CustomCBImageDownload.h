// Downloads the cross-promotion icons into their own folder of the writable directory. The
// singleton lives for the whole process; it keeps the URLs sent and not yet written (pending),
// so no icon is asked for twice in a run. downloadImage is safe from any thread; responses
// arrive on the engine thread.
//
// The folder holds at most kMaxCacheBytes of icons: after each icon is written the oldest others
// (by modification time, then name) are removed until the rest fit; the HTTP client's cap on a
// body (4 MiB) keeps any one icon below it. An icon removed so is not fetched again in the same
// run, so a list of more icons than fit cannot keep the downloads going; the next run may.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class CustomCBImageDownload : public engine::Ref {
 public:
  static CustomCBImageDownload* getInstance();  // made on first use, never destroyed

  // The text after the last "/" of the URL, or the whole URL when it holds no "/".
  static std::string getImageNameOfUrl(const std::string& url);
  // A name that may become a file of ours: [A-Za-z0-9._-]{1,128}, not starting with ".".
  static bool isSafeImageName(const std::string& name);
  // Where downloaded icons go: "<writable>/ccb-icons/".
  static std::string getIconDirectory();

  // Sends a GET for the icon unless one is pending for that URL; http and https only.
  void downloadImage(const std::string& url);
  // The response handler (engine thread): writes the icon, then forgets the URL as pending.
  void imageDownloadCallback(engine::HttpClient* client, engine::HttpResponse* response);

  bool isPending(const std::string& url) const;

  // All the icons together, in bytes: a list of a few dozen small icons fits many times over.
  static constexpr unsigned long long kMaxCacheBytes = 8ull << 20;

 private:
  // Engine thread, after a write: the oldest icons but `kept` go until the folder fits.
  static std::vector<std::string> evictOldest(const std::string& dir, const std::string& kept);

  mutable std::mutex mutex_;  // guards the sets; never held while calling out
  std::set<std::string> pendingUrls_;
  std::set<std::string> refusedUrls_;   // logged once each
  std::set<std::string> evictedNames_;  // removed to keep the cap: not fetched again in this run
};
