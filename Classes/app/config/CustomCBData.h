// One entry of the cross-promotion list, a plain copyable value, with the statics shared by all
// entries: the default entry, the installed-app test that start-up installs and the shown marks
// since the last weight draw. The statics guard themselves; icons come from CustomCBImageDownload.
#pragma once

#include <functional>
#include <string>

#include "rapidjson/document.h"

class CustomCBData {
 public:
  using InstalledChecker = std::function<bool(const CustomCBData&)>;

  // --- Reading ---
  // Resets to the defaults, then applies the keys of one list element that have the right type
  // ("id"/"weight" integers, the rest strings). False (all defaults) when it is not an object.
  bool readFrom(const rapidjson::Value& element);

  // --- Icon and offer (any thread) ---
  // Full path of the icon, or empty when there is none yet (its download is then started).
  std::string getLocalImagePath() const;
  // Whether the entry may be offered now: an id, an icon, not installed, not shown.
  bool isAvailable() const;

  // Higher weight first; at equal weights the lower id.
  bool operator<(const CustomCBData& other) const;

  // --- Statics (any thread) ---
  // Installed once at start-up, before anything asks for an entry.
  static void setInstalledChecker(InstalledChecker checker);
  static InstalledChecker getInstalledChecker();  // a copy; empty until set
  static void clearShownMarks();
  static void markShown(const std::string& bundleId);
  static bool isShown(const std::string& bundleId);
  static const CustomCBData& defaultEntry();  // all defaults, id -1

  int id = -1;  // -1: no entry
  std::string name;
  std::string description;
  int weight = 0;        // rank in the current draw
  std::string bundleId;  // the promoted app's package id
  std::string imageURL;
  std::string storeURL;
};
