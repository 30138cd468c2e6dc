/*
 * Keeps one Texture2D per picture name, made on the first ask from a file that decodes or else
 * from the placeholder catalogue. addImage looks in textures_, then on disk, then in the
 * catalogue, and retains what it stores; the remove methods give that reference back. getImageSize
 * follows the same order but can answer from the catalogue without making a texture. The catalogue
 * is loaded on first need, and two sets of logged names keep the same complaint from repeating.
 */
#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {
TextureCache* gCache = nullptr;
}  // namespace

TextureCache* TextureCache::getInstance() {
  if (gCache == nullptr) {
    gCache = new TextureCache();
    // Registered with each new instance; after destroyInstance the pointer is null, so a later
    // call builds a cache and registers again.
    registerSessionService(&TextureCache::destroyInstance);
  }
  return gCache;
}

void TextureCache::destroyInstance() {
  delete gCache;
  gCache = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

void TextureCache::ensureCatalogue() {
  if (catalogueLoaded_) return;
  // load gets one attempt, whatever comes of it, until reloadCatalogue clears the flag.
  catalogueLoaded_ = true;
  catalogue_.load();
}

// Forgetting the logged names lets them be reported again under the new catalogue. Textures
// already cached stay as they are.
void TextureCache::reloadCatalogue() {
  catalogueLoaded_ = false;
  loggedMisses_.clear();
  loggedBroken_.clear();
  ensureCatalogue();
}

const PlaceholderCatalogue& TextureCache::getCatalogue() {
  ensureCatalogue();
  return catalogue_;
}

void TextureCache::logMissingOnce(const std::string& name) {
  if (loggedMisses_.insert(name).second)
    logError("TextureCache: missing picture %s (no file, not in placeholders.txt)", name.c_str());
}

Texture2D* TextureCache::addImage(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  if (name.empty()) {
    logMissingOnce(name);
    return nullptr;
  }

  Image image;
  FileUtils* files = FileUtils::getInstance();
  std::string path = files->fullPathForFilename(name);
  if (!path.empty() && files->isFileExist(path)) {
    std::vector<std::uint8_t> bytes;
    if ((!files->readData(path, bytes) || !image.decode(bytes)) && loggedBroken_.insert(name).second)
      logError("TextureCache: %s does not decode as a picture; trying the placeholders", path.c_str());
  }
  Texture2D* texture = nullptr;
  if (!image.empty()) {
    texture = Texture2D::createWithImage(std::move(image), name);
  } else {
    ensureCatalogue();
    Size points;
    // A miss is not stored, so the next ask searches the disk and the catalogue again.
    if (!catalogue_.find(name, points)) {
      logMissingOnce(name);
      return nullptr;
    }
    // Made ahead for a renderer that draws, so that a picture first shown mid-scene does not cost
    // its frame; for one that only counts, at the first ask if any (a run without drawing pays for
    // none).
    const Renderer* renderer = Director::getInstance()->getRenderer();
    const bool ahead = renderer != nullptr && renderer->drawsPixels();
    const float factor = EngineSession::contentScale();
    int w = 0, h = 0;
    placeholderPixelSize(points, factor, w, h);
    // The lambda holds its own copies of the name, sizes and look, because it may run long after
    // this call, when the catalogue may have been reloaded.
    texture = Texture2D::createDeferred(
        w, h,
        [name, points, factor, look = catalogue_.look(name)] {
          return makePlaceholderImage(name, points, factor, look);
        },
        name, ahead);
  }
  if (texture == nullptr) return nullptr;
  // The texture comes back autoreleased, so without this retain the map would be left with a
  // dangling pointer.
  texture->retain();
  textures_.emplace(name, texture);
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

bool TextureCache::getImageSize(const std::string& name, Size& points) {
  if (Texture2D* cached = getTextureForKey(name)) {
    points = cached->getContentSize();
    return true;
  }
  FileUtils* files = FileUtils::getInstance();
  std::string path = files->fullPathForFilename(name);
  if (!path.empty() && files->isFileExist(path)) {
    // A file that does not decode falls through to addImage's catalogue fallback.
    if (Texture2D* loaded = addImage(name)) {
      points = loaded->getContentSize();
      return true;
    }
    return false;
  }
  ensureCatalogue();
  if (catalogue_.find(name, points)) return true;
  logMissingOnce(name);
  return false;
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (texture == nullptr) return;
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == texture) {
      // Leaves the map before the release, which may destroy the texture, so the map never holds a
      // dead pointer.
      textures_.erase(it);
      texture->release();
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) return;
  // Read before the erase, which invalidates the iterator.
  Texture2D* texture = it->second;
  textures_.erase(it);
  texture->release();
}

void TextureCache::removeAllTextures() {
  std::unordered_map<std::string, Texture2D*> old;
  // With the entries swapped out, textures_ is already empty when the first release runs.
  old.swap(textures_);
  for (auto& entry : old) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 means the cache's own reference is the last one, so nobody else holds the
    // texture.
    if (it->second->getReferenceCount() == 1) {
      Texture2D* texture = it->second;
      // erase returns the next valid position, which is why the loop header does not advance the
      // iterator.
      it = textures_.erase(it);
      texture->release();
    } else {
      ++it;
    }
  }
}

}  // namespace engine
