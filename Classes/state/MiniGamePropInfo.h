// The record of a prize to play for: the picture shown when it is won (named without a folder),
// the bool key stored as true then, and how many boxes the prize box offers (1 to 3). Held, as
// the current prize, by MiniGameSharedService; no flow of the game makes one.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class MiniGamePropInfo : public engine::Ref {
 public:
  static MiniGamePropInfo* create();

  void setPicName(const std::string& name) { picName_ = name; }
  const std::string& getPicName() const { return picName_; }
  void setKeyName(const std::string& name) { keyName_ = name; }
  const std::string& getKeyName() const { return keyName_; }
  void setBoxNum(int boxes) { boxNum_ = boxes; }
  int getBoxNum() const { return boxNum_; }

 private:
  std::string picName_;
  std::string keyName_;
  int boxNum_ = 1;
};
