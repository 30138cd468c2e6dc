// What the mini-game shell's stand-in pages share until the shell lands: a layer showing the
// page's name, popped by a tap or the back key (once, whichever comes first).
#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "engine/widgets/Layer.h"

class StandInPage : public engine::Layer {
 public:
  bool initWithName(const std::string& name);

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override;

  // A new scene holding the page, or null when either is missing.
  static engine::Scene* sceneWith(StandInPage* page);

 private:
  void close();

  bool closing_ = false;  // a tap and the back key in one frame pop once
};
