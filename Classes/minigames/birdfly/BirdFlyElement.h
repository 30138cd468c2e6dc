// A thing BirdFly's bird meets (heart, the two balloons, storm cloud) or a background cloud or
// hill of the parallax layer. It shows only its picture child and acts on its own every frame.
#pragma once

#include "engine/scene/Sprite.h"

struct BirdFlyPlay;

class BirdFlyElement : public engine::Sprite {
 public:
  enum Kind { kHeart = 0, kTimeBalloon = 1, kThiefBalloon = 2, kStorm = 3, kCloud = 4, kHill = 5 };

  // An empty element of the kind; the picture is given with setPicture.
  static BirdFlyElement* create(int kind);
  void setPicture(engine::Sprite* picture);  // added as a child at the origin
  void update(float dt) override;
  void MoveProcess();
  void CloudAndGrassProcess();

  engine::Sprite* picture() const { return picture_; }
  int kind() const { return kind_; }
  float verticalSpeed() const { return verticalSpeed_; }
  void setVerticalSpeed(float speed) { verticalSpeed_ = speed; }
  void setIndex(int index) { index_ = index; }
  void setPlay(BirdFlyPlay* play) { play_ = play; }  // the game's

 private:
  void hit();
  void showLabel(const char* file);

  BirdFlyPlay* play_ = nullptr;
  engine::Sprite* picture_ = nullptr;  // child
  int kind_ = kHeart;
  float verticalSpeed_ = 0;
  int index_ = 0;
};
