/*
 * Keeps a fixed table of levels and makes their scenes on request through the stored factories.
 * Levels count from 1 and rows from 0, so level 6 is rows[5]; a level outside the range gets the
 * empty kNoLevel row, whose null factory makes build() log and return null.
 */
#include "flow/LevelSwitch.h"

#include "engine/base/Log.h"

namespace {

LevelSwitch::Level rows[LevelSwitch::kLevelCount];
const LevelSwitch::Level kNoLevel;

engine::Scene* build(LevelSwitch::SceneFactory factory, int level) {
  if (factory == nullptr) {
    engine::logError("LevelSwitch: level %d has no scene, nothing opened", level);
    return nullptr;
  }
  engine::Scene* scene = factory();
  if (scene == nullptr) engine::logError("LevelSwitch: the scene of level %d could not be made", level);
  return scene;
}

}  // namespace

bool LevelSwitch::isLevel(int level) { return level >= 1 && level <= kLevelCount; }

bool LevelSwitch::registerLevel(int level, const Level& row) {
  if (!isLevel(level)) {
    engine::logError("LevelSwitch: no level %d to register", level);
    return false;
  }
  // Replaces the whole row. Only the text pointers are copied, so the strings must outlive the
  // table.
  rows[level - 1] = row;
  return true;
}

void LevelSwitch::clear() {
  for (Level& row : rows) row = Level();
}

const LevelSwitch::Level& LevelSwitch::levelFor(int level) {
  return isLevel(level) ? rows[level - 1] : kNoLevel;
}

engine::Scene* LevelSwitch::sceneFor(int level) { return build(levelFor(level).scene, level); }

engine::Scene* LevelSwitch::entryFor(int level) {
  const Level& row = levelFor(level);
  return build(row.closeUp != nullptr ? row.closeUp : row.scene, level);
}
