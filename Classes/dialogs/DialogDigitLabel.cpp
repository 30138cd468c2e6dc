/*
 * Draws whole numbers as rows of pictures by mapping each digit character to an image name before
 * any text is set; fontCoinsNumber does only the mapping and leaves the text to its caller.
 */
#include "dialogs/DialogDigitLabel.h"

#include <cstdio>
#include <string>

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "engine/base/Log.h"

void DialogDigitLabel::mapDigits(VQImageLabelSprite* label, const Look& look) {
  for (int d = look.firstDigit; d <= look.lastDigit; ++d) {
    // The key is a one-character string, so digits must lie within 0 to 9 for it to stay a
    // numeral.
    char key[2] = {static_cast<char>('0' + d), '\0'};
    char picture[64];
    // With the default look, digit 9 asks for "ui_fstd_sz_10.png"; names over 63 characters are
    // cut.
    std::snprintf(picture, sizeof picture, look.pattern, d + look.offset);
    label->mapTextWithImageName(key, picture);
  }
}

VQImageLabelSprite* DialogDigitLabel::create(const Look& look, int value) {
  VQImageLabelSprite* label = VQImageLabelSprite::node();
  if (label == nullptr) {
    engine::logError("DialogDigitLabel: no label for %d", value);
    return nullptr;
  }
  // Only numerals are mapped here, so a minus sign gets no picture from this look.
  mapDigits(label, look);
  label->setAnchorPoint(engine::Vec2(0, 0.5f));
  label->setTextWithSpace(std::to_string(value).c_str(), look.spacing, kVQImageLabelSpriteFileTypeFile,
                          look.alignment);
  return label;
}

VQImageLabelSpriteFormated* DialogDigitLabel::fontCoinsNumber(VQImageLabelSpriteFileType fileType,
                                                              VQImageLabelSpriteTextAlignment alignment,
                                                              unsigned maxLength, unsigned remainder) {
  VQImageLabelSpriteFormated* label =
      VQImageLabelSpriteFormated::create(fileType, alignment, maxLength, remainder);
  if (label == nullptr) return nullptr;
  Look look;
  look.pattern = "kzt_ui_szl_%d.png";
  mapDigits(label, look);
  return label;
}
