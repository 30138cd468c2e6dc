/*
 * Draws part of a sprite's picture in proportion to a percentage, either as a rectangle that grows
 * or as a sweep around a centre. draw does the shared checks, and the helpers rely on them for a
 * sprite with a texture and for a renderer. The bar needs just a smaller quad cut from the
 * sprite's texture. The sweep copies the visible texels into a picture of its own, kept in mask_
 * together with the values it was built from, and rebuilds it when one of those differs. Tint,
 * opacity, blend mode and quad transform are read from the sprite at each draw.
 */
#include "engine/widgets/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The argument order sends a NaN to 0, because std::max returns its first argument when the
// comparison fails.
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Multiplies two bytes as fractions of 255: 255 leaves the other value as it is, and 128 by 128
// gives 64.
uint8_t times(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a * b / 255.0f)); }

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
  const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
  // Rects that merely touch count as not overlapping.
  if (x1 <= x0 || y1 <= y0) return Rect();
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  return createAutoreleased<ProgressTimer>([&](ProgressTimer* t) { return t->initWithSprite(sprite); });
}

ProgressTimer::ProgressTimer() { anchor_ = Vec2(0.5f, 0.5f); }

// Gives back the two references this class takes, one in setSprite and one in sweptPicture.
ProgressTimer::~ProgressTimer() {
  if (sprite_) sprite_->release();
  if (mask_) mask_->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (sprite == nullptr) {
    logError("ProgressTimer: null sprite refused");
    return false;
  }
  if (!init()) return false;
  setSprite(sprite);
  return true;
}

// --- What is shown ---

void ProgressTimer::setSprite(Sprite* sprite) {
  if (sprite == nullptr) {
    logError("ProgressTimer: setSprite with null refused");
    return;
  }
  // Retained before the release, so that setting the sprite already held cannot destroy it in
  // between.
  sprite->retain();
  if (sprite_) sprite_->release();
  sprite_ = sprite;
  // The size is copied now; both drawing modes measure by contentSize_ and not by the sprite's
  // current size.
  setContentSize(sprite_->getContentSize());
}

void ProgressTimer::setPercentage(float percentage) {
  // Limits the value to 0 through 100, which the fraction in drawBar and the angle in sweptPicture
  // depend on.
  percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}

// Given as fractions of the content size. It is the point a bar grows from and the centre of a
// sweep.
void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  midpoint_ = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

// How much the percentage affects each axis: at 0 the axis stays at full length, at 1 it grows
// from nothing.
void ProgressTimer::setBarChangeRate(const Vec2& rate) { barRate_ = Vec2(clamp01(rate.x), clamp01(rate.y)); }

// --- Drawing ---

void ProgressTimer::draw(const DrawContext& context) {
  if (sprite_ == nullptr || sprite_->getTexture() == nullptr || context.renderer == nullptr) return;
  // The sprite is used as a source of settings and is not drawn as a node, so its own visibility
  // has to be honoured here.
  if (!sprite_->isVisible() || percentage_ <= 0) return;
  if (type_ == ProgressTimerType::Bar)
    drawBar(context);
  else
    drawRadial(context);
}

Color4B ProgressTimer::colorFor(const DrawContext& context) const {
  const Color3B& tint = sprite_->getColor();
  return Color4B(times(context.color.r, tint.r), times(context.color.g, tint.g),
                 times(context.color.b, tint.b), times(context.opacity, sprite_->getOpacity()));
}

// Draws the given part of the sprite's quad, measured in points from the lower left of its texture
// rect.
void ProgressTimer::drawPart(const DrawContext& context, const Rect& part) const {
  // Written as negated tests so that a NaN size is skipped along with an empty one.
  if (!(part.size.width > 0) || !(part.size.height > 0)) return;
  const Texture2D* texture = sprite_->getTexture();
  // Converts points to texture pixels. With a rect 40 high, a part from 0 to 10 starts 40 - 10 =
  // 30 points below the rect's top, which is the bottom quarter of the picture.
  const float f = Director::getInstance()->getContentScaleFactor();
  const Rect& rect = sprite_->getTextureRect();
  Quad quad;
  quad.texture = texture;
  // Texture rects run y down from the top, quad space y up from the bottom.
  quad.source =
      Rect((rect.origin.x + part.origin.x) * f, (rect.origin.y + rect.size.height - part.getMaxY()) * f,
           part.size.width * f, part.size.height * f);
  quad.size = part.size;
  quad.transform = context.transform * sprite_->getQuadTransform().translated(part.origin.x, part.origin.y);
  quad.color = colorFor(context);
  quad.blend = sprite_->getBlendMode();
  quad.repeat = texture->isRepeat();
  context.renderer->drawQuad(quad);
}

void ProgressTimer::drawBar(const DrawContext& context) const {
  const float alpha = percentage_ / 100;
  // The shown fraction of each axis. Rate (1, 0) at 25 percent gives 0.25 of the width and the
  // full height.
  const float fx = 1 - barRate_.x + barRate_.x * alpha, fy = 1 - barRate_.y + barRate_.y * alpha;
  const float w = contentSize_.width, h = contentSize_.height;
  // The hidden rest is split around the midpoint: at x 0.5 and width 200, a fraction of 0.25
  // starts at 0.5 * 0.75 * 200 = 75 and is 50 wide, hence centred.
  const Rect shown(midpoint_.x * (1 - fx) * w, midpoint_.y * (1 - fy) * h, fx * w, fy * h);
  const Size& rectSize = sprite_->getTextureRect().size;
  // The bar is laid out in node space and then taken back through the quad transform, so a flipped
  // sprite still fills from the same side.
  const Rect inQuad = sprite_->getQuadTransform().inverse().apply(shown);
  drawPart(context, intersect(inQuad, Rect(0, 0, rectSize.width, rectSize.height)));
}

