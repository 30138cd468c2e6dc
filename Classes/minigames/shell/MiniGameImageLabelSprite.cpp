/*
 * Maps the ten digit characters to picture files once, after which showNumber only turns an int
 * into text and leaves its layout to the toolkit.
 */
#include "minigames/shell/MiniGameImageLabelSprite.h"

#include <string>

#include "minigames/shell/MiniGameUtil.h"

MiniGameImageLabelSprite* MiniGameImageLabelSprite::node() {
  return engine::createAutoreleased<MiniGameImageLabelSprite>();
}

MiniGameImageLabelSprite* MiniGameImageLabelSprite::digits(const char* prefix, bool common) {
  MiniGameImageLabelSprite* label = node();
  if (label == nullptr) return nullptr;
  for (char d = '0'; d <= '9'; ++d) {
    // The digit is appended as a character, so prefix "score_" and '7' give "score_7.png"; the
    // loop makes ten such names.
    const std::string file = std::string(prefix) + d + ".png";
    const std::string path = common ? MiniGameUtil::getUICommonPath(file.c_str()) : file;
    label->mapTextWithImageName(std::string(1, d).c_str(), path.c_str());
  }
  return label;
}

void MiniGameImageLabelSprite::showNumber(int value, MiniGameImageLabelSpriteTextAlignment alignment) {
  setTextWithSpace(MiniGameUtil::convertIntToString(value).c_str(), 0, kVQImageLabelSpriteFileTypeFile,
                   alignment);
}
