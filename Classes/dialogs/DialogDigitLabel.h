// The dialogs' image digit labels: each digit d from `firstDigit` to `lastDigit` is mapped to the
// picture of `pattern` ("%d") with d + `offset`; a digit without a picture is skipped and logged
// by the label itself, never drawn as an empty glyph.
#pragma once

#include "app/toolkit/VQImageLabelSprite.h"

class VQImageLabelSpriteFormated;

class DialogDigitLabel {
 public:
  struct Look {
    const char* pattern = "ui_fstd_sz_%d.png";
    int offset = 1;  // digit 0 shows picture 1
    int firstDigit = 0;
    int lastDigit = 9;
    float spacing = 0;
    VQImageLabelSpriteTextAlignment alignment = kVQImageLabelSpriteTextAlignmentLeft;
  };
  // A label showing `value` as "%d", glyph anchor (0, 0.5); null (logged) when it cannot be made.
  static VQImageLabelSprite* create(const Look& look, int value);
  // Maps the ten digits of a label made elsewhere.
  static void mapDigits(VQImageLabelSprite* label, const Look& look);
  // The coin price label of the buy dialogs: a counting label with "0".."9" on
  // "kzt_ui_szl_1.png".."kzt_ui_szl_10.png"; null when it cannot be made.
  static VQImageLabelSpriteFormated* fontCoinsNumber(VQImageLabelSpriteFileType fileType,
                                                     VQImageLabelSpriteTextAlignment alignment,
                                                     unsigned maxLength, unsigned remainder);
};
