// A shared library opened by name when first needed rather than linked, and the functions found
// in it. Never closed: a library may have started threads or handed out pointers.
#pragma once

#include <string>

namespace engine {

class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // False when it could not be opened or a function was missing; error() says which.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Finds `name`; a missing one is null and sets the error.
  template <class F>
  bool bind(const char* name, F& out) {
    out = reinterpret_cast<F>(find(name));
    return out != nullptr;
  }

 private:
  void* find(const char* name);

  std::string soname_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace engine
