/*
 * Builds a cell whose picture is a centred child, failing as a whole if either sprite fails.
 */
#include "minigames/finddiff/Picture.h"

#include "engine/base/Ref.h"

Picture* Picture::create(const std::string& file, const engine::Vec2& position) {
  return engine::createAutoreleased<Picture>([&](Picture* cell) {
    if (!cell->init()) return false;
    cell->picture = engine::Sprite::create(file);
    if (cell->picture == nullptr) return false;
    cell->picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    cell->picture->setPosition(position);
    // The grid runs a FadeIn on the picture after creation.
    cell->picture->setOpacity(0);
    cell->addChild(cell->picture);
    return true;
  });
}
