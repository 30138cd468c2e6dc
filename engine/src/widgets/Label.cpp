/*
 * Lays out and draws text, either from font files through SDL_ttf or from bitmap fonts with
 * ready-made pages. The init methods choose the kind, which bmfont_ then decides for every later
 * call, and fall back to a system font when the requested one cannot be loaded. Setters that
 * change something run layout again, which wraps the text and sets the content size. A TTF label
 * rasterises its lines into one texture only when getTexture or draw next needs it, while a bitmap
 * label stores one placed rectangle per glyph. Open fonts, parsed bitmap fonts and already
 * reported failures are shared by all labels through a session object.
 */
#include "engine/widgets/Label.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "SystemFonts.h"
#include "TtfLibrary.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"

namespace engine {

// Measures are in page pixels, with y running down; yoffset is the distance from the top of the
// line to the top of the glyph.
struct BMFontGlyph {
  int x = 0, y = 0, width = 0, height = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  unsigned page = 0;
};

// One parsed font, shared read-only by its labels. parseBMFont hands it out only with a positive
// line height and a name for every page. Kerning is keyed by the previous and the current code
// point.
struct BMFontConfig {
  float size = 0;
  int lineHeight = 0;
  std::vector<std::string> pages;  // picture names for the texture cache
  std::unordered_map<unsigned, BMFontGlyph> glyphs;
  std::map<std::pair<unsigned, unsigned>, int> kerning;
};

namespace {

const char* const kSystemFont = kSystemFontFile;
const char* const kSystemBoldFont = kSystemBoldFontFile;
constexpr float kFallbackFontSize = 24;  // for a bitmap-font label whose font could not be read

// SDL_ttf, opened by the first text laid out; null (logged once) when it cannot be. Non-null
// wherever a font is open.
const TtfLibrary* ttf() {
  // A static initialiser runs once, so a failed load is remembered for the whole process and not
  // tried again.
  static const TtfLibrary* library = [] {
    std::string why;
    const TtfLibrary* l = TtfLibrary::get(why);
    if (l == nullptr) logError("Label: no fonts: %s", why.c_str());
    return l;
  }();
  return library;
}

// Open fonts, parsed .fnt files and the files whose failure was logged, for one session.
struct FontSession {
  // Keyed by path and pixel size, because a font is opened at one size. A null value records a
  // failed open.
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::unordered_map<std::string, std::shared_ptr<const BMFontConfig>> bmfonts;
  std::unordered_set<std::string> warned;

