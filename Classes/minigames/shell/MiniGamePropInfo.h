// The record of a prize being played for, held by MiniGameSharedService. The prize box fills it;
// no flow of the game makes one yet, so in play the service never holds a record.
#pragma once

#include "engine/base/Ref.h"

class MiniGamePropInfo : public engine::Ref {
 public:
  static MiniGamePropInfo* create(int boxCount);
  int getBoxCount() const { return boxCount_; }

 private:
  int boxCount_ = 0;  // boxes the prize box opens
};
