/*
 * Makes autoreleased prize records whose setup step always succeeds; a holder must retain one to
 * keep it.
 */
#include "state/MiniGamePropInfo.h"

MiniGamePropInfo* MiniGamePropInfo::create() {
  return engine::createAutoreleased<MiniGamePropInfo>([](MiniGamePropInfo*) { return true; });
}