  ~FontSession() {
    for (auto& entry : fonts)
      if (entry.second) ttf()->closeFont(entry.second);
  }
};

FontSession* gSession = nullptr;

void destroySession() {
  delete gSession;
  // Clearing the pointer lets the next call to session build a new one and register it again.
  gSession = nullptr;
}

FontSession& session() {
  if (gSession == nullptr) {
    gSession = new FontSession();
    registerSessionService(&destroySession);
  }
  return *gSession;
}

// True only for the first report of a file in a session, because insert tells whether the name was
// new.
bool warnOnce(const std::string& file) { return session().warned.insert(file).second; }


// Null when the file cannot be opened; a failed open is remembered too.
TTF_Font* openFont(const std::string& path, int pixels) {
  if (ttf() == nullptr) return nullptr;
  auto key = std::make_pair(path, pixels);
  auto& fonts = session().fonts;
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  TTF_Font* font = ttf()->openFont(path.c_str(), pixels);
  // Hinting snaps advances to whole pixels differently at each size; without it a label keeps
  // its size in points across content scale factors.
  if (font) ttf()->setFontHinting(font, TTF_HINTING_NONE);
  fonts[key] = font;
  return font;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test comes first so that the unsigned subtraction cannot wrap.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string systemFontPath(const std::string& name) {
  // Looks for "bold" anywhere in the name, in either case, so "Title-Bold" picks the bold file.
  return lower(name).find("bold") != std::string::npos ? kSystemBoldFont : kSystemFont;
}

// A name that is a font file on the search paths is used as it is; any other maps to DejaVu.
std::string resolveSystemFont(const std::string& name) {
  std::string l = lower(name);
  if (endsWith(l, ".ttf") || endsWith(l, ".otf") || endsWith(l, ".ttc")) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (!path.empty()) return path;
  }
  return systemFontPath(name);
}

float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

// --- UTF-8 ---

// Decodes the code point at i and moves i past it; invalid bytes read as themselves.
unsigned nextCodePoint(const std::string& s, std::size_t& i) {
  auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned c = byte(i);
  // The lead byte gives the length: the bytes E4 B8 AD start with 1110, so three are read and the
  // parts 4, 38 and 2D combine to 4E2D. A byte that cannot lead a sequence counts as one.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the string is read as a single byte, so nothing past the end
  // is touched.
  if (i + n > s.size()) n = 1;
  unsigned cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    // On a bad continuation byte only the lead byte is consumed, and the bytes after it are
    // decoded in their own right.
    if ((byte(i + k) & 0xC0) != 0x80) {
      n = 1;
      cp = c;
      break;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += n;
  return cp;
}

// The system font, or the CJK font when the text holds a glyph the system font lacks and the CJK
// font has; any other font file draws as it is.
std::string fontForText(const std::string& path, const std::string& text, int pixels) {
  if (path != kSystemFont && path != kSystemBoldFont) return path;
  TTF_Font* system = openFont(path, pixels);
  if (system == nullptr) return path;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned cp = nextCodePoint(text, i);
    // ASCII is passed over without a lookup. The first other character missing from the system
    // font settles the choice for the whole text, so a label is never drawn in two fonts.
    if (cp < 0x80 || ttf()->glyphIsProvided32(system, cp)) continue;
    TTF_Font* cjk = openFont(kCjkFontFile, pixels);
    if (cjk != nullptr && ttf()->glyphIsProvided32(cjk, cp)) return kCjkFontFile;
    if (cjk == nullptr && warnOnce(kCjkFontFile))
      logError("Label: no font for %s (the CJK font %s cannot be opened)", text.c_str(), kCjkFontFile);
    return path;
  }
  return path;
}

std::vector<std::string> splitParagraphs(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    // Text with n line breaks gives n + 1 paragraphs: "a" followed by a break yields "a" and an
    // empty one, which becomes a blank line.
    if (nl == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

std::string trimTrailingSpaces(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Greedy wrapping of one paragraph at maxWidth (in the unit `measure` answers): breaks after
// spaces, or inside a word that does not fit a line alone. Wrapped lines drop leading spaces.
template <class Measure>
void wrapParagraph(const std::string& p, float maxWidth, Measure measure, std::vector<std::string>& out) {
  // A width of zero or less means no wrapping.
  if (maxWidth <= 0 || measure(p) <= maxWidth) {
    out.push_back(p);
    return;
  }
  std::size_t start = 0;
  while (start < p.size()) {
    // fitEnd is the end of the longest piece that fits so far, and lastBreak the position just
    // after its last space.
    std::size_t i = start, lastBreak = std::string::npos, fitEnd = start;
    while (i < p.size()) {
      std::size_t next = i;
      unsigned cp = nextCodePoint(p, next);
      // The first character of a line is accepted even when it is too wide alone; otherwise the
      // line would be empty and the outer loop would never advance.
      if (measure(p.substr(start, next - start)) > maxWidth && fitEnd > start) break;
      fitEnd = next;
      if (cp == ' ') lastBreak = next;
      i = next;
    }
    // With every character 1 wide and a maximum of 8, "hello big world" fits up to "hello bi",
    // goes back to the space and gives "hello", then "big", then "world". When the rest of the
    // paragraph fits, no break is looked for.
    std::size_t end = (fitEnd < p.size() && lastBreak != std::string::npos) ? lastBreak : fitEnd;
    out.push_back(trimTrailingSpaces(p.substr(start, end - start)));
    start = end;
    while (start < p.size() && p[start] == ' ') ++start;
  }
}

template <class Measure>
std::vector<std::string> wrapText(const std::string& text, float maxWidth, Measure measure) {
  std::vector<std::string> lines;
  // Empty text gives no lines at all, whereas splitParagraphs would answer one empty paragraph.
  if (text.empty()) return lines;
  for (const std::string& p : splitParagraphs(text)) wrapParagraph(p, maxWidth, measure, lines);
  return lines;
}

float alignOffset(TextHAlignment a, float room) {
  // A room of 40 gives 0, 20 or 40. Room is negative when the text is larger than its box, so
  // centred text then overhangs both sides equally.
  return a == TextHAlignment::Left ? 0 : a == TextHAlignment::Center ? room / 2 : room;
}

float alignOffset(TextVAlignment a, float room) {
  return a == TextVAlignment::Top ? 0 : a == TextVAlignment::Center ? room / 2 : room;
}

// --- .fnt ---

// "key=value" pairs after the line's tag; values may be quoted.
std::map<std::string, std::string> fntPairs(const std::string& line, std::string& tag) {
  // The line "char id=65 x=10" gives the tag "char" and the pairs id to 65 and x to 10. A repeated
  // key keeps its last value.
  std::map<std::string, std::string> pairs;
  std::size_t i = 0, n = line.size();
  auto skipSpace = [&] {
    while (i < n && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  };
  skipSpace();
  std::size_t t = i;
  while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  tag = line.substr(t, i - t);
  while (i < n) {
    skipSpace();
    std::size_t k = i;
    while (i < n && line[i] != '=' && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::string key = line.substr(k, i - k);
    // A word with no equals sign is dropped, and reading goes on after it.
    if (i >= n || line[i] != '=') continue;
    ++i;
    std::string value;
    if (i < n && line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      // A quote that is never closed takes the rest of the line as its value.
      if (close == std::string::npos) close = n;
      value = line.substr(i + 1, close - i - 1);
      i = close < n ? close + 1 : n;
    } else {
      std::size_t v = i;
      while (i < n && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      value = line.substr(v, i - v);
    }
    if (!key.empty()) pairs[key] = value;
  }
  return pairs;
}

// The number under `key` (0 when absent or not a number), clamped to [lo, hi] as it is read: a
// value near INT_MAX can never reach the layout's sums (atoi's overflow was undefined, too).
int intOf(const std::map<std::string, std::string>& pairs, const char* key, long long lo, long long hi) {
  auto it = pairs.find(key);
  if (it == pairs.end()) return 0;
  long long v = std::strtoll(it->second.c_str(), nullptr, 10);  // saturates on overflow
  return static_cast<int>(std::clamp(v, lo, hi));
}

constexpr long long kUnit = Label::kMaxBMFontUnit;
// Ids and pages are names, not lengths: any int, negative ones included, reads as itself.
constexpr long long kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();

std::string directoryOf(const std::string& name) {
  // The slash is kept so that a file name can be appended directly: "fonts/a.fnt" gives "fonts/".
  std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Null when the text has no usable "common" and "page" lines. Page pictures sit beside fntFile.
std::shared_ptr<const BMFontConfig> parseBMFont(const std::string& text, const std::string& fntFile) {
  auto config = std::make_shared<BMFontConfig>();
  std::istringstream in(text);
  std::string line, tag;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a file with Windows line ends, and it would otherwise
    // be able to end up in the last value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto pairs = fntPairs(line, tag);
    if (tag == "info") {
      // The size may be written as a negative number; only its magnitude is kept.
      config->size = static_cast<float>(std::abs(intOf(pairs, "size", -kUnit, kUnit)));
    } else if (tag == "common") {
      config->lineHeight = intOf(pairs, "lineHeight", -kUnit, kUnit);
    } else if (tag == "page") {
      int id = intOf(pairs, "id", kIntMin, kIntMax);
      // The range check bounds the resize below to 256 entries. Pages may come in any order, and a
      // skipped id leaves an empty name.
      if (id < 0 || id > 255 || pairs.count("file") == 0) continue;
      if (config->pages.size() <= static_cast<std::size_t>(id)) config->pages.resize(id + 1);
      // Page pictures sit beside the .fnt.
      config->pages[id] = directoryOf(fntFile) + pairs["file"];
    } else if (tag == "char") {
      BMFontGlyph g;
      g.x = intOf(pairs, "x", 0, kUnit);
      g.y = intOf(pairs, "y", 0, kUnit);
      g.width = intOf(pairs, "width", 0, kUnit);
      g.height = intOf(pairs, "height", 0, kUnit);
      g.xoffset = intOf(pairs, "xoffset", -kUnit, kUnit);
      g.yoffset = intOf(pairs, "yoffset", -kUnit, kUnit);
      g.xadvance = intOf(pairs, "xadvance", -kUnit, kUnit);
      // A negative page becomes 0. One past the last page is kept here and passed over by
      // layoutBMFont.
      g.page = static_cast<unsigned>(std::max(0, intOf(pairs, "page", kIntMin, kIntMax)));
      config->glyphs[static_cast<unsigned>(intOf(pairs, "id", kIntMin, kIntMax))] = g;
    } else if (tag == "kerning") {
      config->kerning[{static_cast<unsigned>(intOf(pairs, "first", kIntMin, kIntMax)),
                       static_cast<unsigned>(intOf(pairs, "second", kIntMin, kIntMax))}] =
          intOf(pairs, "amount", -kUnit, kUnit);
    }
  }
  // A gap in the page ids shows up as an empty name and rejects the whole font, so each remaining
  // page can be loaded by name.
  bool pagesNamed = !config->pages.empty() && std::none_of(config->pages.begin(), config->pages.end(),
                                                           [](const std::string& p) { return p.empty(); });
  if (config->lineHeight <= 0 || !pagesNamed) return nullptr;
  return config;
}

// Null when the file is missing or has no usable "common" and "page" lines.
std::shared_ptr<const BMFontConfig> loadBMFont(const std::string& fntFile) {
  FileUtils* files = FileUtils::getInstance();
  std::string path = files->fullPathForFilename(fntFile);
  if (path.empty()) return nullptr;
  auto& cache = session().bmfonts;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const BMFontConfig> config = parseBMFont(files->getStringFromFile(path), fntFile);
  // Only usable fonts are cached, so a file that failed is read again at the next request, unlike
  // a failed openFont.
  if (config) cache[path] = config;
  return config;
}

}  // namespace

// --- Factories ---

Label* Label::create() { return createAutoreleased<Label>(); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return createWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return createAutoreleased<Label>(
      [&](Label* l) { return l->initWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return createAutoreleased<Label>(
      [&](Label* l) { return l->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign); });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
  return createAutoreleased<Label>(
      [&](Label* l) { return l->initWithBMFont(fntFile, text, hAlign, maxLineWidth); });
}

Label* Label::createWithBMFontData(const std::string& fntText, const std::string& fntFile,
                                   const std::string& text, TextHAlignment hAlign, float maxLineWidth) {
  return createAutoreleased<Label>([&](Label* l) {
    // The data comes from the caller and bypasses the session's cache; fntFile serves to find the
    // page pictures and to name the font in messages.
    return l->initWithBMFontConfig(parseBMFont(fntText, fntFile), fntFile, text, hAlign, maxLineWidth);
  });
}

Label::~Label() {
  // Gives back the references taken in renderTTF and initWithBMFontConfig.
  if (texture_) texture_->release();
  for (Texture2D* page : pages_) page->release();
}

bool Label::init() {
  return initWithSystemFont(std::string(), "DejaVuSans", kFallbackFontSize, Size(0, 0), TextHAlignment::Left,
                            TextVAlignment::Top);
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  setUpTTF(text, fontName, resolveSystemFont(fontName), fontSize, dimensions, hAlign, vAlign);
  return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
  float points = fontSize > 0 ? fontSize : kFallbackFontSize;
  // The same size in pixels that layoutTTF works out, so the font opened here as a test is found
  // in the cache there. 24 points at a scale of 1.5 gives 36 pixels; tiny sizes are held at 1.
  int pixels = std::max(1, static_cast<int>(std::lround(points * contentScale())));
  if (path.empty() || openFont(path, pixels) == nullptr) {
    if (warnOnce(fontFile))
      logError("Label: font file %s is missing or unreadable; using the system font", fontFile.c_str());
    path = systemFontPath(fontFile);
  }
  setUpTTF(text, fontFile, path, fontSize, dimensions, hAlign, vAlign);
  return true;
}

void Label::setUpTTF(const std::string& text, const std::string& fontName, const std::string& path,
                     float fontSize, const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // The fields are set directly instead of through the setters, so the text is laid out once,
  // after all of them are in place.
  text_ = text;
  fontName_ = fontName;
  fontFile_ = path;
  fontSize_ = fontSize > 0 ? fontSize : kFallbackFontSize;
  dimensions_ = dimensions;
  hAlign_ = hAlign;
  vAlign_ = vAlign;
  layout();
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                           float maxLineWidth) {
  return initWithBMFontConfig(loadBMFont(fntFile), fntFile, text, hAlign, maxLineWidth);
}

bool Label::initWithBMFontConfig(std::shared_ptr<const BMFontConfig> config, const std::string& fntFile,
                                 const std::string& text, TextHAlignment hAlign, float maxLineWidth) {
  std::vector<Texture2D*> pages;
  if (config) {
    for (const std::string& name : config->pages) {
      Texture2D* page = TextureCache::getInstance()->addImage(name);
      // Pages are all or nothing: one that fails empties the list and sends the label to the
      // fallback below.
      if (page == nullptr) {
        pages.clear();
        break;
      }
      pages.push_back(page);
    }
  }
  // In the fallback bmfont_ stays null, so the label acts as a TTF label from then on, settings
  // included. The line width is kept and creation still succeeds.
  if (!config || pages.empty()) {
    if (warnOnce(fntFile))
      logError("Label: bitmap font %s or its page picture is missing or unreadable; using the system font",
               fntFile.c_str());
    setUpTTF(text, fntFile, kSystemFont, kFallbackFontSize, Size(maxLineWidth, 0), hAlign,
             TextVAlignment::Top);
    return true;
  }
  setAnchorPoint(Vec2(0.5f, 0.5f));
  bmfont_ = config;
  for (Texture2D* page : pages) {
    // References are taken only once every page has loaded, so the fallback path has none to give
    // back.
    page->retain();
    pages_.push_back(page);
  }
  text_ = text;
  fontName_ = fntFile;
  fontFile_ = fntFile;
  fontSize_ = config->size;
  dimensions_ = Size(maxLineWidth, 0);
  hAlign_ = hAlign;
  layout();
  return true;
}

// --- Settings ---

void Label::setString(const std::string& text) {
  // Equal text returns early, which spares both the layout and a new rendering of the texture.
  if (text == text_) return;
  text_ = text;
  layout();
}

void Label::setDimensions(const Size& dimensions) {
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  layout();
}

void Label::setHorizontalAlignment(TextHAlignment align) {
  if (align == hAlign_) return;
  hAlign_ = align;
  layout();
}

void Label::setVerticalAlignment(TextVAlignment align) {
  if (align == vAlign_) return;
  vAlign_ = align;
  layout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  layout();
}

void Label::setSystemFontSize(float size) {
  // A bitmap font has the size of its pictures and cannot be resized; a size of zero or less is
  // ignored as well.
  if (bmfont_ || size <= 0 || size == fontSize_) return;
  fontSize_ = size;
  layout();
}

void Label::setSystemFontName(const std::string& name) {
  if (bmfont_ || name == fontName_) return;
  fontName_ = name;
  fontFile_ = resolveSystemFont(name);
  layout();
}

// --- Layout ---

void Label::layout() {
  if (bmfont_)
    layoutBMFont();
  else
    layoutTTF();
}

void Label::layoutTTF() {
  // Layout works in whole font pixels and converts to points at the end, so lines land on the
  // texture's pixel grid.
  float factor = contentScale();
  int pixels = std::max(1, static_cast<int>(std::lround(fontSize_ * factor)));
  textFont_ = fontForText(fontFile_, text_, pixels);
  TTF_Font* font = openFont(textFont_, pixels);
  if (font == nullptr && warnOnce(textFont_))
    logError("Label: cannot open font %s: %s", textFont_.c_str(), SDL_GetError());

  // Without a font the pixel size stands in for the line height and every width measures 0, so the
  // label still gets a size.
  int lineSkip = font ? ttf()->fontLineSkip(font) : pixels;
  auto measure = [font](const std::string& s) -> float {
    int w = 0, h = 0;
    if (font == nullptr || s.empty() || ttf()->sizeUtf8(font, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
  };

  float boxWidthPx = dimensions_.width > 0 ? dimensions_.width * factor : 0;
  std::vector<std::string> texts = wrapText(text_, boxWidthPx, measure);
  std::vector<int> widths;
  int textWidth = 0;
  for (const std::string& t : texts) {
    widths.push_back(static_cast<int>(measure(t)));
    textWidth = std::max(textWidth, widths.back());
  }
  int textHeight = static_cast<int>(texts.size()) * lineSkip;
  int boxW = dimensions_.width > 0 ? static_cast<int>(std::lround(boxWidthPx)) : textWidth;
  int boxH = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height * factor)) : textHeight;

  lines_.clear();
  // In a box 100 pixels high, two centred lines of 30 leave room for 40, so the first starts at 20
  // and the second at 50, counted down from the top.
  int top = static_cast<int>(std::lround(alignOffset(vAlign_, static_cast<float>(boxH - textHeight))));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Line line;
    line.text = texts[i];
    line.x = static_cast<int>(std::lround(alignOffset(hAlign_, static_cast<float>(boxW - widths[i]))));
    line.y = top + static_cast<int>(i) * lineSkip;
    lines_.push_back(line);
  }
  pixelWidth_ = boxW;
  pixelHeight_ = boxH;
  lineCount_ = static_cast<unsigned>(texts.size());
  lineHeight_ = lineSkip / factor;
  // Rendering is only marked as due here, so several changes before the next draw cost one
  // rendering.
  pixelsDirty_ = true;

  Size size(boxW / factor, boxH / factor);
  // A given dimension is reported exactly, not after rounding to pixels: 10.3 points at a scale of
  // 2 is 21 pixels, which would come back as 10.5.
  if (dimensions_.width > 0) size.width = dimensions_.width;
  if (dimensions_.height > 0) size.height = dimensions_.height;
  // Empty text keeps the height of one line, though its width is 0 unless one was given.
  if (texts.empty() && dimensions_.height <= 0) size.height = lineHeight_;
  setContentSize(size);
}

void Label::renderTTF() {
  // Cleared before any work, so a rendering that fails is not tried again until the next layout.
  pixelsDirty_ = false;
  // With nothing to show the old texture is let go, and draw skips a label whose texture is null.
  if (pixelWidth_ <= 0 || pixelHeight_ <= 0 || lines_.empty()) {
    if (texture_) texture_->release();
    texture_ = nullptr;
    return;
  }
  // This has to agree with the size used in layoutTTF, because the line positions were measured
  // with that font.
  int pixels = std::max(1, static_cast<int>(std::lround(fontSize_ * contentScale())));
  TTF_Font* font = openFont(textFont_, pixels);
  // White glyphs: the node's colour tints them when drawn.
  Image image(pixelWidth_, pixelHeight_, Color4B(255, 255, 255, 0));
  if (font != nullptr) {
    for (const Line& line : lines_) {
      if (line.text.empty()) continue;
      SDL_Surface* rendered =
          ttf()->renderUtf8Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (rendered == nullptr) {
        logError("Label: cannot render text: %s", SDL_GetError());
        continue;
      }
      // SDL_PIXELFORMAT_RGBA32 puts the bytes in the order red, green, blue, alpha on any byte
      // order, which is why alpha is read at offset 3 below.
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(rendered);
      if (rgba == nullptr) continue;
      SDL_LockSurface(rgba);
      auto& dst = image.pixels();
      for (int y = 0; y < rgba->h; ++y) {
        int dy = line.y + y;
        // Text larger than its box has negative offsets or runs past the edge; those rows are
        // skipped, and columns likewise, to stay inside the image.
        if (dy < 0 || dy >= pixelHeight_) continue;
        // Rows are stepped by pitch because a surface may pad them beyond width times 4.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
          int dx = line.x + x;
          if (dx < 0 || dx >= pixelWidth_) continue;
          // Only alpha is written and the colour stays white. In an image 10 pixels wide, the
          // pixel at (2, 1) has its alpha at (10 + 2) * 4 + 3 = 51.
          std::uint8_t& a = dst[(static_cast<std::size_t>(dy) * pixelWidth_ + dx) * 4 + 3];
          // Lines may overlap by a row or two; keep the stronger coverage.
          a = std::max(a, row[x * 4 + 3]);
        }
      }
      SDL_UnlockSurface(rgba);
      SDL_FreeSurface(rgba);
    }
  }
  if (texture_ != nullptr && texture_->updateImage(std::move(image))) return;
  if (texture_) texture_->release();
  texture_ = Texture2D::createWithImage(std::move(image), "label:" + text_);
  // The label's own reference, given back when the texture is replaced or the label is destroyed.
  if (texture_) texture_->retain();
}

Texture2D* Label::getTexture() {
  // A bitmap label draws from several pages and has no texture of its own to offer.
  if (bmfont_) return nullptr;
  if (pixelsDirty_) renderTTF();
  return texture_;
}

void Label::layoutBMFont() {
  const BMFontConfig& font = *bmfont_;
  // Converts font pixels to points.
  float s = 1 / contentScale();
  // The pen sums a line's clamped advances and kerning in 64 bits: no line overflows it.
  auto advanceOf = [&font](const std::string& line,
                           const std::function<void(unsigned, const BMFontGlyph&, long long)>& each) {
    long long pen = 0;
    unsigned prev = 0;
    for (std::size_t i = 0; i < line.size();) {
      unsigned cp = nextCodePoint(line, i);
      auto g = font.glyphs.find(cp);
      // Characters the font lacks take no space and leave prev alone, so kerning applies between
      // the neighbours actually shown.
      if (g == font.glyphs.end()) continue;
      auto k = font.kerning.find({prev, cp});
      // With an advance of 10 for the first glyph, 9 for the second and kerning of -2, the second
      // starts at 8 and the line is 17 wide. A prev of 0 marks the start of a line.
      if (prev != 0 && k != font.kerning.end()) pen += k->second;
      if (each) each(cp, g->second, pen);
      pen += g->second.xadvance;
      prev = cp;
    }
    return pen;
  };
  // Measuring uses the same walk as placing, just without a callback, so widths and glyph
  // positions cannot disagree. The answer is in points, like the wrap width below, where layoutTTF
  // wraps in pixels.
  auto measure = [&](const std::string& line) { return static_cast<float>(advanceOf(line, nullptr)) * s; };

  std::vector<std::string> texts = wrapText(text_, dimensions_.width, measure);
  float lineHeight = font.lineHeight * s;
  float textWidth = 0;
  std::vector<float> widths;
  for (const std::string& t : texts) {
    widths.push_back(measure(t));
    textWidth = std::max(textWidth, widths.back());
  }
  // Empty text still counts as one line of height, although lineCount_ becomes 0.
  float textHeight = static_cast<float>(std::max<std::size_t>(texts.size(), 1)) * lineHeight;
  Size box(dimensions_.width > 0 ? dimensions_.width : textWidth,
           dimensions_.height > 0 ? dimensions_.height : textHeight);
  // Here y runs up, so lines are placed from the top down: a box of 100 with 60 of centred text
  // gives 100 - 20 = 80, and lines of 30 have their tops at 80 and 50.
  float top = box.height - alignOffset(vAlign_, box.height - textHeight);

  glyphs_.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    float left = alignOffset(hAlign_, box.width - widths[i]);
    float lineTop = top - static_cast<float>(i) * lineHeight;
    advanceOf(texts[i], [&](unsigned cp, const BMFontGlyph& g, long long pen) {
      // Glyphs without an area, such as a space may be, move the pen but need no quad. The page
      // test keeps pages_[g.page] in draw within range.
      if (g.width <= 0 || g.height <= 0 || g.page >= pages_.size()) return;
      Glyph glyph;
      glyph.code = cp;
      glyph.page = g.page;
      glyph.source = Rect(static_cast<float>(g.x), static_cast<float>(g.y), static_cast<float>(g.width),
                          static_cast<float>(g.height));
      // The rectangle starts at its lower left corner: with s 0.5, a line top of 80, yoffset 4 and
      // height 20, the bottom lies at 80 - 12 = 68 and the top at 78.
      glyph.dest = Rect(left + static_cast<float>(pen + g.xoffset) * s,
                        lineTop - static_cast<float>(g.yoffset + g.height) * s,
                        static_cast<float>(g.width) * s, static_cast<float>(g.height) * s);
      glyphs_.push_back(glyph);
    });
  }
  lineCount_ = static_cast<unsigned>(texts.size());
  lineHeight_ = lineHeight;
  setContentSize(box);
}

// --- Drawing ---

void Label::draw(const DrawContext& context) {
  // A fully transparent label returns before getTexture, so pending text is not rendered until it
  // can be seen.
  if (context.renderer == nullptr || context.opacity == 0) return;
  Color4B color(context.color, context.opacity);
  if (bmfont_) {
    for (const Glyph& g : glyphs_) {
      Quad q;
      q.texture = pages_[g.page];
      q.source = g.source;
      q.size = g.dest.size;
      q.transform = context.transform * AffineTransform::make(1, 0, 0, 1, g.dest.origin.x, g.dest.origin.y);
      q.color = color;
      context.renderer->drawQuad(q);
    }
    return;
  }
  // The first draw after a change renders the text here.
  Texture2D* texture = getTexture();
  if (texture == nullptr) return;
  Quad q;
  q.texture = texture;
  q.source =
      Rect(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
  // The source is in pixels and the size in points, so the texture is scaled to the content size
  // whatever the content scale factor.
  q.size = contentSize_;
  q.transform = context.transform;
  q.color = color;
  context.renderer->drawQuad(q);
}

}  // namespace engine
