#include "dialogs/PriceLabelFit.h"

#include "engine/base/Log.h"

float PriceLabelFit::ratio(float limit, float glyphWidth, unsigned glyphs) {
  const int needed = static_cast<int>(glyphWidth) * static_cast<int>(glyphs);
  if (needed <= 0) {
    engine::logError("PriceLabelFit: a price row of no width");
    return 1.0f;
  }
  return static_cast<float>(static_cast<int>(limit)) / static_cast<float>(needed);
}

float PriceLabelFit::scale(float limit, float glyphWidth, unsigned glyphs, float whenItFits) {
  if (static_cast<int>(glyphWidth) * static_cast<int>(glyphs) <= 0) {
    engine::logError("PriceLabelFit: a price row of no width");
    return whenItFits;
  }
  const float r = ratio(limit, glyphWidth, glyphs);
  return r <= 1.0f ? r : whenItFits;
}
