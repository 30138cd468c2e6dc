// The digits of every mini-game number: one picture per character, mapped first, then laid out
// left, centred or right of the label's position. The toolkit's image label does the work; a
// character with no picture (a "-" before a negative score) is skipped and logged.
#pragma once

#include "app/toolkit/VQImageLabelSprite.h"

using MiniGameImageLabelSpriteFileType = VQImageLabelSpriteFileType;  // 0 files, else frames
using MiniGameImageLabelSpriteTextAlignment =
    VQImageLabelSpriteTextAlignment;  // 0 left, 1 centre, else right

class MiniGameImageLabelSprite : public VQImageLabelSprite {
 public:
  static MiniGameImageLabelSprite* node();
  // A label with "0".."9" mapped to prefix + digit + ".png" (a picture of the UICommon folder
  // when `common`, otherwise a picture named without a folder).
  static MiniGameImageLabelSprite* digits(const char* prefix, bool common = true);
  // Shows the number with no spacing, from picture files.
  void showNumber(int value, MiniGameImageLabelSpriteTextAlignment alignment);
};
