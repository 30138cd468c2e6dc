// A row of pictures standing for a text, one sprite per character, mapped by mapTextWithImageName.
// The label retains its glyph sprites (also its children) until the next layout replaces them;
// a character without a picture is skipped at layout and logged once per label.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// 0: the mapped names are picture files; any other value: sprite frames in the frame cache.
enum VQImageLabelSpriteFileType {
  kVQImageLabelSpriteFileTypeFile = 0,
  kVQImageLabelSpriteFileTypeFrame = 1,
};

// 0 left (the row starts at the origin), 1 centred on the origin, any other value right (the row
// ends at the origin).
enum VQImageLabelSpriteTextAlignment {
  kVQImageLabelSpriteTextAlignmentLeft = 0,
  kVQImageLabelSpriteTextAlignmentCenter = 1,
  kVQImageLabelSpriteTextAlignmentRight = 2,
};

class VQImageLabelSprite : public engine::Node {
 public:
  static VQImageLabelSprite* node();
  VQImageLabelSprite() = default;
  ~VQImageLabelSprite() override;
  bool init() override;

  // --- Pictures ---
  // Maps the one-character text `key` to a picture name, replacing an earlier mapping.
  void mapTextWithImageName(const char* key, const char* image);

  // --- Text ---
  // Lays the text out now; stores the spacing and the text, not the file type or alignment.
  void setTextWithSpace(const char* text, float space, VQImageLabelSpriteFileType fileType,
                        VQImageLabelSpriteTextAlignment alignment);
  virtual std::string getText() const;
  // setTextWithSpace with the stored spacing, file type and alignment.
  virtual void setText(const char* text);

  // --- Stored layout values (they take effect at the next layout) ---
  virtual float getSpace() const;
  virtual void setSpace(float space);
  virtual VQImageLabelSpriteFileType getFileType() const;
  virtual void setFileType(VQImageLabelSpriteFileType fileType);
  virtual VQImageLabelSpriteTextAlignment getAlignment() const;
  virtual void setAlignment(VQImageLabelSpriteTextAlignment alignment);

  // The anchor every glyph gets at the next layout; the label's own anchor stays as it is.
  void setAnchorPoint(const engine::Vec2& anchor) override;
  const engine::Vec2& getGlyphAnchorPoint() const { return glyphAnchor_; }
  unsigned getImageLabelCount() const { return static_cast<unsigned>(glyphs_.size()); }
  const engine::RefVector<engine::Sprite>& getGlyphs() const { return glyphs_; }

  // Tints the present glyphs only; later glyphs start with the default colour.
  void setColor(const engine::Color3B& color) override;

 private:
  engine::Sprite* makeGlyph(char c, VQImageLabelSpriteFileType fileType);

  engine::RefVector<engine::Sprite> glyphs_;     // the current text's sprites, in text order
  std::map<std::string, std::string> glyphMap_;  // one-character text -> picture name
  engine::Vec2 glyphAnchor_;
  float spacing_ = 0;
  VQImageLabelSpriteFileType fileType_ = kVQImageLabelSpriteFileTypeFile;
  VQImageLabelSpriteTextAlignment alignment_ = kVQImageLabelSpriteTextAlignmentLeft;
  std::string text_;
  std::set<unsigned char> loggedMisses_;  // characters already reported as without a picture
};
