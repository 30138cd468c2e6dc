// The placeholder catalogue and its picture generator. The game's art does not ship; the asset
// root's "placeholders.txt" lists each picture the game loads with its size in points, and the
// texture cache generates a stand-in for a listed name that has no real file. Engine thread only.
//
// File format, one entry a line, '#' starts a comment (at a line's start or after a space):
//   name              WxH      e.g. ui_bg_4_2.jpg 640x960
//   name first-last   WxH      e.g. foot_tool_zzj_%d.png 1-5 30x45
//   "name with blanks" WxH     a name in double quotes may hold blanks: "jiantou 2.png" 30x40
// A pattern holds one "%d" (or "%0Nd", zero-padded to N digits) and stands for every number of
// its inclusive range. Sizes are positive points, a side over kMaxSide cut to it (logged). A
// malformed line is logged with the file and line number and skipped. A name listed twice keeps
// its first size (a different one is logged). Names beyond kMaxNames are left out (logged once).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"

namespace engine {

class PlaceholderCatalogue {
 public:
  // Reads "placeholders.txt" from the asset root through FileUtils, replacing what was held.
  // False (empty catalogue, logged once) when the file is absent.
  bool load();
  // Parses a catalogue's text; `source` names it in log lines. Adds to what is held.
  void parse(const std::string& text, const std::string& source);
  void clear() {
    sizes_.clear();
    full_ = false;
  }

  bool find(const std::string& name, Size& points) const;
  bool contains(const std::string& name) const { return sizes_.count(name) != 0; }
  std::size_t size() const { return sizes_.size(); }

  // A range may expand to at most this many names; longer ones are malformed.
  static constexpr long kMaxRange = 10000;
  // What a phone screen can show, twice over.
  static constexpr float kMaxSide = 4096;
  static constexpr std::size_t kMaxNames = 100000;
  // The N of "%0Nd" is at most this (a range's numbers have at most 9 digits); a wider pattern
  // is malformed, checked digit by digit so that no width overflows while it is read.
  static constexpr int kMaxPatternWidth = 9;

 private:
  void add(const std::string& name, const Size& points, const std::string& source, int line);

  std::unordered_map<std::string, Size> sizes_;  // expanded names to points
  bool full_ = false;                            // kMaxNames reached
};

// Pixels a side of a stand-in picture at most (64 MiB a picture).
constexpr float kMaxPlaceholderPixels = 4096;

// The stand-in picture: round(points x factor) pixels each way (1 to kMaxPlaceholderPixels), a flat colour
// hashed from the name, a darker border (1 px, 2 px from 24 px up; none below 3 px) and, where
// it fits inside the border, the name in a 3x5 pixel font (upper case only) in black or white,
// whichever contrasts. Every pixel is opaque. The same name always gives the same picture.
Image makePlaceholderImage(const std::string& name, const Size& points, float contentScaleFactor);
// The flat colour of a name's placeholder (FNV-1a of the name).
Color4B placeholderColor(const std::string& name);
Color4B placeholderBorderColor(const std::string& name);
Color4B placeholderTextColor(const std::string& name);

}  // namespace engine
