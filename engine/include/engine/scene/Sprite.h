// A node that shows a rectangle of a texture. The sprite retains its texture; frames it is given
// are read, not kept (getSpriteFrame makes a new one). Anchor (0.5, 0.5), content size of what it
// shows. Game subclasses set up through the virtual init* calls, which never call init().
//
// Texture rects are in points with the origin at the texture's top-left, y down (as in frame
// sheets); drawing multiplies them by the content scale factor into texture pixels.
// Swapping texture, frame or rect keeps position, scale, rotation and anchor; the content size
// follows the new rect (for a frame, its original size). setTexture with another texture shows
// the whole of it; with the texture already shown it changes nothing; with null it shows nothing
// and keeps rect and size.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
 public:
  // --- Factories: autoreleased, null when the picture is missing ---
  static Sprite* create();  // shows nothing until given a texture or frame
  static Sprite* create(const std::string& file);
  static Sprite* create(const std::string& file, const Rect& rectInPoints);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPoints);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Sprite* spriteWithFile(const std::string& file) { return create(file); }
  ~Sprite() override;

  // --- Two-phase set-up; false when the picture is missing ---
  bool init() override;  // empty sprite
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithFile(const std::string& file, const Rect& rectInPoints);
  virtual bool initWithTexture(Texture2D* texture);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rectInPoints);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);
  virtual bool initWithSpriteFrameName(const std::string& frameName);

  // --- What is shown ---
  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }
  virtual void setTextureRect(const Rect& rectInPoints);
  const Rect& getTextureRect() const { return rect_; }
  virtual void setSpriteFrame(SpriteFrame* frame);    // null is logged and changes nothing
  void setSpriteFrame(const std::string& frameName);  // from the frame cache
  void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
  // A new autoreleased frame of the texture and rect shown; null when there is no texture.
  SpriteFrame* getSpriteFrame() const;
  SpriteFrame* displayFrame() const { return getSpriteFrame(); }
  // Whether the frame's texture and rect are what is shown.
  bool isFrameDisplayed(SpriteFrame* frame) const;

  // --- Look ---
  void setFlippedX(bool on);  // mirrored about the content box's middle
  bool isFlippedX() const { return flippedX_; }
  void setFlippedY(bool on);
  bool isFlippedY() const { return flippedY_; }
  void setFlipX(bool on) { setFlippedX(on); }
  void setFlipY(bool on) { setFlippedY(on); }
  bool isFlipX() const { return flippedX_; }
  bool isFlipY() const { return flippedY_; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  // --- Drawing ---
  // A sprite without children, drawn straight away (no global z in use), draws its quad here
  // without the general walk's context; anything else goes through Node::visit.
  void visit(const DrawContext& parent) override;
  // One quad of the rect; nothing without a texture or a renderer. Final, as the leaf walk above
  // draws the quad without calling it: a sprite that draws more does so with children.
  void draw(const DrawContext& context) final;
  // Node space to the quad's space: trim offset and flips; ctx.transform times this is the quad's.
  // Kept, as it changes only with what is shown, the content size and the flips.
  const AffineTransform& getQuadTransform() const { return quadTransform_; }
  void setContentSize(const Size& size) override;

 protected:
  Sprite();
  // Shows texture and rect with an untrimmed size and offset; size follows `original`.
  void show(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& original);

 private:
  template <class Init>
  static Sprite* build(Init&& init);
  bool setUp(Texture2D* texture, const Rect& rect);
  void updateQuadTransform();
  void drawQuad(Renderer* renderer, const AffineTransform& nodeToDesign, Color4B color) const;

  // The offset fills the end of the node's last cache line, so that what draw reads (texture to
  // blend) starts the next one and shares it with nothing but the untrimmed size and flips.
  Vec2 offset_;                   // of the rect's centre from the untrimmed box's, points, y up
  Texture2D* texture_ = nullptr;  // retained
  Rect rect_;                     // in points, y down from the texture's top
  AffineTransform quadTransform_;
  BlendMode blend_ = BlendMode::Alpha;
  Size originalSize_;  // untrimmed size; the content size
  bool flippedX_ = false;
  bool flippedY_ = false;
};

}  // namespace engine
