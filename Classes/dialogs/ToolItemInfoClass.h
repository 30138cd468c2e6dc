// One tool row of the tool notebook: the tool's picture and the coins it is worth. Created empty;
// its creator fills the fields. Counted by the engine, held by the notebook's item list.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class ToolItemInfoClass : public engine::Ref {
 public:
  static ToolItemInfoClass* create();
  bool init() { return true; }

  std::string getFileNameStr() const { return fileName; }
  int getWinCoins() const { return winCoins; }

  std::string fileName;  // the tool's picture in the notebook
  int winCoins = 0;      // added to StoreKeys::kToolWinCoins when the tool is used
  bool used = false;     // the notebook keeps its own used flags; nothing reads this one
};
