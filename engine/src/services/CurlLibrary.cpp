#include "CurlLibrary.h"

#include <mutex>

#include "base/SharedLibrary.h"

namespace engine {

const CurlLibrary* CurlLibrary::get(std::string& error) {
  static CurlLibrary library;
  static const CurlLibrary* loaded = nullptr;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    // The soname of the libcurl the build compiles against (libcurl4's ABI).
    static SharedLibrary so("libcurl.so.4");
    CurlLibrary& l = library;
    so.bind("curl_global_init", l.globalInit);
    so.bind("curl_easy_init", l.easyInit);
    so.bind("curl_easy_setopt", l.easySetopt);
    so.bind("curl_easy_perform", l.easyPerform);
    so.bind("curl_easy_getinfo", l.easyGetinfo);
    so.bind("curl_easy_strerror", l.easyStrerror);
    so.bind("curl_easy_cleanup", l.easyCleanup);
    if (!so.ok()) {
      failure = so.error();
    } else if (l.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "curl_global_init failed";
    } else {
      loaded = &library;
    }
  });
  if (loaded == nullptr) error = failure;
  return loaded;
}

}  // namespace engine
