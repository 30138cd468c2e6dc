#include "CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {
namespace {

// The soname of the libcurl the build compiles against (libcurl4's ABI).
constexpr const char* kSoname = "libcurl.so.4";

template <class F>
bool bind(void* handle, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (out == nullptr) error = std::string(kSoname) + " has no " + name;
  return out != nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string& error) {
  static CurlLibrary library;
  static const CurlLibrary* loaded = nullptr;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      failure = std::string("libcurl could not be opened: ") + (why ? why : kSoname);
      return;
    }
    CurlLibrary& l = library;
    const bool all = bind(handle, "curl_global_init", l.globalInit, failure) &&
                     bind(handle, "curl_easy_init", l.easyInit, failure) &&
                     bind(handle, "curl_easy_setopt", l.easySetopt, failure) &&
                     bind(handle, "curl_easy_perform", l.easyPerform, failure) &&
                     bind(handle, "curl_easy_getinfo", l.easyGetinfo, failure) &&
                     bind(handle, "curl_easy_strerror", l.easyStrerror, failure) &&
                     bind(handle, "curl_easy_cleanup", l.easyCleanup, failure);
    if (!all) return;  // kept open: closing a library that may have started threads is unsafe
    if (l.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "curl_global_init failed";
      return;
    }
    loaded = &library;
  });
  if (loaded == nullptr) error = failure;
  return loaded;
}

}  // namespace engine
