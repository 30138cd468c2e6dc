/*
 * Makes a window-sized node placed by its bottom-left corner, while scale and rotation turn about
 * its centre.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
  ignoreAnchor_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace engine
