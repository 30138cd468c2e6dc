#include "minigames/shell/MiniGameReminder.h"

engine::Scene* MiniGameReminder::scene(int) { return sceneWith(create()); }

MiniGameReminder* MiniGameReminder::create() { return engine::createAutoreleased<MiniGameReminder>(); }

bool MiniGameReminder::init() { return initWithName("MiniGameReminder"); }
