/*
 * Makes an autoreleased record whose box count is set once, at creation.
 */
#include "minigames/shell/MiniGamePropInfo.h"

MiniGamePropInfo* MiniGamePropInfo::create(int boxCount) {
  return engine::createAutoreleased<MiniGamePropInfo>([boxCount](MiniGamePropInfo* p) {
    p->boxCount_ = boxCount;
    return true;
  });
}
