// Draws the glyph page of a bitmap font (.fnt, text format) from a TrueType font: each glyph the
// .fnt lists is rendered white into its own rectangle of the page, centred across it and standing
// on the font's base line, so that a label tints it. The page is written as the PNG the .fnt names.
//   spa_font_page FONT.ttf FONT.fnt      (the page goes beside the .fnt)
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

struct Glyph {
  unsigned id = 0;
  int x = 0, y = 0, w = 0, h = 0;
};

// key=value pairs of one .fnt line; quoted values lose their quotes.
std::map<std::string, std::string> fields(const std::string& line) {
  std::map<std::string, std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    std::string value = word.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    out[word.substr(0, eq)] = value;
  }
  return out;
}

int number(const std::map<std::string, std::string>& f, const char* key) {
  auto it = f.find(key);
  return it == f.end() ? 0 : std::atoi(it->second.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf FONT.fnt\n", argc > 0 ? argv[0] : "spa_font_page");
    return 2;
  }
  const std::string fnt = argv[2];
  std::ifstream in(fnt);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", fnt.c_str());
    return 1;
  }
  int pageW = 0, pageH = 0, base = 0, lineHeight = 0;
  std::string pageFile;
  std::vector<Glyph> glyphs;
  for (std::string line; std::getline(in, line);) {
    const std::string kind = line.substr(0, line.find(' '));
    const auto f = fields(line);
    if (kind == "common") {
      pageW = number(f, "scaleW");
      pageH = number(f, "scaleH");
      base = number(f, "base");
      lineHeight = number(f, "lineHeight");
    } else if (kind == "page") {
      pageFile = f.count("file") ? f.at("file") : "";
    } else if (kind == "char") {
      glyphs.push_back(Glyph{static_cast<unsigned>(number(f, "id")), number(f, "x"), number(f, "y"),
                             number(f, "width"), number(f, "height")});
    }
  }
  if (pageW <= 0 || pageH <= 0 || pageFile.empty() || glyphs.empty()) {
    std::fprintf(stderr, "%s lacks its page size, page file or glyphs\n", fnt.c_str());
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "TTF_Init: %s\n", TTF_GetError());
    return 1;
  }
  // The largest size whose ascent fits above the base line.
  TTF_Font* font = nullptr;
  for (int px = std::max(lineHeight, 8); px >= 6 && font == nullptr; --px) {
    font = TTF_OpenFont(argv[1], px);
    if (font == nullptr) break;
    if (TTF_FontAscent(font) > base + 2) {
      TTF_CloseFont(font);
      font = nullptr;
    }
  }
  if (font == nullptr) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], TTF_GetError());
    return 1;
  }
  engine::Image page(pageW, pageH, engine::Color4B(255, 255, 255, 0));
  for (const Glyph& g : glyphs) {
    SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font, g.id, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(drawn);
    if (rgba == nullptr) {
      std::fprintf(stderr, "cannot draw glyph %u: %s\n", g.id, TTF_GetError());
      continue;
    }
    // The surface is one line high with the base line at the font's ascent.
    const int left = g.x + (g.w - rgba->w) / 2;
    const int top = g.y + base - TTF_FontAscent(font);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x) {
        const int px = left + x, py = top + y;
        if (px < g.x || px >= g.x + g.w || py < g.y || py >= g.y + g.h) continue;
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        page.setPixel(px, py, engine::Color4B(255, 255, 255, row[x * 4 + 3]));
      }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
  }
  TTF_CloseFont(font);
  TTF_Quit();
  const std::size_t slash = fnt.rfind('/');
  const std::string out = (slash == std::string::npos ? std::string() : fnt.substr(0, slash + 1)) + pageFile;
  if (!page.savePNG(out)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %zu glyphs on %dx%d\n", out.c_str(), glyphs.size(), pageW, pageH);
  return 0;
}
