// The game switch: one row per game id holding that game's scene() factory, filled by each game
// as it registers. The rules screen, the pause screen's restart and the challenge result's restart
// start a game only through it. An id without a row builds nothing (logged), so the shell stands
// before any game does. Engine thread only; the rows live for the process.
#pragma once

namespace engine {
class Scene;
}  // namespace engine

class GameSwitch {
 public:
  using SceneFactory = engine::Scene* (*)();

  // Fills (or, with null, empties) the row of `gameId`; false, logged, for an id outside 1..9.
  static bool registerGame(int gameId, SceneFactory factory);
  static SceneFactory factoryFor(int gameId);  // null without a row

  // A new scene of the game, or null (logged) when it has no row or its factory fails.
  static engine::Scene* sceneFor(int gameId);
  // Replaces the running scene by a new scene of the game; false, changing nothing, without one.
  static bool replaceWith(int gameId);
};
