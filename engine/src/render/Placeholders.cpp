#include "engine/render/Placeholders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Hash.h"
#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kCatalogueName = "placeholders.txt";
constexpr int kMaxPatternWidth = PlaceholderCatalogue::kMaxPatternWidth;

// Blank-separated words; a word in double quotes may hold blanks ("jiantou 2.png"). An unclosed
// quote gives no words at all, so that the line is reported as malformed.
std::vector<std::string> tokens(const std::string& line, bool& unclosed) {
  std::vector<std::string> out;
  unclosed = false;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos || close == i + 1) {
        unclosed = true;
        return {};
      }
      out.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool parsePositive(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0) return false;
  out = v;
  return true;
}

// `cut` tells that a side was brought down to the largest a picture may be.
bool parseSize(const std::string& s, Size& out, bool& cut) {
  std::size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  float w = 0, h = 0;
  if (!parsePositive(s.substr(0, x), w) || !parsePositive(s.substr(x + 1), h)) return false;
  const float most = PlaceholderCatalogue::kMaxSide;
  cut = w > most || h > most;
  out = Size(std::min(w, most), std::min(h, most));
  return true;
}

bool parseCount(const std::string& s, long& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::strtol(s.c_str(), nullptr, 10);
  return true;
}

bool parseRange(const std::string& s, long& first, long& last) {
  std::size_t dash = s.find('-');
  if (dash == std::string::npos) return false;
  return parseCount(s.substr(0, dash), first) && parseCount(s.substr(dash + 1), last);
}

// Splits "a_%03d.png" into prefix, zero-pad width (at most kMaxPatternWidth) and suffix. One
// conversion only.
bool parsePattern(const std::string& name, std::string& prefix, int& width, std::string& suffix) {
  std::size_t pct = name.find('%');
  if (pct == std::string::npos || name.find('%', pct + 1) != std::string::npos) return false;
  std::size_t i = pct + 1;
  width = 0;
  if (i < name.size() && name[i] == '0') {
    ++i;
    std::size_t digits = i;
    // Each digit is checked before it is taken: a width of many digits stops at the bound
    // instead of overflowing on its way there.
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
      width = width * 10 + (name[i++] - '0');
      if (width > kMaxPatternWidth) return false;
    }
    if (i == digits) return false;
  }
  if (i >= name.size() || name[i] != 'd') return false;
  prefix = name.substr(0, pct);
  suffix = name.substr(i + 1);
  return true;
}

std::string numbered(const std::string& prefix, int width, long n, const std::string& suffix) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return prefix + digits + suffix;
}

using Kind = PlaceholderLook::Kind;
using Fill = PlaceholderLook::Fill;

bool kindOf(const std::string& word, Kind& out) {
  static const std::pair<const char*, Kind> kinds[] = {
      {"background", Kind::Background}, {"panel", Kind::Panel},
      {"button", Kind::Button},         {"body", Kind::Body},
      {"problem", Kind::Problem},       {"tool", Kind::Tool},
      {"vessel", Kind::Vessel},         {"digit", Kind::Digit},
      {"particle", Kind::Particle},     {"icon", Kind::Icon},
  };
  for (const auto& k : kinds)
    if (word == k.first) {
      out = k.second;
      return true;
    }
  return false;
}

bool fillOf(const std::string& word, Fill& out) {
  if (word == "opaque")
    out = Fill::Opaque;
  else if (word == "translucent")
    out = Fill::Translucent;
  else if (word == "outline")
    out = Fill::Outline;
  else
    return false;
  return true;
}

bool parseUnit(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v < -1 || v > 2) return false;
  out = v;
  return true;
}

// "X,Y" in anchor units; a little outside 0..1 is allowed (an anchor may lie off the picture).
bool parsePoint(const std::string& s, Vec2& out) {
  const std::size_t comma = s.find(',');
  return comma != std::string::npos && parseUnit(s.substr(0, comma), out.x) &&
         parseUnit(s.substr(comma + 1), out.y);
}

bool parseColor(const std::string& s, Color4B& out) {
  if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
  out = Color4B(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255);
  return true;
}

// A look pattern's "%d" (a run of digits) starts at i.
bool digitsAt(const std::string& p, std::size_t i) {
  return p[i] == '%' && i + 1 < p.size() && p[i + 1] == 'd';
}

}  // namespace

