/*
 * Fills a table of libcurl functions by name through openOnce, then initialises the library and
 * turns a failure into text.
 */
#include "CurlLibrary.h"

#include "base/SharedLibrary.h"

namespace engine {

const CurlLibrary* CurlLibrary::get(std::string& error) {
  // The soname of the libcurl the build compiles against (libcurl4's ABI).
  return openOnce<CurlLibrary>(
      "libcurl.so.4",
      [](SharedLibrary& so, CurlLibrary& l) {
        // The compiler cannot check a name in a string against its member's signature, so keep the
        // two in step.
        so.bind("curl_global_init", l.globalInit);
        so.bind("curl_easy_init", l.easyInit);
        so.bind("curl_easy_setopt", l.easySetopt);
        so.bind("curl_easy_perform", l.easyPerform);
        so.bind("curl_easy_getinfo", l.easyGetinfo);
        so.bind("curl_easy_strerror", l.easyStrerror);
        so.bind("curl_easy_cleanup", l.easyCleanup);
      },
      [](const CurlLibrary& l) {
        // An empty string stands for success.
        return l.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK ? std::string() : "curl_global_init failed";
      },
      error);
}

}  // namespace engine
