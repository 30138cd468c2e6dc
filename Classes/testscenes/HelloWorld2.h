// A test scene of the princess skeleton with its slot outlines, a table of states read from
// "StateChange.plist", a hit test on the balloon body, and a draggable sprite whose reports are
// ignored. Nothing in the scene fires a transition, and its skeleton is never advanced.
//
// The table: each top-level key is a state; its dictionary holds "animation_name" (text) and
// "loop" (bool) for track 0, and every other key is a condition naming the state it leads to.
// "none" is the state before any transition.
#pragma once

#include <string>

#include "app/toolkit/VQTouchableSprite.h"
#include "engine/render/PropertyList.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Layer.h"

class HelloWorld2 : public engine::Layer, public VQTouchableSpriteDelegate {
 public:
  static engine::Scene* createScene();
  static HelloWorld2* create();
  bool init() override;

  // Takes the transition the condition names out of the current state; a missing state,
  // condition or target changes no animation (a missing target still becomes nextState).
  void changeStateWithCondition(std::string condition);
  engine::Vec2 getLocationByTouchesInNode(engine::Touch* touch, engine::Node* node) const;
  void menuCloseCallback(engine::Ref* sender);

  void didStartMovingSprite(VQTouchableSprite*) override {}
  void didMoveSprite(VQTouchableSprite*) override {}
  void didEndMovingSprite(VQTouchableSprite*) override {}

  const std::string& getCurrentState() const { return currentState; }
  const std::string& getNextState() const { return nextState; }

 private:
  // Logs the balloon body's name when the touch falls in the box around its vertices.
  void hitTest(engine::Touch* touch);

  engine::SkeletonNode* skeleton = nullptr;  // a child of the layer
  std::string currentState;                  // the state whose animation plays
  std::string nextState;                     // the state last chosen by a transition
  engine::PlistValue stateTable;             // None when the file is missing or broken
};