PlaceholderCatalogue::FixedEnds PlaceholderCatalogue::fixedEndsOf(const std::string& p) {
  FixedEnds ends;
  for (std::size_t i = 0; i < p.size();) {
    const std::size_t step = p[i] == '*' ? 1 : digitsAt(p, i) ? 2 : 0;
    if (step == 0) {
      ++i;
      continue;
    }
    if (!ends.wild) ends.head = i;
    ends.wild = true;
    ends.tail = i += step;
  }
  return ends;
}

bool PlaceholderCatalogue::fixedEndsFit(const std::string& p, const FixedEnds& ends, const std::string& s) {
  if (!ends.wild) return p == s;
  const std::size_t tailLength = p.size() - ends.tail;
  return ends.head + tailLength <= s.size() && p.compare(0, ends.head, s, 0, ends.head) == 0 &&
         p.compare(ends.tail, tailLength, s, s.size() - tailLength, tailLength) == 0;
}

namespace {

// "*" any run of characters, "%d" a run of one or more digits; everything else as it is. A table
// of which pattern tail matches which name tail: time and room grow with the two lengths only,
// however many wildcards the pattern holds.
bool globMatch(const std::string& p, const std::string& s) {
  const std::size_t P = p.size(), S = s.size();
  std::vector<char> tails((P + 2) * (S + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> char& { return tails[i * (S + 1) + j]; };
  at(P, S) = 1;
  for (std::size_t i = P; i-- > 0;) {
    const bool digits = digitsAt(p, i);
    for (std::size_t j = S + 1; j-- > 0;) {
      const bool more = j < S;
      if (p[i] == '*')
        at(i, j) = at(i + 1, j) || (more && at(i, j + 1));
      else if (digits)
        at(i, j) =
            more && std::isdigit(static_cast<unsigned char>(s[j])) && (at(i + 2, j + 1) || at(i, j + 1));
      else
        at(i, j) = more && p[i] == s[j] && at(i + 1, j + 1);
    }
  }
  return at(0, 0) != 0;
}

// 3x5 glyphs for ' ' to '~': five rows, top first, each an octal digit (4 = left column).
// Lower case is drawn with the upper-case glyphs.
constexpr const char* kGlyphs[95] = {
    "00000", "22202", "55000", "57575", "36236", "51245", "25253", "22000",  //  !"#$%&'
    "12221", "42224", "05250", "02720", "00024", "00700", "00002", "11244",  // ()*+,-./
    "75557", "26227", "71747", "71717", "55711", "74717", "74757", "71111",  // 01234567
    "75757", "75717", "02020", "02024", "12421", "07070", "42124", "71202",  // 89:;<=>?
    "25743", "25755", "65656", "34443", "65556", "74647", "74644", "34553",  // @ABCDEFG
    "55755", "72227", "11153", "55655", "44447", "57755", "65555", "25552",  // HIJKLMNO
    "65644", "25573", "65655", "34216", "72222", "55557", "55552", "55775",  // PQRSTUVW
    "55255", "55222", "71247", "64446", "44211", "31113", "25000", "00007",  // XYZ[\]^_
    "42000", "25755", "65656", "34443", "65556", "74647", "74644", "34553",  // `abcdefg
    "55755", "72227", "11153", "55655", "44447", "57755", "65555", "25552",  // hijklmno
    "65644", "25573", "65655", "34216", "72222", "55557", "55552", "55775",  // pqrstuvw
    "55255", "55222", "71247", "32623", "22222", "62326", "03600",           // xyz{|}~
};
constexpr int kGlyphW = 3, kGlyphH = 5, kAdvance = 4, kLineHeight = 6;

void drawGlyph(Image& image, char c, int x, int y, int scale, Color4B color) {
  unsigned char u = static_cast<unsigned char>(c);
  const char* rows = (u >= 32 && u <= 126) ? kGlyphs[u - 32] : "77777";
  for (int r = 0; r < kGlyphH; ++r) {
    int bits = rows[r] - '0';
    for (int col = 0; col < kGlyphW; ++col)
      if (bits & (4 >> col)) image.fillRect(x + col * scale, y + r * scale, scale, scale, color);
  }
}

// Lays the name out in lines of whole glyphs; false when it does not fit the box at this scale.
bool layoutText(const std::string& text, int boxW, int boxH, int scale, std::vector<std::string>& lines) {
  lines.clear();
  // The last glyph needs no trailing gap.
  int perLine = (boxW + scale) / (kAdvance * scale);
  if (perLine <= 0 || text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); i += perLine) lines.push_back(text.substr(i, perLine));
  int height = static_cast<int>(lines.size()) * kLineHeight * scale - scale;
  return height <= boxH;
}

}  // namespace

bool PlaceholderCatalogue::load() {
  clear();
  std::string path = FileUtils::getInstance()->fullPathForFilename(kCatalogueName);
  if (path.empty()) {
    log("Placeholders: no %s under the asset root; no placeholders", kCatalogueName);
    return false;
  }
  parse(FileUtils::getInstance()->getStringFromFile(path), path);
  return true;
}

void PlaceholderCatalogue::parse(const std::string& text, const std::string& source) {
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool unclosed = false;
    std::vector<std::string> t = tokens(line, unclosed);
    if (t.empty() && !unclosed) continue;

    const char* problem = nullptr;
    Size points;
    bool cut = false;
    if (unclosed) {
      problem = "a quoted name needs its closing quote";
    } else if (t.size() >= 3 && t[0] == "look" && t[2].find('=') != std::string::npos) {
      parseLook(t, problem);
    } else if (t.size() == 2) {
      if (t[0].find('%') != std::string::npos)
        problem = "a pattern needs a range";
      else if (!parseSize(t[1], points, cut))
        problem = "size is not WxH in positive points";
      else
        add(t[0], points, source, lineNo);
    } else if (t.size() == 3) {
      std::string prefix, suffix;
      int width = 0;
      long first = 0, last = 0;
      if (!parsePattern(t[0], prefix, width, suffix))
        problem = "a range needs a name with one %d";
      else if (!parseRange(t[1], first, last) || first > last)
        problem = "range is not first-last";
      else if (last - first + 1 > kMaxRange)
        problem = "range too long";
      else if (!parseSize(t[2], points, cut))
        problem = "size is not WxH in positive points";
      else
        for (long n = first; n <= last; ++n) add(numbered(prefix, width, n, suffix), points, source, lineNo);
    } else {
      problem = "expected: name [first-last] WxH";
    }
    if (problem)
      logError("%s:%d: placeholder line skipped (%s): %s", source.c_str(), lineNo, problem, line.c_str());
    else if (cut)
      logError("%s:%d: placeholder size cut to %gx%g: %s", source.c_str(), lineNo,
               static_cast<double>(points.width), static_cast<double>(points.height), line.c_str());
  }
}

