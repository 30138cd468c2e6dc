// Textures shared by name for one session. The cache holds one reference to each texture it
// made; sprites and frames add their own. A name loads from a real file under the asset root
// (decoded by content, whatever its extension), else from the placeholder catalogue (a deferred
// texture: its pixels are generated ahead on a worker when the director's renderer draws pixels,
// else at its first draw), else it is missing: null, logged once per name until the catalogue is
// reloaded or the cache destroyed.
// A real file that does not decode is logged once and treated as absent (the catalogue may
// stand in).
// Director::reset destroys the instance. Engine thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Geometry.h"
#include "engine/render/Placeholders.h"

namespace engine {

class Texture2D;

class TextureCache {
 public:
  static TextureCache* getInstance();
  static void destroyInstance();  // releases the cache's references; held textures live on

  // --- Loading ---
  // Shared by name: a second call returns the same texture. Null when the name is missing.
  Texture2D* addImage(const std::string& name);
  // Only what is cached; never loads.
  Texture2D* getTextureForKey(const std::string& name) const;
  // Points of a name without making a sprite: a cached texture, else a real file (loaded and
  // cached), else the catalogue's entry (nothing generated). False when missing (logged once).
  bool getImageSize(const std::string& name, Size& points);

  // --- Dropping ---
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& name);
  void removeAllTextures();
  // Drops textures whose only reference is the cache's.
  void removeUnusedTextures();

  // --- Catalogue ---
  // Re-reads placeholders.txt now (it is read on first need) and forgets which misses were logged.
  void reloadCatalogue();
  const PlaceholderCatalogue& getCatalogue();
  std::size_t getTextureCount() const { return textures_.size(); }

 private:
  TextureCache() = default;
  ~TextureCache();
  void ensureCatalogue();
  void logMissingOnce(const std::string& name);

  std::unordered_map<std::string, Texture2D*> textures_;  // retained, by name
  PlaceholderCatalogue catalogue_;
  bool catalogueLoaded_ = false;
  std::unordered_set<std::string> loggedMisses_;  // names whose miss was logged
  std::unordered_set<std::string> loggedBroken_;  // names whose file failed to decode
};

}  // namespace engine
