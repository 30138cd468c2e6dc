// The atlas of a skeleton: which picture and which rectangle of it each region name shows.
// Our own text format, one entry a line; blank lines and lines starting with '#' are skipped:
//   page <picture file>                   later regions lie on this picture
//   <region name> <x> <y> <width> <height>  a rectangle in points of the page, y down from its top
// A region line before any page, or one whose numbers do not read, makes the whole atlas fail.
// A page picture that cannot be loaded keeps its regions, which then draw nothing (logged once).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class SkeletonAtlas {
 public:
  // Reads the file through the file utilities; false (and a log line naming the file and the
  // line) when it is missing or malformed, leaving the atlas empty.
  bool load(const std::string& file);
  bool parse(const std::string& text, const std::string& fileForLog);

  // Null texture and an empty rect when absent.
  bool find(const std::string& name, AtlasRegion& out) const;
  const std::vector<RefPtr<Texture2D>>& pages() const { return pages_; }

 private:
  std::map<std::string, AtlasRegion> regions_;
  std::vector<RefPtr<Texture2D>> pages_;
};

}  // namespace engine