void PlaceholderCatalogue::add(const std::string& name, const Size& points, const std::string& source,
                               int line) {
  auto it = sizes_.find(name);
  if (it == sizes_.end()) {
    if (sizes_.size() >= kMaxNames) {
      // Once per catalogue, not once per name of a long range.
      if (!full_)
        logError("%s:%d: more than %zu placeholder names; the rest are left out", source.c_str(), line,
                 kMaxNames);
      full_ = true;
      return;
    }
    sizes_.emplace(name, points);
    return;
  }
  if (it->second != points)
    logError("%s:%d: %s listed again as %gx%g; keeping %gx%g", source.c_str(), line, name.c_str(),
             static_cast<double>(points.width), static_cast<double>(points.height),
             static_cast<double>(it->second.width), static_cast<double>(it->second.height));
}

bool PlaceholderCatalogue::parseLook(const std::vector<std::string>& words, const char*& problem) {
  LookRule rule;
  rule.pattern = words[1];
  rule.ends = fixedEndsOf(rule.pattern);
  PlaceholderLook& look = rule.look;
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::size_t eq = words[i].find('=');
    const std::string key = words[i].substr(0, eq == std::string::npos ? words[i].size() : eq);
    const std::string value = eq == std::string::npos ? std::string() : words[i].substr(eq + 1);
    bool ok = true;
    if (value.empty()) {
      ok = false;
    } else if (key == "kind") {
      ok = kindOf(value, look.kind);
      rule.setsKind = true;
    } else if (key == "fill") {
      ok = fillOf(value, look.fill);
      rule.setsFill = true;
    } else if (key == "caption") {
      look.caption = value;
      std::replace(look.caption.begin(), look.caption.end(), '_', ' ');
      rule.setsCaption = true;
    } else if (key == "mark") {
      ok = parsePoint(value, look.mark);
      look.hasMark = true;
    } else if (key == "color") {
      ok = parseColor(value, look.color);
      look.hasColor = true;
    } else if (key == "zero") {
      ok = parseCount(value, look.zero);
      rule.setsZero = true;
    } else {
      ok = false;
    }
    if (!ok) {
      problem = "a look field is not kind=, fill=, caption=, mark=X,Y, color=RRGGBB or zero=N";
      return false;
    }
  }
  looks_.push_back(std::move(rule));
  return true;
}

