#include "minigames/shell/MiniGameMainPage.h"

#include "minigames/shell/ShellGlobals.h"

engine::Scene* MiniGameMainPage::scene(int, bool) { return sceneWith(create()); }

MiniGameMainPage* MiniGameMainPage::create() { return engine::createAutoreleased<MiniGameMainPage>(); }

bool MiniGameMainPage::init() {
  // The catalogue is the practice entry.
  isMiniGamePractice = true;
  return initWithName("MiniGameMainPage");
}
