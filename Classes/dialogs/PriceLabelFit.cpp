/*
 * Works out how far a row of digit pictures must shrink to stay within a width, and builds the gem
 * price row that uses this. Only rows that are too wide or fit exactly take the computed ratio;
 * shorter ones take the caller's scale.
 */
#include "dialogs/PriceLabelFit.h"

#include <string>

#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

float PriceLabelFit::ratio(float limit, float glyphWidth, unsigned glyphs) {
  // Fractions are dropped before multiplying: a limit of 100.9 and six glyphs of 20.7 give 100 /
  // (20 x 6), about 0.83.
  const int needed = static_cast<int>(glyphWidth) * static_cast<int>(glyphs);
  if (needed <= 0) {
    engine::logError("PriceLabelFit: a price row of no width");
    return 1.0f;
  }
  return static_cast<float>(static_cast<int>(limit)) / static_cast<float>(needed);
}

float PriceLabelFit::scale(float limit, float glyphWidth, unsigned glyphs, float whenItFits) {
  // Tested here as well because ratio answers 1 for an empty row, which would pass as an exact fit
  // and hide whenItFits.
  if (static_cast<int>(glyphWidth) * static_cast<int>(glyphs) <= 0) {
    engine::logError("PriceLabelFit: a price row of no width");
    return whenItFits;
  }
  const float r = ratio(limit, glyphWidth, glyphs);
  // A limit of 100 with four glyphs of 20 gives 1.25, so whenItFits is returned.
  return r <= 1.0f ? r : whenItFits;
}

VQImageLabelSpriteFormated* PriceLabelFit::addGemPrice(engine::Node* panel, const char* gemIcon, float y,
                                                       int price, float whenItFits) {
  using namespace engine;
  Sprite* gem = Sprite::create(gemIcon);
  VQImageLabelSpriteFormated* label = QZUtilities::font_gk_number(kVQImageLabelSpriteFileTypeFile,
                                                                  kVQImageLabelSpriteTextAlignmentLeft, 0, 0);
  if (gem == nullptr || label == nullptr) {
    logError("PriceLabelFit: no gem price row");
    return nullptr;
  }
  const float middle = 0.5f * panel->getContentSize().width;
  const float gemWidth = gem->getContentSize().width;
  gem->setPosition(middle - 0.6f * gemWidth, y);
  panel->addChild(gem);
  label->setAnchorPoint(Vec2(0, 0.5f));
  label->setText(std::to_string(price).c_str());
  label->setPosition(middle, y);
  panel->addChild(label);
  // One digit's picture stands for the width of all; if it fails to load, the width is 0 and the
  // label gets whenItFits.
  Texture2D* glyph = TextureCache::getInstance()->addImage("ui_fstd_lvsz_1.png");
  const float glyphWidth = glyph != nullptr ? glyph->getContentSize().width : 0.0f;
  label->setScale(scale(2 * gemWidth, glyphWidth, label->getImageLabelCount(), whenItFits));
  return label;
}