PlaceholderLook PlaceholderCatalogue::look(const std::string& name) const {
  PlaceholderLook out;
  for (const LookRule& rule : looks_) {
    // Most rules fail on their fixed ends, before the table.
    if (!fixedEndsFit(rule.pattern, rule.ends, name) || !globMatch(rule.pattern, name)) continue;
    const PlaceholderLook& l = rule.look;
    if (rule.setsKind) out.kind = l.kind;
    if (rule.setsFill) out.fill = l.fill;
    if (rule.setsCaption) out.caption = l.caption;
    if (rule.setsZero) out.zero = l.zero;
    if (l.hasMark) {
      out.hasMark = true;
      out.mark = l.mark;
    }
    if (l.hasColor) {
      out.hasColor = true;
      out.color = l.color;
    }
  }
  return out;
}

bool PlaceholderCatalogue::find(const std::string& name, Size& points) const {
  auto it = sizes_.find(name);
  if (it == sizes_.end()) return false;
  points = it->second;
  return true;
}

Color4B placeholderColor(const std::string& name) {
  std::uint32_t h = fnv1a(name);
  // Mid-range channels, so that the darker border and the text both show.
  auto channel = [](std::uint32_t byte) { return static_cast<uint8_t>(60 + byte % 176); };
  return Color4B(channel(h & 0xff), channel((h >> 8) & 0xff), channel((h >> 16) & 0xff), 255);
}

