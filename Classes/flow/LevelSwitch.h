// The level switch: one row per treatment level (1 leg .. 6 arm) holding what the road opens and
// shows for it, filled by the root at launch. It sits in flow/ because the road's scenes read it
// (the level intro, the leg close-up, the result scene) and the treatments above may; so flow/
// names no treatment, and a new level touches the root and its own folder. A level without a
// row shows no pictures and opens nothing (logged). Engine thread only; the rows live for the
// process.
#pragma once

namespace engine {
class Scene;
}  // namespace engine

class LevelSwitch {
 public:
  using SceneFactory = engine::Scene* (*)();
  static constexpr int kLevelCount = 6;  // also the hall's signs

  struct Level {
    SceneFactory scene = nullptr;    // the treatment
    SceneFactory closeUp = nullptr;  // what the intro opens in its place; null for none
    const char* picture = nullptr;   // the intro's picture and caption
    const char* caption = nullptr;
    const char* resultBackground = nullptr;  // the result scene's, by the finished level
  };

  static bool isLevel(int level);  // 1..6

  // Fills the row of `level`; false, logged, for a level outside 1..6.
  static bool registerLevel(int level, const Level& row);
  static void clear();

  // The row of `level`; an empty one outside 1..6 or before the root filled it.
  static const Level& levelFor(int level);
  // A new scene of the level's treatment, or null (logged).
  static engine::Scene* sceneFor(int level);
  // What the intro's start opens: the close-up when the level has one, else the treatment.
  static engine::Scene* entryFor(int level);
};
