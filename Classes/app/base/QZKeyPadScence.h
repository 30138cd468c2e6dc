// Base layer of the main game's screens that answers the device's back key by asking the Java
// side for its exit confirmation; the game has no exit dialog of its own. Holds nothing.
#pragma once

#include "engine/widgets/Layer.h"

class QZKeyPadScence : public engine::Layer {
 public:
  bool init() override;
  void onKeyPressed(engine::KeyCode key, engine::Event* event) override;

 public:
  QZKeyPadScence() = default;
};
