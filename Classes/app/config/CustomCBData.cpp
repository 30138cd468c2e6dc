#include "app/config/CustomCBData.h"

#include <utility>

namespace {
CustomCBData::InstalledChecker& installedChecker() {
  static CustomCBData::InstalledChecker* checker = new CustomCBData::InstalledChecker();
  return *checker;
}
}  // namespace

void CustomCBData::setInstalledChecker(InstalledChecker checker) { installedChecker() = std::move(checker); }

const CustomCBData::InstalledChecker& CustomCBData::getInstalledChecker() { return installedChecker(); }
