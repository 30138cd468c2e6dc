// The floors of Classes/, from the ground up: a file includes only its own floor or one below it,
// and a folder of its own (one game, one treatment scene, the test scenes) is included only from
// inside it or by the root. Read from the #include lines of every file under Classes/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Ground floor first. A room is a folder of its own: only files inside it and the root include
// it. "*" stands for any one folder.
struct Floor {
  const char* folder;  // under Classes/, ending in '/'
  int level;
  bool room = false;
};

const Floor kFloors[] = {
    {"engine/", 0},  // the engine's public headers
    {"state/", 1},
    {"app/", 2},
    {"minigames/shell/", 3},
    {"minigames/*/", 3, true},  // one game each
    {"dialogs/", 4},
    {"flow/", 5},
    {"treatments/frame/", 6},
    {"treatments/*/", 6, true},  // one scene each
    {"testscenes/", 6, true},
    {"root/", 7},
};

struct Place {
  int level = -1;    // -1: no floor holds it
  std::string room;  // empty outside a room
};

Place placeOf(const std::string& path) {
  for (const Floor& floor : kFloors) {
    std::string folder = floor.folder;
    const std::size_t star = folder.find('*');
    if (star != std::string::npos) {
      const std::size_t slash = path.find('/', star);
      if (path.compare(0, star, folder, 0, star) != 0 || slash == std::string::npos) continue;
      folder = path.substr(0, slash + 1);
    } else if (path.compare(0, folder.size(), folder) != 0) {
      continue;
    }
    return Place{floor.level, floor.room ? folder : ""};
  }
  return Place();
}

// Why `from` may not include `to`; empty when it may.
std::string refusal(const std::string& from, const std::string& to) {
  const Place a = placeOf(from);
  const Place b = placeOf(to);
  if (a.level < 0) return "the floors do not place " + from;
  if (b.level < 0) return "";  // not the game's (rapidjson and the like)
  if (b.level > a.level) return "runs up a floor";
  if (!b.room.empty() && b.room != a.room && from.compare(0, 5, "root/") != 0)
    return "reaches into " + b.room + ", which only the root includes";
  return "";
}

// The file named by a line `#include "path"`; empty for any other line.
std::string includedBy(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return "";
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return "";
  const std::size_t end = line.find('"', at + 1);
  return end == std::string::npos ? "" : line.substr(at + 1, end - at - 1);
}

TEST(Game_Floors, TheRuleRefusesWhatRunsUpOrIntoAnotherRoom) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"flow/ZOL_SelectLevelTipLayer.cpp", "treatments/arm/ZOL_ArmSpaScene.h", false},
      {"treatments/frame/TreatmentScene.cpp", "flow/ZOL_DisplayScene.h", true},
      {"state/MiniGameSharedService.cpp", "minigames/shell/MiniGamePropInfo.h", false},
      {"app/GameApplication.cpp", "minigames/jump/MiniGameJumpScene.h", false},
      {"dialogs/UI_GoToMiniGameTipLayer.cpp", "minigames/shell/ChallengeStart.h", true},
      {"dialogs/A.cpp", "minigames/whack/MiniGameWhackBooLayer.h", false},
      {"minigames/jump/JumpGameLayer.cpp", "minigames/jump/Jumper.h", true},
      {"minigames/jump/JumpGameLayer.cpp", "minigames/birdfly/Bird.h", false},
      {"minigames/shell/MiniGameReminder.cpp", "minigames/jump/MiniGameJumpScene.h", false},
      {"treatments/leg/ZOL_LegSpaScene.cpp", "treatments/frame/TreatmentScene.h", true},
      {"treatments/frame/TreatmentScene.cpp", "treatments/leg/ZOL_LegSpaScene.h", false},
      {"root/GameApplication.cpp", "treatments/leg/ZOL_LegSpaScene.h", true},
      {"root/GameApplication.cpp", "testscenes/TestSceneCatalogue.h", true},
      {"state/StoreKeys.cpp", "engine/services/UserDefault.h", true},
      {"newfolder/A.cpp", "state/StoreKeys.h", false},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.from, c.to).empty(), c.allowed) << c.from << " -> " << c.to;
}

TEST(Game_Floors, NoIncludeUnderClassesRunsUpAFloorOrIntoAnotherRoom) {
  namespace fs = std::filesystem;
  const fs::path classes = SPA_CLASSES_DIR;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(classes)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    ++files;
    const std::string from = entry.path().lexically_relative(classes).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string to = includedBy(line);
      if (to.empty()) continue;
      const std::string why = refusal(from, to);
      if (!why.empty()) ADD_FAILURE() << "Classes/" << from << ":" << number << ": " << to << ": " << why;
    }
  }
  EXPECT_GT(files, 100) << "read from " << classes;
}

}  // namespace
