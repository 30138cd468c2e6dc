// Downloads the cross-promotion icons into their own folder of the writable directory. The
// singleton lives for the whole process; it keeps the URLs sent and not yet written (pending),
// so no icon is asked for twice in a run. downloadImage is safe from any thread; responses
// arrive on the engine thread.
#pragma once

#include <mutex>
#include <set>
#include <string>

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

 private:
  mutable std::mutex mutex_;  // guards the sets; never held while calling out
  std::set<std::string> pendingUrls_;
  std::set<std::string> refusedUrls_;  // logged once each
};
