// One entry of the cross-promotion list, a plain value. For now it carries the entry's fields and
// the installed-app test that start-up installs; the full class also reads the list, ranks the
// entries, chooses the one on offer and finds or downloads its icon.
#pragma once

#include <functional>
#include <string>

class CustomCBData {
 public:
  using InstalledChecker = std::function<bool(const CustomCBData&)>;

  // Installed once at start-up, before anything asks for an entry.
  static void setInstalledChecker(InstalledChecker checker);
  static const InstalledChecker& getInstalledChecker();

  int id = -1;  // -1: no entry
  std::string name;
  std::string description;
  int weight = 0;
  std::string bundleId;  // the promoted app's package id
  std::string imageURL;
  std::string storeURL;
};
