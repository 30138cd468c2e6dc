// A node that shows part of a sprite: a radial sweep or a bar, by a percentage 0..100 that
// ProgressTo and ProgressFromTo drive. It retains its sprite, which is not a child: the timer
// draws it (its picture, rect, flips, colour and opacity, times the timer's own), and the sprite's
// position, scale and actions play no part. Content size and anchor (0.5, 0.5) follow the sprite.
// It also retains the masked picture it makes for a partial sweep.
//
// Rules:
// - Radial: the shown part is swept clockwise from 12 o'clock (counter-clockwise when reversed)
//   about the midpoint, by percentage x 3.6 degrees.
// - Bar: along each axis the shown fraction is 1 - rate + rate x percentage / 100 (rate 0..1),
//   placed so that it grows out of the midpoint: midpoint x 0 grows from the left, 1 from the
//   right, 0.5 from the middle outwards. Defaults: midpoint (0.5, 0.5), rate (1, 1).
// Limits (the renderer draws only axis-aligned textured quads under a transform):
// - a bar is one quad whose source is cut to the shown part (fractional texels allowed);
// - a partly swept radial is one quad of a copy of the sprite's rect in which the texels whose
//   centre lies outside the sweep are transparent: exact to the texel under any transform, made
//   again (and uploaded again) only when what it depends on changes, so an animated sweep costs
//   one upload of the rect's pixels per frame. 0 draws nothing, 100 the sprite's own quad.
#pragma once

#include "engine/actions/ProgressActions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node, public ProgressTarget {
 public:
  // Autoreleased; null (logged) for a null sprite.
  static ProgressTimer* create(Sprite* sprite);
  bool initWithSprite(Sprite* sprite);
  ~ProgressTimer() override;

  // --- What is shown ---
  // Null is refused (logged). The content size becomes the sprite's.
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_; }
  void setType(ProgressTimerType type) { type_ = type; }
  ProgressTimerType getType() const { return type_; }
  // Clamped to 0..100.
  void setPercentage(float percentage) override;
  float getPercentage() const override { return percentage_; }

  // --- Shape ---
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }
  void setReverseProgress(bool reverse) { setReverseDirection(reverse); }
  // Normalised in the content box, clamped to 0..1: the radial centre, or where a bar grows from.
  void setMidpoint(const Vec2& midpoint);
  const Vec2& getMidpoint() const { return midpoint_; }
  // Bar only; clamped to 0..1 per axis (0: that axis always fully shown).
  void setBarChangeRate(const Vec2& rate);
  const Vec2& getBarChangeRate() const { return barRate_; }

  // --- Drawing ---
  void draw(const DrawContext& context) override;

 public:
  ProgressTimer();  // for the two-phase factory; use create()

 private:
  // One quad of a rect of the sprite's quad space (points, y up, (0, 0)-(rect size)).
  void drawPart(const DrawContext& context, const Rect& part) const;
  Color4B colorFor(const DrawContext& context) const;  // the sprite's tint times the timer's
  void drawBar(const DrawContext& context) const;
  void drawRadial(const DrawContext& context);
  // The sprite's rect with what lies outside the sweep cleared; null when it cannot be made.
  Texture2D* sweptPicture();

  // What the swept picture was made from.
  struct MaskKey {
    const Texture2D* texture = nullptr;
    unsigned generation = 0;
    Rect rect;
    bool flippedX = false, flippedY = false, reverse = false;
    float percentage = -1, factor = 0;
    Vec2 midpoint;
    Size size;
    bool operator==(const MaskKey& o) const;
  };

  Sprite* sprite_ = nullptr;  // retained; not a child
  ProgressTimerType type_ = ProgressTimerType::Radial;
  float percentage_ = 0;
  bool reverse_ = false;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barRate_{1, 1};
  Texture2D* mask_ = nullptr;  // retained; the swept picture
  MaskKey maskKey_;            // what mask_ shows
};

}  // namespace engine
