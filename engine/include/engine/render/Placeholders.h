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
//
// A look line says how listed pictures are drawn; it gives no size and lists no name:
//   look PATTERN field=value ...   e.g. look *_tool_*.png kind=tool
// PATTERN is a name in which "*" stands for any run of characters and "%d" for a run of digits
// (quoted when it holds blanks). Fields: kind= background, panel, button, body, problem, tool,
// vessel, digit, particle or icon; fill= opaque, translucent or outline; caption= one word, "_"
// drawn as a blank (a button's words, a sign's glyph); mark=X,Y the point a tool hits with, in
// anchor units (0,0 the bottom left, as the scene's anchor); color=RRGGBB in place of the hashed
// colour; zero=N the picture number that shows the digit 0 (digit families numbered from 1).
// Every look line that matches a name applies, in file order, a later field over an earlier one.
// A look line with an unknown field or value is logged and skipped.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"

namespace engine {

// How a stand-in picture is drawn; Kind::Plain is the look of a name no look line matches.
struct PlaceholderLook {
  enum class Kind { Plain, Background, Panel, Button, Body, Problem, Tool, Vessel, Digit, Particle, Icon };
  enum class Fill { ByKind, Opaque, Translucent, Outline };
  Kind kind = Kind::Plain;
  Fill fill = Fill::ByKind;  // ByKind: tools translucent, vessels outline, the rest opaque
  std::string caption;       // empty: a button shows its name, a digit the number in its name
  bool hasMark = false;
  Vec2 mark;  // anchor units, y up
  bool hasColor = false;
  Color4B color;
  long zero = 0;  // digits: the number of the picture that shows 0
};

class PlaceholderCatalogue {
 public:
  // Reads "placeholders.txt" from the asset root through FileUtils, replacing what was held.
  // False (empty catalogue, logged once) when the file is absent.
  bool load();
  // Parses a catalogue's text; `source` names it in log lines. Adds to what is held.
  void parse(const std::string& text, const std::string& source);
  void clear() {
    sizes_.clear();
    looks_.clear();
    full_ = false;
  }

  bool find(const std::string& name, Size& points) const;
  // The look of a name: every matching look line applied in file order.
  PlaceholderLook look(const std::string& name) const;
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
  // Where a pattern's fixed text ends at its start and starts again at its end (wild: it has a
  // wildcard); a name that a pattern matches starts and ends with that text.
  struct FixedEnds {
    std::size_t head = 0, tail = 0;
    bool wild = false;
  };
  static FixedEnds fixedEndsOf(const std::string& pattern);
  static bool fixedEndsFit(const std::string& pattern, const FixedEnds& ends, const std::string& name);

  // One look line: the fields it sets, the rest left as they were.
  struct LookRule {
    std::string pattern;
    FixedEnds ends;
    PlaceholderLook look;
    bool setsKind = false, setsFill = false, setsCaption = false, setsZero = false;
  };

  void add(const std::string& name, const Size& points, const std::string& source, int line);
  bool parseLook(const std::vector<std::string>& words, const char*& problem);

  std::unordered_map<std::string, Size> sizes_;  // expanded names to points
  std::vector<LookRule> looks_;                  // in file order
  bool full_ = false;                            // kMaxNames reached
};

// Pixels a side of a stand-in picture at most (64 MiB a picture).
constexpr float kMaxPlaceholderPixels = 4096;

// The stand-in picture: round(points x factor) pixels each way (1 to kMaxPlaceholderPixels). The
// plain look is a flat colour hashed from the name, a darker border (1 px, 2 px from 24 px up;
// none below 3 px) and, where it fits inside the border, the name in a 3x5 pixel font (upper case
// only) in black or white, whichever contrasts; every pixel opaque. The other kinds:
//   background  flat and paler, no border, the name small in the top-left corner
//   panel       a rounded box, paler, bordered, the name small at its top
//   button      a pill, bordered, its caption (or name) large in the middle, the name small below
//   body        a rounded shape in a skin tone, the name small at its top
//   problem     an ellipse, the name inside where it fits
//   tool        a translucent box with an opaque outline and the name
//   vessel      an outline only, the name at its top: what lies beneath stays visible
//   digit       the digit (or caption) drawn large on a transparent ground, nothing else
//   particle    a soft round dot, no text
//   icon        a rounded square, its caption (or name) in the middle
// Fill translucent makes the inside a third opaque, outline leaves only the border. A mark is a
// red ring and cross centred on its point. The name drawn in a kind is the part after the last
// "/". The same name and look always give the same picture.
Image makePlaceholderImage(const std::string& name, const Size& points, float contentScaleFactor,
                           const PlaceholderLook& look = PlaceholderLook());
// The pixels each way of that picture, without making it.
void placeholderPixelSize(const Size& points, float contentScaleFactor, int& width, int& height);
// The mark's colour, for tests that look for it.
Color4B placeholderMarkColor();
// The flat colour of a name's placeholder (FNV-1a of the name).
Color4B placeholderColor(const std::string& name);
Color4B placeholderBorderColor(const std::string& name);
Color4B placeholderTextColor(const std::string& name);

}  // namespace engine
