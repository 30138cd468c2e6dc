/*
 * Collects destroy functions from any thread and runs them all at teardown, newest first.
 */
#include "engine/base/SessionServices.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::vector<void (*)()>& registry() {
  static std::vector<void (*)()> r;
  return r;
}
}  // namespace

void registerSessionService(void (*destroy)()) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto& r = registry();
  // Null and repeated functions are ignored, so none runs twice in one teardown.
  if (destroy && std::find(r.begin(), r.end(), destroy) == r.end()) r.push_back(destroy);
}

void destroySessionServices() {
  // The calls run unlocked, so one may register again without deadlock.
  std::vector<void (*)()> r;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    r.swap(registry());
  }
  for (auto it = r.rbegin(); it != r.rend(); ++it) (*it)();
}

}  // namespace engine
