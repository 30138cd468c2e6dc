// Text nodes. A TrueType label (system font or font file) renders with SDL_ttf into one texture
// it owns; a bitmap-font label draws a quad per character from its page pictures (shared through
// the texture cache). The node's colour and opacity are the text's; anchor at the centre.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct BMFontConfig;

class Label : public Node {
 public:
  // Any system font name that is not a font file on the search paths maps to DejaVuSans
  // (DejaVuSans-Bold when it says "bold", any case); text with a glyph DejaVu lacks that the CJK
  // font (Droid Sans Fallback) has draws whole in that font. A missing or unreadable font file or .fnt
  // falls back to the system font, logged once per file per session. TrueType renders unhinted at
  // size x content scale factor pixels, so a label measures the same in points at any factor.
  static Label* create();
  static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                       const Size& dimensions = Size(0, 0), TextHAlignment hAlign = TextHAlignment::Left,
                       TextVAlignment vAlign = TextVAlignment::Top);
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                     const Size& dimensions = Size(0, 0),
                                     TextHAlignment hAlign = TextHAlignment::Left,
                                     TextVAlignment vAlign = TextVAlignment::Top);
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size(0, 0),
                              TextHAlignment hAlign = TextHAlignment::Left,
                              TextVAlignment vAlign = TextVAlignment::Top);
  // maxLineWidth in points; 0 keeps each line whole.
  static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                 TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0);
  // The same with the .fnt given as its text, parsed for this label alone (never cached);
  // fntFile names it in log lines, and its page pictures sit beside that name.
  static Label* createWithBMFontData(const std::string& fntText, const std::string& fntFile,
                                     const std::string& text, TextHAlignment hAlign = TextHAlignment::Left,
                                     float maxLineWidth = 0);

  // Every number of a .fnt is clamped as it is read: positions and sizes in the page to
  // [0, kMaxBMFontUnit], offsets, advances, kerning, the line height and the size to
  // [-kMaxBMFontUnit, kMaxBMFontUnit] (a line height that is not positive still refuses the font),
  // ids and page numbers to int; what is not a number reads as 0. A line's pen sums in 64 bits.
  static constexpr int kMaxBMFontUnit = 16384;
  ~Label() override;

  bool init() override;
  bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                          const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
  bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
  bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                      float maxLineWidth);
  // Null config: the system font, as for a missing .fnt.
  bool initWithBMFontConfig(std::shared_ptr<const BMFontConfig> config, const std::string& fntFile,
                            const std::string& text, TextHAlignment hAlign, float maxLineWidth);

  // --- Text ---
  virtual void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  // --- Layout ---
  // Laid out at once on every change, so the content size is always current. A non-zero width
  // wraps lines (at spaces, or inside a word longer than a line); a zero height grows with the
  // text. Each line aligns inside the width (the widest line's without one), the block inside the
  // height; TrueType text beyond it is cut. Empty text measures (0, line height) or the
  // dimensions. Bitmap glyphs sit at their offsets with the pen moving by xadvance plus kerning;
  // characters missing from the font are skipped; .fnt units are pixels of the page picture.
  void setDimensions(const Size& dimensions);
  void setDimensions(float width, float height) { setDimensions(Size(width, height)); }
  const Size& getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(Size(width, dimensions_.height)); }
  void setMaxLineWidth(float width) { setWidth(width); }
  void setHorizontalAlignment(TextHAlignment align);
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  void setVerticalAlignment(TextVAlignment align);
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  void setAlignment(TextHAlignment h, TextVAlignment v);

  // --- Font ---
  bool isBMFont() const { return bmfont_ != nullptr; }
  // For TrueType labels: the size in points (changing it lays out again). For a bitmap font
  // label, the font's own size from its "info" line.
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return fontSize_; }
  float getFontSize() const { return fontSize_; }
  void setSystemFontName(const std::string& name);
  const std::string& getSystemFontName() const { return fontName_; }
  const std::string& getFontFile() const { return fontFile_; }  // resolved TrueType path, or the .fnt
  // Distance between baselines, in points.
  float getLineHeight() const { return lineHeight_; }
  unsigned getStringNumLines() const { return lineCount_; }

  // The rendered TrueType text (rendering it now if needed); null for bitmap fonts and empty text.
  Texture2D* getTexture();

  // Glyph quads of a bitmap-font label: where each sits in node space and what part of which page.
  struct Glyph {
    Rect dest;      // points, node space
    Rect source;    // page pixels, y down
    unsigned page;  // index into the font's pages
    unsigned code;  // the character
  };
  const std::vector<Glyph>& getGlyphs() const { return glyphs_; }

  void draw(const DrawContext& context) override;

 public:
  Label() = default;  // use create()

 private:
  void setUpTTF(const std::string& text, const std::string& fontName, const std::string& path, float fontSize,
                const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
  void layout();
  void layoutTTF();
  void layoutBMFont();
  void renderTTF();

  std::string text_;
  std::string fontName_;  // as given (system font) or the TrueType file as given
  std::string fontFile_;  // resolved TrueType path, or the .fnt name
  std::string textFont_;  // what draws the text: fontFile_, or the CJK font for glyphs it lacks
  float fontSize_ = 0;    // points
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  float lineHeight_ = 0;  // points
  unsigned lineCount_ = 0;

  // TrueType
  struct Line {
    std::string text;
    int x = 0, y = 0;  // pixels from the image's top-left
  };
  std::vector<Line> lines_;
  int pixelWidth_ = 0, pixelHeight_ = 0;
  bool pixelsDirty_ = false;
  Texture2D* texture_ = nullptr;  // retained

  // Bitmap font
  std::shared_ptr<const BMFontConfig> bmfont_;  // shared by the labels of one .fnt
  std::vector<Texture2D*> pages_;               // retained
  std::vector<Glyph> glyphs_;
};

// Older factory names, for code written against them.
class LabelTTF {
 public:
  static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                       const Size& dimensions = Size(0, 0), TextHAlignment hAlign = TextHAlignment::Left,
                       TextVAlignment vAlign = TextVAlignment::Top) {
    return Label::createWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
  }
};

class LabelBMFont {
 public:
  static Label* create(const std::string& text, const std::string& fntFile, float maxLineWidth = 0,
                       TextHAlignment hAlign = TextHAlignment::Left) {
    return Label::createWithBMFont(fntFile, text, hAlign, maxLineWidth);
  }
};

}  // namespace engine
