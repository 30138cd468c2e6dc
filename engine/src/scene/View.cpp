/*
 * Maps between design coordinates and frame pixels. update derives the scales and the viewport
 * from frame size, design size and policy, and both setters rerun it, so the conversions read
 * current values. The viewport is measured with y up from the bottom, while view points and output
 * pixels have y down.
 */
#include "engine/scene/View.h"

#include <algorithm>

namespace engine {
namespace {
Size& defaultFrameSize() {
  static Size size(640, 960);
  return size;
}
}  // namespace

View* View::create(const std::string& name) {
  View* view = new (std::nothrow) View();
  if (view == nullptr) return nullptr;
  view->name_ = name;
  view->frameSize_ = defaultFrameSize();
  view->designSize_ = view->frameSize_;
  view->update();
  view->autorelease();
  return view;
}

// Reaches only views created afterwards; existing ones keep the size they copied.
void View::setDefaultFrameSize(const Size& pixels) { defaultFrameSize() = pixels; }

Size View::getDefaultFrameSize() { return defaultFrameSize(); }

void View::setFrameSize(const Size& pixels) {
  frameSize_ = pixels;
  update();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  // update divides by both sides, so zero or negative ones leave the old design in force.
  if (width <= 0 || height <= 0) return;
  designSize_ = Size(width, height);
  policy_ = policy;
  update();
}

void View::update() {
  float sx = frameSize_.width / designSize_.width;
  float sy = frameSize_.height / designSize_.height;
  switch (policy_) {
    case ResolutionPolicy::ShowAll:
      scaleX_ = scaleY_ = std::min(sx, sy);
      break;
    case ResolutionPolicy::NoBorder:
      scaleX_ = scaleY_ = std::max(sx, sy);
      break;
    case ResolutionPolicy::ExactFit:
      scaleX_ = sx;
      scaleY_ = sy;
      break;
    case ResolutionPolicy::FixedWidth:
      scaleX_ = scaleY_ = sx;
      break;
    case ResolutionPolicy::FixedHeight:
      scaleX_ = scaleY_ = sy;
      break;
  }
  // For a 640x960 frame and a 320x320 design, sx is 2 and sy is 3. ShowAll takes 2, giving a
  // 640x640 viewport at (0, 160); NoBorder takes 3, giving 960x960 at (-160, 0), cropped at the
  // sides.
  float w = designSize_.width * scaleX_, h = designSize_.height * scaleY_;
  viewport_ = Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

Size View::getVisibleSize() const {
  if (policy_ == ResolutionPolicy::NoBorder)
    return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
  return designSize_;
}

Vec2 View::getVisibleOrigin() const {
  if (policy_ == ResolutionPolicy::NoBorder) {
    Size visible = getVisibleSize();
    // In the NoBorder example above the visible width is 640 / 3, about 213, so the origin is at x
    // of about 53 and y of 0.
    return Vec2((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
  }
  return Vec2();
}

Vec2 View::convertToGL(const Vec2& viewPoint) const {
  float yUp = frameSize_.height - viewPoint.y;
  return Vec2((viewPoint.x - viewport_.origin.x) / scaleX_, (yUp - viewport_.origin.y) / scaleY_);
}

// The exact inverse of convertToGL: scale, shift by the viewport, then turn y over.
Vec2 View::convertToUI(const Vec2& designPoint) const {
  float x = viewport_.origin.x + designPoint.x * scaleX_;
  float yUp = viewport_.origin.y + designPoint.y * scaleY_;
  return Vec2(x, frameSize_.height - yUp);
}

// The same mapping as convertToUI in matrix form. With a frame height of 960 and a viewport y of
// 160, design y 0 lands on pixel row 800 and larger y moves up.
AffineTransform View::designToPixels() const {
  return AffineTransform::make(scaleX_, 0, 0, -scaleY_, viewport_.origin.x,
                               frameSize_.height - viewport_.origin.y);
}

}  // namespace engine
