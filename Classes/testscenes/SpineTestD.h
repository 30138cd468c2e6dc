// A test scene in which sliding a handle along a track, not the clock, moves the running figure
// on: half the distance slid, in track lengths, becomes animation time. The handle may only go
// right until it reaches the right end, then only left until the left end, and so on; a move the
// other way is undone.
#pragma once

#include "app/toolkit/VQTouchableSprite.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Layer.h"

class SpineTestD : public engine::Layer, public VQTouchableSpriteDelegate {
 public:
  static engine::Scene* createScene();
  static SpineTestD* create();
  bool init() override;

  void didStartMovingSprite(VQTouchableSprite* sprite) override;  // the scrub step
  void didMoveSprite(VQTouchableSprite* sprite) override;
  void didEndMovingSprite(VQTouchableSprite* sprite) override {}

  // Pushes the mini-game catalogue over this scene; no item is bound to it.
  void toMiniMainPage(engine::Ref* sender);
  void toMini(engine::Ref* sender) {}

  int getDirection() const { return direction; }
  float getProgress() const { return progress; }

 private:
  engine::SkeletonNode* skeleton = nullptr;  // a child of the layer; its update stays off
  VQTouchableSprite* handle = nullptr;       // a child of the layer
  float handleY = 0;                         // the line the handle is held on
  float halfHandleWidth = 0;                 // the track runs from it to the design width minus it
  int direction = 0;                         // 0: only right; 1: only left
  float progress = 0;                        // 0 at the left end, 1 at the right end
  float lastProgress = 0;
  engine::Vec2 lastHandlePosition;
};
