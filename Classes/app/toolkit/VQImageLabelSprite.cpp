/*
 * Turns a text into a row of sprites, one for each byte that has a picture. Callers fill the glyph
 * map first, because the pictures are looked up while the text is being laid out. Both text
 * setters end in the same layout routine, which discards the old row, makes the new glyphs,
 * measures them and then places them. The plain setters only store values for a later layout.
 */
#include "app/toolkit/VQImageLabelSprite.h"

#include <cstring>

#include "engine/base/Log.h"

VQImageLabelSprite* VQImageLabelSprite::node() { return engine::createAutoreleased<VQImageLabelSprite>(); }

VQImageLabelSprite::~VQImageLabelSprite() = default;

bool VQImageLabelSprite::init() { return engine::Node::init(); }

void VQImageLabelSprite::mapTextWithImageName(const char* key, const char* image) {
  if (key == nullptr || image == nullptr) {
    engine::logError("VQImageLabelSprite: null key or picture name, mapping skipped");
    return;
  }
  // Layout looks up single bytes, so a key of any other length is stored but never found.
  glyphMap_[key] = image;
}

// Gives null for an unmapped character and for a picture that cannot be loaded; the caller must
// leave such a glyph out.
engine::Sprite* VQImageLabelSprite::makeGlyph(char c, VQImageLabelSpriteFileType fileType) {
  const auto it = glyphMap_.find(std::string(1, c));
  engine::Sprite* glyph = nullptr;
  if (it != glyphMap_.end()) {
    glyph = fileType == kVQImageLabelSpriteFileTypeFile
                ? engine::Sprite::create(it->second)
                : engine::Sprite::createWithSpriteFrameName(it->second);
  }
  // A gap in the row is better than a null glyph; say so once so the log stays readable.
  if (glyph == nullptr && loggedMisses_.insert(static_cast<unsigned char>(c)).second) {
    engine::logError("VQImageLabelSprite: no picture for character 0x%02x ('%c'), skipped",
                     static_cast<unsigned>(static_cast<unsigned char>(c)), (c >= 32 && c < 127) ? c : '?');
  }
  return glyph;
}

void VQImageLabelSprite::setTextWithSpace(const char* text, float space, VQImageLabelSpriteFileType fileType,
                                          VQImageLabelSpriteTextAlignment alignment) {
  if (text == nullptr) {
    engine::logError("VQImageLabelSprite: null text, shown as empty");
    text = "";
  }
  const std::size_t length = std::strlen(text);
  // A single glyph needs no spacing; later setText calls keep it at 0.
  spacing_ = length <= 1 ? 0 : space;
  text_ = text;

  glyphs_.clear();
  // This removes every child of the label, not only its glyphs, so a node added from outside is
  // lost at the next layout.
  removeAllChildrenWithCleanup(true);

  // The width has to be known before the first glyph is placed. Three glyphs 20 wide with a space
  // of 2 give 66: centred, they go to x = -33, -11 and 11; right-aligned, to -66, -44 and -22.
  float totalWidth = 0;
  for (std::size_t i = 0; i < length; ++i) {
    engine::Sprite* glyph = makeGlyph(text[i], fileType);
    if (glyph == nullptr) continue;
    glyphs_.pushBack(glyph);
    totalWidth += glyph->getContentSize().width + space;
  }

  float startX = 0;
  if (alignment == kVQImageLabelSpriteTextAlignmentLeft)
    startX = 0;
  else if (alignment == kVQImageLabelSpriteTextAlignmentCenter)
    startX = -totalWidth / 2;
  else
    startX = -totalWidth;

  // Each glyph is placed by its own width times its index: the digit sets share one width.
  std::size_t index = 0;
  // The index counts the glyphs made, not the characters read, so the neighbours of a skipped
  // character close up.
  for (engine::Sprite* glyph : glyphs_) {
    glyph->setAnchorPoint(glyphAnchor_);
    glyph->setPosition(static_cast<float>(index) * (glyph->getContentSize().width + space) + startX, 0);
    addChild(glyph);
    ++index;
  }
}

std::string VQImageLabelSprite::getText() const { return text_; }

void VQImageLabelSprite::setText(const char* text) {
  setTextWithSpace(text, spacing_, fileType_, alignment_);
}

float VQImageLabelSprite::getSpace() const { return spacing_; }
void VQImageLabelSprite::setSpace(float space) { spacing_ = space; }
VQImageLabelSpriteFileType VQImageLabelSprite::getFileType() const { return fileType_; }
void VQImageLabelSprite::setFileType(VQImageLabelSpriteFileType fileType) { fileType_ = fileType; }
VQImageLabelSpriteTextAlignment VQImageLabelSprite::getAlignment() const { return alignment_; }
void VQImageLabelSprite::setAlignment(VQImageLabelSpriteTextAlignment alignment) { alignment_ = alignment; }

void VQImageLabelSprite::setAnchorPoint(const engine::Vec2& anchor) { glyphAnchor_ = anchor; }

void VQImageLabelSprite::setColor(const engine::Color3B& color) {
  for (engine::Sprite* glyph : glyphs_) glyph->setColor(color);
}
