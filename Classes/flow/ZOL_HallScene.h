// Stand-in for the hall map: a plain scene with the hall's name, so that the result scene's done
// button has somewhere to go. The real hall (map, car route, signs, stops) replaces this class.
#pragma once

namespace engine {
class Scene;
}

class ZOL_HallScene {
 public:
  // A new scene holding only a label "ZOL_HallScene"; null when it cannot be made (logged).
  static engine::Scene* scene();
};
