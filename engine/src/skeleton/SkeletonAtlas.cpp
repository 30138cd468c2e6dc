/*
 * Reads a text atlas into a map from region name to a texture and a rectangle on it. A page line
 * loads a picture, and the regions after it belong to that picture until the next page line. Each
 * parse starts empty and a bad region line empties it again, so find never answers from half a
 * file.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <sstream>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

namespace engine {

bool SkeletonAtlas::load(const std::string& file) {
  const std::string text = FileUtils::getInstance()->getStringFromFile(file);
  // This return comes before parse, so regions loaded earlier stay in place.
  if (text.empty()) {
    log("Skeleton atlas %s: missing or empty", file.c_str());
    return false;
  }
  return parse(text, file);
}

bool SkeletonAtlas::parse(const std::string& text, const std::string& fileForLog) {
  regions_.clear();
  pages_.clear();
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  Texture2D* page = nullptr;
  bool havePage = false;
  while (std::getline(lines, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    if (first == "page") {
      std::string picture;
      // Taking the rest of the line lets a picture path contain spaces.
      std::getline(words >> std::ws, picture);
      page = picture.empty() ? nullptr : TextureCache::getInstance()->addImage(picture);
      if (page == nullptr)
        log("Skeleton atlas %s: page picture \"%s\" missing", fileForLog.c_str(), picture.c_str());
      if (page != nullptr) pages_.emplace_back(page);
      // Set even when the picture failed to load: its regions are still read, with a null texture.
      havePage = true;
      continue;
    }
    float x = 0, y = 0, w = 0, h = 0;
    std::string rest;
    // A region needs exactly four numbers: "head 0 0 64 32" passes, while a fifth word fails.
    if (!havePage || !(words >> x >> y >> w >> h) || (words >> rest) || w < 0 || h < 0) {
      log("Skeleton atlas %s: bad region at line %d", fileForLog.c_str(), lineNumber);
      regions_.clear();
      pages_.clear();
      return false;
    }
    regions_[first] = AtlasRegion{page, Rect(x, y, w, h)};
  }
  return true;
}

bool SkeletonAtlas::find(const std::string& name, AtlasRegion& out) const {
  auto it = regions_.find(name);
  if (it == regions_.end()) {
    out = AtlasRegion();
    return false;
  }
  out = it->second;
  return true;
}

}  // namespace engine
