/*
 * Builds one column item in a single step: a failed sprite set-up or a missing picture fails the
 * whole creation, so an item that exists has its picture placed and its id set.
 */
#include "minigames/sorting/SortActor.h"

#include <string>

#include "engine/base/Ref.h"
#include "minigames/shell/MiniGameUtil.h"

SortActor* SortActor::create(int id, const engine::Vec2& position) {
  return engine::createAutoreleased<SortActor>([&](SortActor* item) {
    if (!item->init()) return false;
    const std::string file = "d" + std::to_string(id) + ".png";
    item->picture = engine::Sprite::create(MiniGameUtil::getSortingPath(file.c_str()));
    if (item->picture == nullptr) return false;
    item->picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    item->picture->setPosition(position);
    item->addChild(item->picture);
    item->itemId = id;
    return true;
  });
}
