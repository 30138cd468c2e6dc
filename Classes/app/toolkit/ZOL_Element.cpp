/*
 * Makes the sprite and fades it out through a repeating tick that startFadeout and pauseFadeout
 * switch on and off.
 */
#include "app/toolkit/ZOL_Element.h"

#include "engine/base/Log.h"

ZOL_Element* ZOL_Element::spriteWithFileName(const char* file) {
  if (file == nullptr) {
    engine::logError("ZOL_Element: null picture name, no sprite made");
    return nullptr;
  }
  return engine::createAutoreleased<ZOL_Element>([file](ZOL_Element* e) {
    if (!e->initWithFile(file)) return false;
    e->show_ = true;
    e->haveChild_ = false;
    return true;
  });
}

void ZOL_Element::startFadeout() { schedule(&ZOL_Element::reduceOpacity, 0.01f); }

void ZOL_Element::pauseFadeout() { unschedule(&ZOL_Element::reduceOpacity); }

void ZOL_Element::reduceOpacity(float /*dt*/) {
  const uint8_t opacity = getOpacity();
  // Testing before subtracting keeps the unsigned value from wrapping to 255. From 255, 255 ticks
  // reach 0 and the 256th removes the sprite.
  if (opacity > 0) {
    setOpacity(static_cast<uint8_t>(opacity - 1));
    return;
  }
  unschedule(&ZOL_Element::reduceOpacity);
  removeFromParentAndCleanup(true);
}
