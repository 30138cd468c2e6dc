// A scene: the root of what the director runs. Its size is the window's; it places its
// bottom-left corner at its position.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;

 public:
  Scene() = default;  // use create()
};

}  // namespace engine
