// The jump game's camera: holds the jumper at 0.4 of the window's height, inside the world column,
// and drags the game's two backgrounds along at a quarter of the world's vertical speed.
#pragma once

#include "engine/actions/Follow.h"

struct JumpPlay;

class BRFollow : public engine::Follow {
 public:
  static BRFollow* create(engine::Node* followed, const engine::Rect& world);
  bool initWithTarget(engine::Node* followed, const engine::Rect& world);
  void step(float dt) override;
  // The game's play, whose backgrounds are dragged; without it nothing is.
  void setPlay(JumpPlay* play) { play_ = play; }

 private:
  JumpPlay* play_ = nullptr;
};