namespace {

uint8_t mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

Color4B toward(Color4B c, Color4B to, float t) {
  return Color4B(mix(c.r, to.r, t), mix(c.g, to.g, t), mix(c.b, to.b, t), c.a);
}

Color4B withAlpha(Color4B c, uint8_t a) { return Color4B(c.r, c.g, c.b, a); }

Color4B inkOn(Color4B c) {
  const int luma = (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
  return luma >= 128 ? Color4B(20, 20, 20, 255) : Color4B(245, 245, 245, 255);
}

Color4B halfAs(Color4B c) {
  return Color4B(static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2),
                 255);
}

// Whether the centre of pixel (x, y) lies in a w x h box inset by `inset`, corners rounded by r.
bool inRounded(int x, int y, int w, int h, float r, int inset) {
  const float px = x + 0.5f, py = y + 0.5f;
  const float left = static_cast<float>(inset), top = static_cast<float>(inset);
  const float right = static_cast<float>(w - inset), bottom = static_cast<float>(h - inset);
  if (px < left || px > right || py < top || py > bottom) return false;
  r = std::max(0.0f, std::min(r - inset, std::min(right - left, bottom - top) / 2));
  const float cx = std::min(std::max(px, left + r), right - r);
  const float cy = std::min(std::max(py, top + r), bottom - r);
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

bool inEllipse(int x, int y, int w, int h, int inset) {
  const float rx = w / 2.0f - inset, ry = h / 2.0f - inset;
  if (rx <= 0 || ry <= 0) return false;
  const float dx = (x + 0.5f - w / 2.0f) / rx, dy = (y + 0.5f - h / 2.0f) / ry;
  return dx * dx + dy * dy <= 1;
}

enum class Shape { Box, Rounded, Pill, Ellipse };

// Pixels x0..x1 (inclusive) of row y in one colour.
void fillRow(Image& image, int y, int x0, int x1, Color4B c) {
  const std::uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  std::uint8_t* p = image.pixels().data() + (static_cast<std::size_t>(y) * image.width() + x0) * 4;
  for (int x = x0; x <= x1; ++x, p += 4) std::memcpy(p, bytes, 4);
}

// The shape with its inside and a border of `border` pixels. Each shape is convex, so that in a
// row the pixels inside it make one run, found by testing inward from both ends: the cost is the
// pixels outside it, not the whole picture.
void drawShape(Image& image, Shape shape, int border, Color4B inside, Color4B edge) {
  const int w = image.width(), h = image.height();
  const float small = static_cast<float>(std::min(w, h));
  const float r = shape == Shape::Pill ? small / 2 : shape == Shape::Rounded ? small / 6 : 0;
  auto in = [&](int x, int y, int inset) {
    return shape == Shape::Ellipse ? inEllipse(x, y, w, h, inset) : inRounded(x, y, w, h, r, inset);
  };
  // The run of row y inside the shape inset by `inset`, within from..to; false when empty.
  auto run = [&](int y, int inset, int from, int to, int& left, int& right) {
    left = from;
    while (left <= to && !in(left, y, inset)) ++left;
    if (left > to) return false;
    right = to;
    while (!in(right, y, inset)) --right;
    return true;
  };
  for (int y = 0; y < h; ++y) {
    int left = 0, right = 0, innerLeft = 0, innerRight = 0;
    if (!run(y, 0, 0, w - 1, left, right)) continue;
    if (!run(y, border, left, right, innerLeft, innerRight)) {
      fillRow(image, y, left, right, edge);
      continue;
    }
    if (innerLeft > left) fillRow(image, y, left, innerLeft - 1, edge);
    fillRow(image, y, innerLeft, innerRight, inside);
    if (right > innerRight) fillRow(image, y, innerRight + 1, right, edge);
  }
}

void drawLines(Image& image, const std::vector<std::string>& lines, int boxX, int boxY, int boxW, int boxH,
               int scale, Color4B ink, bool centreY) {
  const int blockH = static_cast<int>(lines.size()) * kLineHeight * scale - scale;
  int y = centreY ? boxY + (boxH - blockH) / 2 : boxY;
  for (const std::string& line : lines) {
    const int lineW = static_cast<int>(line.size()) * kAdvance * scale - scale;
    int x = boxX + (boxW - lineW) / 2;
    for (char c : line) {
      drawGlyph(image, c, x, y, scale, ink);
      x += kAdvance * scale;
    }
    y += kLineHeight * scale;
  }
}

// The text in the box at the largest scale up to `most` that fits in `maxLines` (any number at
// the smallest scale when `maxLines` is 0); false when nothing fits. `centreY` false sets it at
// the box's top.
bool drawText(Image& image, const std::string& text, int boxX, int boxY, int boxW, int boxH, int most,
              std::size_t maxLines, Color4B ink, bool centreY = true) {
  std::vector<std::string> lines;
  for (int s = most; s >= 1; --s) {
    if (!layoutText(text, boxW, boxH, s, lines)) continue;
    // Larger glyphs only where the text stays on a line or two.
    if (maxLines == 0 ? s == 1 || lines.size() <= 2 : lines.size() <= maxLines) {
      drawLines(image, lines, boxX, boxY, boxW, boxH, s, ink, centreY);
      return true;
    }
  }
  return false;
}

std::string baseName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The file's name without its folder and extension: what a button says by default.
std::string stem(const std::string& name) {
  std::string base = baseName(name);
  const std::size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// The last run of digits in the name, less `zero`; the name's stem when it holds none.
std::string digitText(const std::string& name, long zero) {
  const std::string base = baseName(name);
  std::size_t end = base.find_last_of("0123456789");
  if (end == std::string::npos) return stem(name);
  std::size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(base[start - 1]))) --start;
  const std::string run = base.substr(start, end - start + 1);
  if (run.size() > 9) return run;
  return std::to_string(std::strtol(run.c_str(), nullptr, 10) - zero);
}

// Glyphs scaled as large as the picture allows (not only whole multiples of the 3x5 cell), so
// that a digit fills its picture; a one-pixel dark rim keeps it apart from any ground.
void drawBigText(Image& image, const std::string& text, Color4B ink) {
  const int w = image.width(), h = image.height();
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  const int cellsW = n * kAdvance - 1;
  const float margin = std::max(1.0f, std::min(w, h) / 10.0f);
  const float unit = std::min((w - 2 * margin) / cellsW, (h - 2 * margin) / kGlyphH);
  if (unit <= 0) return;
  const float x0 = (w - unit * cellsW) / 2, y0 = (h - unit * kGlyphH) / 2;
  auto on = [&](int px, int py) {
    const float gx = (px + 0.5f - x0) / unit, gy = (py + 0.5f - y0) / unit;
    if (gx < 0 || gy < 0) return false;
    const int col = static_cast<int>(gx), row = static_cast<int>(gy);
    if (row >= kGlyphH || col >= cellsW || col % kAdvance == kGlyphW) return false;
    const unsigned char u = static_cast<unsigned char>(text[col / kAdvance]);
    const char* rows = (u >= 32 && u <= 126) ? kGlyphs[u - 32] : "77777";
    return ((rows[row] - '0') & (4 >> (col % kAdvance))) != 0;
  };
  const Color4B rim = withAlpha(toward(ink, Color4B(0, 0, 0, 255), 0.7f), 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (on(x, y)) {
        image.setPixel(x, y, ink);
      } else if (on(x - 1, y) || on(x + 1, y) || on(x, y - 1) || on(x, y + 1)) {
        image.setPixel(x, y, rim);
      }
    }
}

void drawSoftDot(Image& image, Color4B c) {
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < 1) image.setPixel(x, y, withAlpha(c, static_cast<uint8_t>(std::lround(255 * (1 - d * d)))));
    }
}

