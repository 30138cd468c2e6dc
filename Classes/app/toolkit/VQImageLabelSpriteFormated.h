// A digit label that counts to a new number over a given time, through VQImageLabelSpriteFromTo
// run on itself with tag 1. A new count starts from the previous target and replaces a running
// one; showing a number at once stops the running count.
#pragma once

#include <string>

#include "app/toolkit/VQImageLabelSprite.h"

class VQImageLabelSpriteFormated : public VQImageLabelSprite {
 public:
  static constexpr int kCountActionTag = 1;

  // Empty glyph map: the caller maps its characters afterwards.
  static VQImageLabelSpriteFormated* create(VQImageLabelSpriteFileType fileType,
                                            VQImageLabelSpriteTextAlignment alignment, unsigned maxLength,
                                            unsigned remainder);
  VQImageLabelSpriteFormated() = default;

  // The target: the number shown or being counted to.
  std::string getText() const override;
  // Makes a different text the target and shows it at once.
  void setText(const char* text) override;
  // At once for 0 seconds, otherwise counts from the previous target ("0" when none).
  virtual void setText(const char* text, float seconds);
  // Lays the text out when it differs from the text shown.
  void displayString(const char* text);

  // Stored only; they change nothing on screen.
  virtual unsigned getMaxLength() const;
  virtual void setMaxLength(unsigned maxLength);
  virtual unsigned getRemainder() const;
  virtual void setRemainder(unsigned remainder);

 private:
  std::string targetText_;
  unsigned maxLength_ = 0;
  unsigned remainder_ = 0;
};
