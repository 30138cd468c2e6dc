// Picture helpers the treatment scenes share: numbered names, a picture's size before any sprite
// shows it, and frame animations of whole pictures. Stateless; the texture cache owns the textures.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Animation;
class FiniteTimeAction;
}  // namespace engine

class TreatmentPictures {
 public:
  static std::string numbered(const char* pattern, int n);  // pattern holds one %d
  static engine::Size sizeOf(const char* picture);          // zero when it cannot be loaded
  // The pictures in turn, each its whole file; null (logged) when one is missing.
  static engine::Animation* animation(const std::vector<const char*>& pictures, float perFrame);
  // The animation once, or a pause as long when a picture is missing: a chain behind it goes on.
  static engine::FiniteTimeAction* playOrWait(const std::vector<const char*>& pictures, float perFrame,
                                              unsigned loops = 1);
};
