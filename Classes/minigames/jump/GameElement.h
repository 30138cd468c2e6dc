// A platform or a cloud of the jump game's column. It shows only its picture child. A platform is
// used up when the flying jumper meets it, or dropped once left far below; a cloud drifts.
#pragma once

#include "engine/scene/Sprite.h"

struct JumpPlay;

class GameElement : public engine::Sprite {
 public:
  static constexpr int kPlatform = 0;
  static constexpr int kCloud = 1;

  // An element showing `file` of the jump folder; null when the picture is missing.
  static GameElement* create(const char* file, int kind);
  bool initElement(const char* file, int kind);
  void update(float dt) override;
  void setPlay(JumpPlay* play) { play_ = play; }  // the game's, handed by the world

  engine::Sprite* picture() const { return picture_; }
  int kind() const { return kind_; }

 private:
  void propUpdate();
  void cloudUpdate();

  JumpPlay* play_ = nullptr;
  engine::Sprite* picture_ = nullptr;  // child
  int kind_ = kPlatform;
};
