/*
 * Opens a library and looks up its functions, keeping failures as text instead of throwing.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
  handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = soname_ + " could not be opened: " + (why ? why : "unknown error");
  }
}

void* SharedLibrary::find(const char* name) {
  if (handle_ == nullptr) return nullptr;
  void* f = dlsym(handle_, name);
  // Only the first missing function is named; a later one keeps that text.
  if (f == nullptr && error_.empty()) error_ = soname_ + " has no " + name;
  return f;
}

}  // namespace engine
