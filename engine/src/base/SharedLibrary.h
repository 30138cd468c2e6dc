// A shared library opened by name when first needed rather than linked, and the functions found
// in it. Never closed: a library may have started threads or handed out pointers.
#pragma once

#include <mutex>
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

// The table of a library's functions, opened once a process on the first call from any thread:
// `fill` binds the table's functions, then `start` (null: nothing to start) runs the library's
// own start-up and answers an error text, empty when it went well. Null, now and after, when
// either failed, with the reason in `error`.
template <class Table>
const Table* openOnce(const char* soname, void (*fill)(SharedLibrary&, Table&),
                      std::string (*start)(const Table&), std::string& error) {
  static Table table;
  static const Table* opened = nullptr;
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [&] {
    static SharedLibrary library(soname);
    fill(library, table);
    if (!library.ok())
      failure = library.error();
    else if (start != nullptr)
      failure = start(table);
    if (failure.empty()) opened = &table;
  });
  if (opened == nullptr) error = failure;
  return opened;
}

}  // namespace engine
