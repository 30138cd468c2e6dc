#include <cmath>
#include <string>

#include "FuzzTargets.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/widgets/Label.h"

namespace fuzz {

void bitmapFont(const std::string& input) {
  constexpr const char* kTarget = "bitmap_font";
  // Beside the shipped font, so that its page "fnt.png" is the shipped placeholder picture.
  const char* const kName = "bmfonts/fuzz.fnt";
  // Digits and letters on two lines, one of them long enough to wrap at the width below.
  const std::string text = "0123456789 m\nABC abc 42 m 0 1 2 3 4 5 6 7 8 9 \xE6\xB0\xB4 \xF0\x9F\x98\x80 99";
  constexpr float kWidth = 160;
  const float unit = engine::Label::kMaxBMFontUnit;
  // No glyph sits further out than every character's advance, kerning and offset at their bound.
  const float most = 4 * unit * static_cast<float>(text.size() + 2);
  engine::DrawContext context;
  context.renderer = engine::Director::getInstance()->getRenderer();
  for (engine::TextHAlignment align :
       {engine::TextHAlignment::Left, engine::TextHAlignment::Center, engine::TextHAlignment::Right}) {
    engine::RefPtr<engine::Label> label(
        engine::Label::createWithBMFontData(input, kName, text, align, kWidth));
    check(static_cast<bool>(label), kTarget, "no label");
    if (!label || !label->isBMFont()) break;  // refused: the system font stands in
    const engine::Size size = label->getContentSize();
    check(std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0,
          kTarget, "a content size that is not a finite length");
    check(label->getLineHeight() > 0 && label->getLineHeight() <= unit, kTarget,
          "a line height beyond the clamp");
    for (const engine::Label::Glyph& g : label->getGlyphs()) {
      check(std::isfinite(g.dest.origin.x) && std::isfinite(g.dest.origin.y), kTarget,
            "a glyph position is not finite");
      check(std::fabs(g.dest.origin.x) <= most && std::fabs(g.dest.origin.y) <= most, kTarget,
            "a glyph beyond what clamped numbers can reach");
      check(g.dest.size.width > 0 && g.dest.size.width <= unit && g.dest.size.height > 0 &&
                g.dest.size.height <= unit,
            kTarget, "a glyph size beyond the clamp");
    }
    label->draw(context);
    label->setString("");
    label->setString(text.substr(0, 12));
    label->setWidth(0);
  }
  // As a frame would: the labels' autoreleases end here, not at the end of the run.
  engine::AutoreleasePool::instance().drain();
}

}  // namespace fuzz
