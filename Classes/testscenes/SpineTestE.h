// A test scene in which turning a handle around a circle like a crank moves the running figure
// on: a tenth of the angle turned, in radians, becomes animation time. Only a counter-clockwise
// turn of both the finger and the handle counts; any other move puts the handle back at its last
// angle. The handle stays on the circle.
#pragma once

#include "app/toolkit/VQTouchableSprite.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Layer.h"

class SpineTestE : public engine::Layer, public VQTouchableSpriteDelegate {
 public:
  static engine::Scene* createScene();
  static SpineTestE* create();
  bool init() override;

  void didStartMovingSprite(VQTouchableSprite*) override {}
  void didMoveSprite(VQTouchableSprite*) override {}
  void didEndMovingSprite(VQTouchableSprite*) override {}
  void didStartMovingSpriteWithTouch(VQTouchableSprite* sprite, engine::Touch* touch) override;
  void didMoveSpriteWithTouch(VQTouchableSprite* sprite, engine::Touch* touch) override;  // the crank step

  const engine::Vec2& getCentre() const { return centre; }

 private:
  engine::Vec2 touchInParent(const engine::Touch* touch) const;

  engine::SkeletonNode* skeleton = nullptr;  // a child of the layer; its update stays off
  VQTouchableSprite* handle = nullptr;       // a child of the layer
  engine::Vec2 centre;                       // 150 below the handle's start
  float radius = 150;
  engine::Vec2 lastHandlePosition;  // after the last step
  engine::Vec2 lastTouchPosition;   // in the space of the layer's parent
};
