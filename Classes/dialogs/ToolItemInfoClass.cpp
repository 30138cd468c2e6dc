/*
 * Makes an empty, autoreleased tool record for its creator to fill.
 */
#include "dialogs/ToolItemInfoClass.h"

ToolItemInfoClass* ToolItemInfoClass::create() { return engine::createAutoreleased<ToolItemInfoClass>(); }
