#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "FuzzTargets.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

namespace fuzz {
namespace {

constexpr const char* kTarget = "store_load";
constexpr const char* kFileName = "UserDefault.json";

// The store's file and whatever was set aside or left beside it, so that inputs do not meet.
void removeStoreFiles(const std::string& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().rfind(kFileName, 0) == 0)
      std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace

void storeLoad(const std::string& input) {
  using engine::UserDefault;
  const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
  UserDefault::destroyInstance();
  removeStoreFiles(folder);
  std::ofstream(folder + kFileName, std::ios::binary | std::ios::trunc) << input;

  // Whatever the file holds, every read answers and the store stays usable.
  UserDefault* store = UserDefault::getInstance();
  store->getBoolForKey("a");
  store->getIntegerForKey("a");
  store->getDoubleForKey("a");
  store->getFloatForKey("a");
  store->getStringForKey("a");
  store->setIntegerForKey("fuzz.marker", 7);
  check(store->flushAndWait(), kTarget, "a flush after loading failed");
  // What a flush wrote must load back: a file it cannot read again loses every value.
  UserDefault::destroyInstance();
  check(UserDefault::getInstance()->getIntegerForKey("fuzz.marker") == 7, kTarget,
        "the flushed file does not load back");
  UserDefault::destroyInstance();
  removeStoreFiles(folder);
}

}  // namespace fuzz
