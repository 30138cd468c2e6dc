// The scale that fits a row of digit pictures into a width: both widths are cut to whole units
// first, then divided in floating point. A row that fits gets the dialog's own scale instead.
#pragma once

namespace engine {
class Node;
}
class VQImageLabelSpriteFormated;

class PriceLabelFit {
 public:
  // limit / (glyphWidth x glyphs), when that is at most 1; otherwise `whenItFits`. A row of no
  // width (no glyphs or no picture) is logged and gets `whenItFits`.
  static float scale(float limit, float glyphWidth, unsigned glyphs, float whenItFits);
  // The bare ratio: whole-unit limit over whole-unit glyph width times the glyphs; 1 for an
  // empty row (logged).
  static float ratio(float limit, float glyphWidth, unsigned glyphs);
  // The gem price row of the tool-unlock dialogs on a panel: the gem icon left of the middle at
  // y, the price's digits from the middle, fitted into twice the icon's width. Null (logged)
  // when a part cannot be made.
  static VQImageLabelSpriteFormated* addGemPrice(engine::Node* panel, const char* gemIcon, float y, int price,
                                                 float whenItFits);
};