// A ring and a cross centred on the anchor point, a white rim around the red so it shows on any
// ground.
void drawMark(Image& image, Vec2 mark) {
  const int w = image.width(), h = image.height();
  const int cx = std::min(w - 1, std::max(0, static_cast<int>(std::floor(mark.x * w))));
  const int cy = std::min(h - 1, std::max(0, static_cast<int>(std::floor((1 - mark.y) * h))));
  const int radius = std::max(3, std::min(12, std::min(w, h) / 6));
  const Color4B red = placeholderMarkColor(), white(255, 255, 255, 255);
  auto onMark = [&](int x, int y) {
    const int dx = x - cx, dy = y - cy;
    const int d2 = dx * dx + dy * dy;
    const bool ring = d2 <= radius * radius && d2 >= (radius - 1) * (radius - 1);
    const bool cross = (std::abs(dx) <= radius + 2 && dy == 0) || (std::abs(dy) <= radius + 2 && dx == 0);
    // A core of 3x3, so that a scaled or moved picture still shows red on the point.
    const bool core = std::abs(dx) <= 1 && std::abs(dy) <= 1;
    return ring || cross || core;
  };
  const int reach = radius + 3;
  for (int y = cy - reach; y <= cy + reach; ++y)
    for (int x = cx - reach; x <= cx + reach; ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      if (onMark(x, y))
        image.setPixel(x, y, red);
      else if (onMark(x - 1, y) || onMark(x + 1, y) || onMark(x, y - 1) || onMark(x, y + 1))
        image.setPixel(x, y, white);
    }
}

void drawPlain(Image& image, const std::string& name, Color4B fill) {
  const int w = image.width(), h = image.height();
  const int small = std::min(w, h);
  const int border = small < 3 ? 0 : (small < 24 ? 1 : 2);
  if (border > 0) drawShape(image, Shape::Box, border, fill, halfAs(fill));
  // Text keeps one pixel of the fill between itself and the border.
  const int box = border + 1;
  drawText(image, name, box, box, w - 2 * box, h - 2 * box, 3, 0, inkOn(fill));
}

}  // namespace

Color4B placeholderBorderColor(const std::string& name) { return halfAs(placeholderColor(name)); }

Color4B placeholderTextColor(const std::string& name) { return inkOn(placeholderColor(name)); }

Color4B placeholderMarkColor() { return Color4B(230, 20, 40, 255); }

void placeholderPixelSize(const Size& points, float contentScaleFactor, int& width, int& height) {
  if (!(contentScaleFactor > 0)) contentScaleFactor = 1;
  auto pixels = [&](float p) {
    float v = std::round(p * contentScaleFactor);
    return v >= 1 && std::isfinite(v) ? static_cast<int>(std::min(v, kMaxPlaceholderPixels)) : 1;
  };
  width = pixels(points.width);
  height = pixels(points.height);
}