// The comparison is exact for the fractional members too, so the smallest change of percentage
// causes a rebuild.
bool ProgressTimer::MaskKey::operator==(const MaskKey& o) const {
  return texture == o.texture && generation == o.generation && rect == o.rect && flippedX == o.flippedX &&
         flippedY == o.flippedY && reverse == o.reverse && percentage == o.percentage && factor == o.factor &&
         midpoint == o.midpoint && size == o.size;
}

// Returns the picture held by mask_, which stays owned by this object, or null when the rect or
// the source is empty or no texture could be made.
Texture2D* ProgressTimer::sweptPicture() {
  const Texture2D* texture = sprite_->getTexture();
  MaskKey key;
  key.texture = texture;
  key.generation = texture->getGeneration();
  key.rect = sprite_->getTextureRect();
  key.flippedX = sprite_->isFlippedX();
  key.flippedY = sprite_->isFlippedY();
  key.reverse = reverse_;
  key.percentage = percentage_;
  key.factor = Director::getInstance()->getContentScaleFactor();
  key.midpoint = midpoint_;
  key.size = contentSize_;
  if (mask_ != nullptr && key == maskKey_) return mask_;

  const float f = key.factor;
  const Image& source = texture->getImage();
  const int x0 = static_cast<int>(std::lround(key.rect.origin.x * f));
  const int y0 = static_cast<int>(std::lround(key.rect.origin.y * f));
  const int w = static_cast<int>(std::lround(key.rect.size.width * f));
  const int h = static_cast<int>(std::lround(key.rect.size.height * f));
  if (w <= 0 || h <= 0 || source.empty()) return nullptr;
  const bool wrapS = texture->getWrapS() == TextureWrap::Repeat;
  const bool wrapT = texture->getWrapT() == TextureWrap::Repeat;
  const int sw = source.width(), sh = source.height();

  // Texel centres are tested in node space, where the sweep is defined; the quad transform
  // only flips and moves, so it maps them exactly.
  const AffineTransform q = sprite_->getQuadTransform();
  const double cx = midpoint_.x * contentSize_.width, cy = midpoint_.y * contentSize_.height;
  // The swept angle in radians: 25 percent is a quarter turn, about 1.571.
  const double theta = percentage_ / 100.0 * 2 * kPi;
  Image out(w, h);
  for (int k = 0; k < h; ++k) {
    // Rows count down from the top while node space runs up, so row 0 gets the largest y. The 0.5
    // aims at the middle of the texel.
    const double yq = key.rect.size.height - (k + 0.5) / f;
    for (int i = 0; i < w; ++i) {
      const double xq = (i + 0.5) / f;
      double dx = q.a * xq + q.c * yq + q.tx - cx;
      const double dy = q.b * xq + q.d * yq + q.ty - cy;
      // Mirroring the x distance makes the same test sweep the other way round.
      if (reverse_) dx = -dx;
      double angle = std::atan2(dx, dy);  // clockwise from 12 o'clock
      // atan2 gives -pi to pi. A point straight left comes out as -pi/2 and becomes 3pi/2, so it
      // appears from 75 percent on.
      if (angle < 0) angle += 2 * kPi;
      if (angle > theta) continue;
      int sx = x0 + i, sy = y0 + k;
      // The remainder keeps the sign of its left side in C++, hence the second step: -1 with width
      // 8 gives -1, then 7.
      if (wrapS) sx = ((sx % sw) + sw) % sw;
      if (wrapT) sy = ((sy % sh) + sh) % sh;
      out.setPixel(i, k, source.pixel(sx, sy));
    }
  }
  // A change of percentage leaves the pixel size alone, so the existing texture is refilled and a
  // new one is needed only for another size.
  if (mask_ != nullptr && mask_->getPixelsWide() == w && mask_->getPixelsHigh() == h) {
    mask_->updateImage(std::move(out));
  } else {
    Texture2D* made = Texture2D::createWithImage(std::move(out), "<progress sweep>");
    // Leaving here keeps the old picture and its old key together.
    if (made == nullptr) return nullptr;
    made->retain();
    if (mask_ != nullptr) mask_->release();
    mask_ = made;
  }
  // Stored only after the picture is in place, so a failed build cannot pass off an outdated one
  // as current.
  maskKey_ = key;
  return mask_;
}

void ProgressTimer::drawRadial(const DrawContext& context) {
  const Size& rectSize = sprite_->getTextureRect().size;
  // A full circle hides nothing, so the sprite's own texture is drawn without building a mask.
  if (percentage_ >= 100) {
    drawPart(context, Rect(0, 0, rectSize.width, rectSize.height));
    return;
  }
  Texture2D* picture = sweptPicture();
  if (picture == nullptr) return;
  Quad quad;
  quad.texture = picture;
  // The picture was already cut to the sprite's rect and is measured in pixels, so all of it is
  // used, with no offset or scale factor.
  quad.source =
      Rect(0, 0, static_cast<float>(picture->getPixelsWide()), static_cast<float>(picture->getPixelsHigh()));
  quad.size = rectSize;
  // The mask keeps the unflipped layout of the source, so the flips are applied here, once.
  quad.transform = context.transform * sprite_->getQuadTransform();
  quad.color = colorFor(context);
  quad.blend = sprite_->getBlendMode();
  context.renderer->drawQuad(quad);
}

}  // namespace engine
