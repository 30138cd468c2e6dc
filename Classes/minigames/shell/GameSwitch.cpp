/*
 * Turns a game id into a running scene through a table of factory functions. sceneFor() looks up
 * the row and calls its factory, and replaceWith() goes to the director only with a finished
 * scene, so a failure leaves the running one in place.
 */
#include "minigames/shell/GameSwitch.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "state/ShellGlobals.h"

namespace {

// One row per game id, filled by each game's registration (the application's at launch); a game
// not built yet has none.
GameSwitch::SceneFactory rows[kMiniGameCount] = {};

}  // namespace

bool GameSwitch::registerGame(int gameId, SceneFactory factory) {
  if (!isMiniGameId(gameId)) {
    engine::logError("GameSwitch: no game %d to register", gameId);
    return false;
  }
  // Ids start at 1 and rows at 0, so game 3 uses rows[2]. Registering an id again overwrites its
  // row.
  rows[gameId - 1] = factory;
  return true;
}

GameSwitch::SceneFactory GameSwitch::factoryFor(int gameId) {
  return isMiniGameId(gameId) ? rows[gameId - 1] : nullptr;
}

engine::Scene* GameSwitch::sceneFor(int gameId) {
  SceneFactory factory = factoryFor(gameId);
  if (factory == nullptr) {
    engine::logError("GameSwitch: game %d has no scene, nothing started", gameId);
    return nullptr;
  }
  engine::Scene* scene = factory();
  if (scene == nullptr) engine::logError("GameSwitch: the scene of game %d could not be made", gameId);
  return scene;
}

bool GameSwitch::replaceWith(int gameId) {
  engine::Scene* scene = sceneFor(gameId);
  if (scene == nullptr) return false;
  engine::Director::getInstance()->replaceScene(scene);
  return true;
}