Image makePlaceholderImage(const std::string& name, const Size& points, float contentScaleFactor,
                           const PlaceholderLook& look) {
  int w = 0, h = 0;
  placeholderPixelSize(points, contentScaleFactor, w, h);
  const Color4B hashed = look.hasColor ? look.color : placeholderColor(name);
  if (look.kind == Kind::Plain) {
    Image image(w, h, hashed);
    drawPlain(image, name, hashed);
    if (look.hasMark) drawMark(image, look.mark);
    return image;
  }

  Image image(w, h, Color4B(0, 0, 0, 0));
  const int small = std::min(w, h);
  const int border = small < 6 ? 1 : small < 40 ? 2 : 3;
  const Color4B black(0, 0, 0, 255), white(255, 255, 255, 255);
  const std::string label = baseName(name);

  Fill fill = look.fill;
  if (fill == Fill::ByKind)
    fill = look.kind == Kind::Tool     ? Fill::Translucent
           : look.kind == Kind::Vessel ? Fill::Outline
                                       : Fill::Opaque;
  auto inside = [fill](Color4B c) {
    return fill == Fill::Opaque ? c : withAlpha(c, fill == Fill::Translucent ? 85 : 0);
  };
  // Text on a see-through inside is drawn in the outline's colour, which shows on any ground.
  auto textOn = [fill](Color4B ground, Color4B edge) { return fill == Fill::Opaque ? inkOn(ground) : edge; };

  switch (look.kind) {
    case Kind::Plain:
      break;
    case Kind::Background: {
      const Color4B ground = toward(hashed, white, 0.55f);
      drawShape(image, Shape::Box, 0, inside(ground), ground);
      drawText(image, label, 3, 3, w - 6, h - 6, 1, 1, textOn(ground, toward(hashed, black, 0.5f)), false);
      break;
    }
    case Kind::Panel:
    case Kind::Body:
    case Kind::Tool:
    case Kind::Vessel:
    case Kind::Icon: {
      Color4B ground = hashed;
      if (look.kind == Kind::Panel) ground = toward(hashed, white, 0.6f);
      if (look.kind == Kind::Body && !look.hasColor) {
        // Skin tones, a little apart from one picture to the next.
        const std::uint32_t v = fnv1a(name);
        ground = Color4B(static_cast<uint8_t>(226 + v % 24), static_cast<uint8_t>(178 + (v >> 8) % 30),
                         static_cast<uint8_t>(140 + (v >> 16) % 30), 255);
      }
      const Color4B edge = toward(ground, black, 0.55f);
      drawShape(image, Shape::Rounded, look.kind == Kind::Vessel ? border + 1 : border, inside(ground), edge);
      const int pad = border + 2;
      const Color4B ink = textOn(ground, edge);
      if (look.kind == Kind::Icon) {
        const std::string words = look.caption.empty() ? stem(name) : look.caption;
        drawText(image, words, pad, pad, w - 2 * pad, h - 2 * pad, 4, 2, ink);
      } else if (look.kind == Kind::Tool) {
        drawText(image, label, pad, pad, w - 2 * pad, h - 2 * pad, 2, 3, ink);
      } else {
        drawText(image, label, pad, pad, w - 2 * pad, h - 2 * pad, 2, 2, ink, false);
      }
      break;
    }
    case Kind::Button: {
      const Color4B edge = toward(hashed, black, 0.55f);
      drawShape(image, Shape::Pill, border, inside(hashed), edge);
      // Inside the rounded ends: a sixth of the short side clears them on a circle or a long pill.
      const int padX = small / 6 + border + 1, padY = border + 2;
      const int boxW = w - 2 * padX;
      const Color4B ink = textOn(hashed, edge);
      if (look.caption.empty()) {
        drawText(image, stem(name), padX, padY, boxW, h - 2 * padY, 4, 2, ink);
      } else {
        // The caption large in the upper part, the name small under it where there is room.
        const int nameH = kLineHeight + 1;
        const bool room = h - 2 * padY > 3 * nameH;
        drawText(image, look.caption, padX, padY, boxW, h - 2 * padY - (room ? nameH : 0), 5, 1, ink);
        if (room) drawText(image, label, padX, h - padY - nameH, boxW, nameH, 1, 1, ink);
      }
      break;
    }
    case Kind::Problem: {
      const Color4B edge = toward(hashed, black, 0.55f);
      drawShape(image, Shape::Ellipse, border, inside(hashed), edge);
      const int padX = w / 6 + 1, padY = h / 6 + 1;
      drawText(image, look.caption.empty() ? label : look.caption, padX, padY, w - 2 * padX, h - 2 * padY, 3,
               2, textOn(hashed, edge));
      break;
    }
    case Kind::Digit:
      drawBigText(image, look.caption.empty() ? digitText(name, look.zero) : look.caption,
                  look.hasColor ? look.color : toward(hashed, white, 0.25f));
      break;
    case Kind::Particle:
      drawSoftDot(image, toward(hashed, white, 0.4f));
      break;
  }
  if (look.hasMark) drawMark(image, look.mark);
  return image;
}

}  // namespace engine
