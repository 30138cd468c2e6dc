/*
 * Fills cross-promotion entries from JSON and decides whether one may be offered. An icon is
 * looked for first under the configuration images, then in the download folder; a miss asks for a
 * download, so an entry refused now can pass on a later call. The checker and the shown marks are
 * shared by all entries under one non-recursive mutex, which each static accessor takes for
 * itself. Marks go by bundle id, so entries with the same one are hidden together.
 */
#include "app/config/CustomCBData.h"

#include <map>
#include <mutex>
#include <utility>

#include "app/config/CustomCBImageDownload.h"
#include "engine/services/FileUtils.h"

namespace {

// Leaked on purpose: reached from Java threads until the process ends.
struct Statics {
  std::mutex mutex;  // guards both members
  CustomCBData::InstalledChecker checker;
  std::map<std::string, bool> shownMarks;
};

Statics& statics() {
  static Statics* s = new Statics();
  return *s;
}

void readInt(const rapidjson::Value& element, const char* key, int& out) {
  auto it = element.FindMember(key);
  // IsInt holds only for integers that fit an int: a weight of 5.0 or 3000000000 leaves the
  // default 0.
  if (it != element.MemberEnd() && it->value.IsInt()) out = it->value.GetInt();
}

void readString(const rapidjson::Value& element, const char* key, std::string& out) {
  auto it = element.FindMember(key);
  // The explicit length keeps text with an embedded NUL whole.
  if (it != element.MemberEnd() && it->value.IsString())
    out.assign(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

bool CustomCBData::readFrom(const rapidjson::Value& element) {
  *this = CustomCBData();
  if (!element.IsObject()) return false;
  readInt(element, "id", id);
  readString(element, "name", name);
  readString(element, "description", description);
  readInt(element, "weight", weight);
  readString(element, "bundleId", bundleId);
  readString(element, "imageURL", imageURL);
  readString(element, "storeURL", storeURL);
  // True even when keys were missing: an element without "id" keeps -1, which isAvailable turns
  // down.
  return true;
}

std::string CustomCBData::getLocalImagePath() const {
  std::string name = CustomCBImageDownload::getImageNameOfUrl(imageURL);
  // An empty URL or one ending in a slash has no file name, so nothing is requested.
  if (name.empty()) return "";
  // The name becomes a file of ours: anything odd is no icon; downloadImage refuses it (one log line).
  if (!CustomCBImageDownload::isSafeImageName(name)) {
    CustomCBImageDownload::getInstance()->downloadImage(imageURL);
    return "";
  }
  engine::FileUtils* files = engine::FileUtils::getInstance();
  std::string path = files->fullPathForFilename("Configs/Images/" + name);
  if (!path.empty() && files->isFileExist(path)) return path;
  path = CustomCBImageDownload::getIconDirectory() + name;
  if (files->isFileExist(path)) return path;
  CustomCBImageDownload::getInstance()->downloadImage(imageURL);
  return "";
}

bool CustomCBData::isAvailable() const {
  if (id == -1) return false;
  // This look-up can start a download, even for an entry the tests below then refuse.
  if (getLocalImagePath().empty()) return false;
  // The checker asks the Java side: never call it under our lock.
  InstalledChecker checker = getInstalledChecker();
  if (checker && checker(*this)) return false;
  return !isShown(bundleId);
}

bool CustomCBData::operator<(const CustomCBData& other) const {
  if (weight != other.weight) return weight > other.weight;
  return id < other.id;
}

void CustomCBData::setInstalledChecker(InstalledChecker checker) {
  std::lock_guard<std::mutex> lock(statics().mutex);
  statics().checker = std::move(checker);
}

CustomCBData::InstalledChecker CustomCBData::getInstalledChecker() {
  std::lock_guard<std::mutex> lock(statics().mutex);
  // The copy is made under the lock, so the caller can run it unlocked while another thread
  // replaces the original.
  return statics().checker;
}

void CustomCBData::clearShownMarks() {
  std::lock_guard<std::mutex> lock(statics().mutex);
  statics().shownMarks.clear();
}

void CustomCBData::markShown(const std::string& bundleId) {
  std::lock_guard<std::mutex> lock(statics().mutex);
  statics().shownMarks[bundleId] = true;
}

bool CustomCBData::isShown(const std::string& bundleId) {
  std::lock_guard<std::mutex> lock(statics().mutex);
  // A look-up with find adds no entry for unmarked ids, as operator[] would.
  auto it = statics().shownMarks.find(bundleId);
  return it != statics().shownMarks.end() && it->second;
}

const CustomCBData& CustomCBData::defaultEntry() {
  static const CustomCBData* entry = new CustomCBData();
  return *entry;
}
