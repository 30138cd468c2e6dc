#include "engine/render/Placeholders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

Color4B placeholderBorderColor(const std::string& name) {
  Color4B c = placeholderColor(name);
  return Color4B(static_cast<uint8_t>(c.r / 2), static_cast<uint8_t>(c.g / 2), static_cast<uint8_t>(c.b / 2),
                 255);
}

Color4B placeholderTextColor(const std::string& name) {
  Color4B c = placeholderColor(name);
  int luma = (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
  return luma >= 128 ? Color4B(20, 20, 20, 255) : Color4B(245, 245, 245, 255);
}

Image makePlaceholderImage(const std::string& name, const Size& points, float contentScaleFactor) {
  if (!(contentScaleFactor > 0)) contentScaleFactor = 1;
  auto pixels = [&](float p) {
    float v = std::round(p * contentScaleFactor);
    return v >= 1 && std::isfinite(v) ? static_cast<int>(std::min(v, kMaxPlaceholderPixels)) : 1;
  };
  const int w = pixels(points.width), h = pixels(points.height);
  Image image(w, h, placeholderColor(name));

  const int small = std::min(w, h);
  const int border = small < 3 ? 0 : (small < 24 ? 1 : 2);
  if (border > 0) {
    Color4B dark = placeholderBorderColor(name);
    image.fillRect(0, 0, w, border, dark);
    image.fillRect(0, h - border, w, border, dark);
    image.fillRect(0, 0, border, h, dark);
    image.fillRect(w - border, 0, border, h, dark);
  }

  // Text keeps one pixel of the fill between itself and the border.
  const int boxX = border + 1, boxY = border + 1;
  const int boxW = w - 2 * boxX, boxH = h - 2 * boxY;
  std::vector<std::string> lines;
  int scale = 0;
  for (int s = 3; s >= 1; --s) {
    // Larger glyphs only where the name stays on a line or two.
    if (layoutText(name, boxW, boxH, s, lines) && (s == 1 || lines.size() <= 2)) {
      scale = s;
      break;
    }
  }
  if (scale == 0) return image;

  const Color4B ink = placeholderTextColor(name);
  const int blockH = static_cast<int>(lines.size()) * kLineHeight * scale - scale;
  int y = boxY + (boxH - blockH) / 2;
  for (const std::string& line : lines) {
    int lineW = static_cast<int>(line.size()) * kAdvance * scale - scale;
    int x = boxX + (boxW - lineW) / 2;
    for (char c : line) {
      drawGlyph(image, c, x, y, scale, ink);
      x += kAdvance * scale;
    }
    y += kLineHeight * scale;
  }
  return image;
}

}  // namespace engine
