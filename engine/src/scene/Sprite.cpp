/*
 * Draws a rectangle of a texture as a scene node. The factories go through build, which allocates
 * the object, runs one init overload and autoreleases the result. The init overloads meet in
 * setUp, and both setUp and the setters that bring in a new picture go through show, which swaps
 * the retained texture and stores the geometry. show ends in setContentSize, whose override
 * refreshes quadTransform_, so drawing only has to combine that cached transform with the node's
 * own and hand a quad to the renderer.
 */
#include "engine/scene/Sprite.h"

#include <new>

#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace {
// Dereferences the texture, so callers must test for null first.
Rect wholeTexture(const Texture2D* texture) {
  Size s = texture->getContentSize();
  return Rect(0, 0, s.width, s.height);
}
}  // namespace

// createAutoreleased cannot reach the protected constructor.
template <class Init>
Sprite* Sprite::build(Init&& init) {
  Sprite* s = new (std::nothrow) Sprite();
  if (s == nullptr) return nullptr;
  if (!init(s)) {
    // The sprite has not been autoreleased yet, so a plain delete is the right way out; the
    // destructor gives back any texture that init had already retained.
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

// --- Factories ---

Sprite* Sprite::create() {
  return build([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
  return build([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rectInPoints) {
  return build([&](Sprite* s) { return s->initWithFile(file, rectInPoints); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return build([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPoints) {
  return build([&](Sprite* s) { return s->initWithTexture(texture, rectInPoints); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return build([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return build([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite::Sprite() { anchor_ = Vec2(0.5f, 0.5f); }

// Balances the one retain that show made for the current texture.
Sprite::~Sprite() {
  if (texture_) texture_->release();
}

// --- Set-up ---

bool Sprite::setUp(Texture2D* texture, const Rect& rect) {
  // Node::init, not init(): a subclass's init() may be what called us.
  if (!Node::init()) return false;
  // Set again after Node::init, so the sprite is centred whatever that left behind. The qualified
  // call also bypasses a subclass's override.
  Node::setAnchorPoint(Vec2(0.5f, 0.5f));
  show(texture, rect, Vec2(), rect.size);
  return true;
}

bool Sprite::init() { return setUp(nullptr, Rect()); }

bool Sprite::initWithFile(const std::string& file) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  // The && order matters: wholeTexture runs only once the texture is known to exist.
  return texture != nullptr && setUp(texture, wholeTexture(texture));  // the cache logs a miss
}

bool Sprite::initWithFile(const std::string& file, const Rect& rectInPoints) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  return texture != nullptr && setUp(texture, rectInPoints);
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (texture == nullptr) {
    logError("Sprite: null texture");
    return false;
  }
  return setUp(texture, wholeTexture(texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPoints) {
  if (texture == nullptr) {
    logError("Sprite: null texture");
    return false;
  }
  return setUp(texture, rectInPoints);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr || frame->getTexture() == nullptr) {
    logError("Sprite: null sprite frame");
    return false;
  }
  if (!setUp(frame->getTexture(), frame->getRect())) return false;
  // setUp has shown the rect as if nothing were trimmed; this second call adds the trim. For a
  // 40x30 rect cut from a 64x64 picture the content size goes from 40x30 to 64x64.
  show(frame->getTexture(), frame->getRect(), frame->getOffset(), frame->getOriginalSize());
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  return frame != nullptr && initWithSpriteFrame(frame);  // the frame cache logs a miss
}

// --- What is shown ---

void Sprite::show(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& original) {
  // An unchanged texture keeps its single reference. Otherwise the new one is retained before the
  // old one is released, so that release cannot take the new texture down with it.
  if (texture != texture_) {
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
  }
  rect_ = rect;
  offset_ = offset;
  originalSize_ = original;
  // Has to come last: the override recomputes the quad transform from the three fields set just
  // above.
  setContentSize(original);
}

// A different texture resets the rect to its full size and drops any trim. The same texture
// returns early and keeps the current rect. Null drops only the texture, so rect and content size
// stay.
void Sprite::setTexture(Texture2D* texture) {
  if (texture == texture_) return;
  if (texture == nullptr) {
    // texture_ cannot be null here, because two nulls are equal and have returned already.
    texture_->release();
    texture_ = nullptr;
    return;
  }
  show(texture, wholeTexture(texture), Vec2(), wholeTexture(texture).size);
}

// Drops any earlier trim as well. Without a texture it still sizes the node, though nothing is
// drawn.
void Sprite::setTextureRect(const Rect& rectInPoints) {
  show(texture_, rectInPoints, Vec2(), rectInPoints.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr || frame->getTexture() == nullptr) {
    logError("Sprite: null sprite frame ignored");
    return;
  }
  show(frame->getTexture(), frame->getRect(), frame->getOffset(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  if (frame != nullptr) setSpriteFrame(frame);  // the frame cache logs a miss
}

// Builds a new autoreleased frame at each call, not the one once passed to setSpriteFrame, so
// compare with isFrameDisplayed instead of by pointer.
SpriteFrame* Sprite::getSpriteFrame() const {
  if (texture_ == nullptr) return nullptr;
  return SpriteFrame::createWithTexture(texture_, rect_, false, offset_, originalSize_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  return frame != nullptr && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

// --- Drawing ---

void Sprite::setFlippedX(bool on) {
  flippedX_ = on;
  updateQuadTransform();
}

void Sprite::setFlippedY(bool on) {
  flippedY_ = on;
  updateQuadTransform();
}

// A size set directly must refresh the transform too, because flipping mirrors about the content
// size.
void Sprite::setContentSize(const Size& size) {
  Node::setContentSize(size);
  updateQuadTransform();
}

void Sprite::updateQuadTransform() {
  // The rect sits centred in the untrimmed box, moved by the offset; flips mirror the whole box.
  const float x = (originalSize_.width - rect_.size.width) / 2 + offset_.x;
  const float y = (originalSize_.height - rect_.size.height) / 2 + offset_.y;
  const float w = contentSize_.width, h = contentSize_.height;
  // A flip maps x to w - x. With an original width of 100, a rect width of 60 and an offset of 5,
  // x is 20 + 5 = 25, so the picture covers 25 to 85 and, flipped, 15 to 75.
  AffineTransform flip = AffineTransform::make(flippedX_ ? -1 : 1, 0, 0, flippedY_ ? -1 : 1,
                                               flippedX_ ? w : 0, flippedY_ ? h : 0);
  quadTransform_ = flip.translated(x, y);
}

// Shortcut for a sprite without children when the context carries no command list: it skips
// Node::visit, and so has to test visibility itself.
void Sprite::visit(const DrawContext& parent) {
  if (childCount_ != 0 || parent.commands != nullptr) {
    Node::visit(parent);
    return;
  }
  if (!visible_) return;
  drawQuad(parent.renderer, transformUnder(parent), lookUnder(parent));
}

void Sprite::draw(const DrawContext& context) {
  drawQuad(context.renderer, context.transform, Color4B(context.color, context.opacity));
}

void Sprite::drawQuad(Renderer* renderer, const AffineTransform& nodeToDesign, Color4B color) const {
  if (texture_ == nullptr || renderer == nullptr) return;
  const float f = EngineSession::contentScale();
  Quad quad;
  quad.texture = texture_;
  // The source is in pixels while the drawn size stays in points. At a scale of 2 a rect at (10,
  // 20) of 30x40 reads from (20, 40), 60x80.
  quad.source = Rect(rect_.origin.x * f, rect_.origin.y * f, rect_.size.width * f, rect_.size.height * f);
  quad.size = rect_.size;
  quad.transform = product(nodeToDesign, quadTransform_);
  quad.color = color;
  quad.blend = blend_;
  quad.repeat = texture_->isRepeat();
  renderer->drawQuad(quad);
}

}  // namespace engine
