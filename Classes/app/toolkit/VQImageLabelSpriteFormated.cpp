/*
 * Keeps two texts apart: the target, which callers set and read, and the text on screen, which the
 * base class holds. Setting a number at once changes both; a timed change starts an action that
 * feeds displayString step by step while the target already holds the final number. The action's
 * tag lets a later change find and stop it.
 */
#include "app/toolkit/VQImageLabelSpriteFormated.h"

#include <cstdlib>

#include "app/toolkit/VQImageLabelSpriteFromTo.h"
#include "engine/base/Log.h"

namespace {

// Leading decimal digits as atoll reads them, but clamped instead of undefined on overflow.
long long leadingNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

VQImageLabelSpriteFormated* VQImageLabelSpriteFormated::create(VQImageLabelSpriteFileType fileType,
                                                               VQImageLabelSpriteTextAlignment alignment,
                                                               unsigned maxLength, unsigned remainder) {
  return engine::createAutoreleased<VQImageLabelSpriteFormated>([&](VQImageLabelSpriteFormated* l) {
    if (!l->init()) return false;
    l->setFileType(fileType);
    l->setAlignment(alignment);
    l->setMaxLength(maxLength);
    l->setRemainder(remainder);
    return true;
  });
}

std::string VQImageLabelSpriteFormated::getText() const { return targetText_; }

void VQImageLabelSpriteFormated::setText(const char* text) {
  if (text == nullptr) {
    engine::logError("VQImageLabelSpriteFormated: null text ignored");
    return;
  }
  // The comparison is with the target, not the screen, so repeating the number being counted to
  // leaves the count running.
  if (targetText_ == text) return;
  // A count still running would otherwise overwrite the number just set.
  stopActionByTag(kCountActionTag);
  targetText_ = text;
  displayString(text);
}

void VQImageLabelSpriteFormated::setText(const char* text, float seconds) {
  if (text == nullptr) {
    engine::logError("VQImageLabelSpriteFormated: null text ignored");
    return;
  }
  if (targetText_ == text) return;
  if (seconds == 0) {
    setText(text);
    return;
  }
  // An interrupted count is not resumed from the screen: if 0 to 100 is replaced at 40 by a count
  // to 200, the new one starts at 100.
  const std::string from = targetText_.empty() ? std::string("0") : targetText_;
  stopActionByTag(kCountActionTag);
  VQImageLabelSpriteFromTo* count =
      VQImageLabelSpriteFromTo::create(seconds, leadingNumber(from), leadingNumber(text));
  if (count == nullptr) {
    engine::logError("VQImageLabelSpriteFormated: no count over %g s, showing %s at once", seconds, text);
    // The target must still be the old one here, since setText returns early when the text equals
    // it and would show nothing. That is why the target is assigned only after the count has
    // started.
    setText(text);
    return;
  }
  count->setTag(kCountActionTag);
  runAction(count);
  targetText_ = text;
}

// The base class is named explicitly because the overrides work on the target, and the overriding
// setText would stop the count that calls this. Steps that give the same number cost no layout,
// but a changed spacing or alignment is not applied either while the text stays the same.
void VQImageLabelSpriteFormated::displayString(const char* text) {
  if (text == nullptr || VQImageLabelSprite::getText() == text) return;
  VQImageLabelSprite::setText(text);
}

unsigned VQImageLabelSpriteFormated::getMaxLength() const { return maxLength_; }
void VQImageLabelSpriteFormated::setMaxLength(unsigned maxLength) { maxLength_ = maxLength; }
unsigned VQImageLabelSpriteFormated::getRemainder() const { return remainder_; }
void VQImageLabelSpriteFormated::setRemainder(unsigned remainder) { remainder_ = remainder; }
