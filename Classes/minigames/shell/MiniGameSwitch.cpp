/*
 * Maps a game id to the function that makes its scene. Registration fills the table, factoryFor
 * reads it, sceneFor calls the factory it finds and replaceWith hands the new scene to the
 * director. A bad id, an empty row or a factory that gives null stops before the director is
 * called, so the running scene stays.
 */
#include "minigames/shell/MiniGameSwitch.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "minigames/shell/ShellGlobals.h"

namespace {

// One row per game id, filled by each game's registration (the application's at launch); a game
// not built yet has none.
MiniGameSwitch::SceneFactory rows[kMiniGameCount] = {};

}  // namespace

bool MiniGameSwitch::registerGame(int gameId, SceneFactory factory) {
  if (!isMiniGameId(gameId)) {
    engine::logError("MiniGameSwitch: no game %d to register", gameId);
    return false;
  }
  // Ids start at 1 and rows at 0: game 1 lands in rows[0]. Registering an id again overwrites its
  // row.
  rows[gameId - 1] = factory;
  return true;
}

MiniGameSwitch::SceneFactory MiniGameSwitch::factoryFor(int gameId) {
  return isMiniGameId(gameId) ? rows[gameId - 1] : nullptr;
}

engine::Scene* MiniGameSwitch::sceneFor(int gameId) {
  SceneFactory factory = factoryFor(gameId);
  if (factory == nullptr) {
    engine::logError("MiniGameSwitch: game %d has no scene, nothing started", gameId);
    return nullptr;
  }
  engine::Scene* scene = factory();
  if (scene == nullptr) engine::logError("MiniGameSwitch: the scene of game %d could not be made", gameId);
  return scene;
}

bool MiniGameSwitch::replaceWith(int gameId) {
  engine::Scene* scene = sceneFor(gameId);
  if (scene == nullptr) return false;
  engine::Director::getInstance()->replaceScene(scene);
  return true;
}
