// The window's frame (pixels) and the design resolution laid on it. Show-all scales the design
// uniformly by min(frame w / design w, frame h / design h) and centres it; the rest is letterbox.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy { ShowAll, ExactFit, NoBorder, FixedWidth, FixedHeight };

class View : public Ref {
 public:
  // A view with the platform's frame size (set by the host before the application launches).
  static View* create(const std::string& name);
  static void setDefaultFrameSize(const Size& pixels);
  static Size getDefaultFrameSize();

  void setFrameSize(const Size& pixels);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Where the design area lands in the frame, in pixels from the frame's bottom-left.
  Rect getViewportRect() const { return viewport_; }

  // View pixels (y down from the frame's top-left) to design points, and back.
  Vec2 convertToGL(const Vec2& viewPoint) const;
  Vec2 convertToUI(const Vec2& designPoint) const;
  // Design space to frame pixels with y down, for the renderer.
  AffineTransform designToPixels() const;

  const std::string& getName() const { return name_; }

 private:
  View() = default;
  void update();

  std::string name_;
  Size frameSize_{640, 960};
  Size designSize_{640, 960};
  ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
  float scaleX_ = 1, scaleY_ = 1;
  Rect viewport_{0, 0, 640, 960};
};

}  // namespace engine
