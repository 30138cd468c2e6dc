/*
 * Builds a menu that enters the stage as the engine's does but leaves as a plain node.
 */
#include "app/toolkit/QZMenu.h"

#include "engine/base/Ref.h"

QZMenu* QZMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
  return engine::createAutoreleased<QZMenu>([&items](QZMenu* m) { return m->initWithArray(items); });
}

void QZMenu::onEnter() { engine::Menu::onEnter(); }

void QZMenu::onExit() { engine::Node::onExit(); }
