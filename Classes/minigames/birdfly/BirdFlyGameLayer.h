// BirdFly's world: the ground strip repeated along it, the bird, the camera that scrolls it, the
// finger that makes the bird climb, and the spawner of hearts, balloons and storm clouds.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

class Bird;
class BirdFollow;
class MiniGameBirdFlyScene;
namespace engine {
class Sprite;
}  // namespace engine

class BirdFlyGameLayer : public engine::Layer {
 public:
  static BirdFlyGameLayer* createLevel();  // null when the bird cannot be made
  bool init() override;
  bool loadLevel();
  void update(float dt) override;
  void CreatWhiteBalloon_BlackBalloon();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // The flight ends for good: no more climbing, and touches no longer change that.
  void stopFlight();
  // Play starts `offset` further along: the next spawn and the band thresholds move with it.
  void shiftStart(float offset);

  MiniGameBirdFlyScene* game() const;
  Bird* bird() const { return bird_; }
  const engine::Size& birdSize() const { return birdSize_; }
  bool isHold() const { return hold_; }
  void setHold(bool hold) { hold_ = hold; }
  bool isTouchOn() const { return touchEnabled_; }
  float nextSpawnX() const { return nextSpawnX_; }
  float bandThreshold(int i) const { return bands_[i]; }
  // The kind of the next group for the bird at x, given the draw r (1..99).
  int kindFor(float birdX, int r) const;
  engine::Sprite* foreground() const { return foreground_; }

 private:
  engine::Sprite* foreground_ = nullptr;  // child
  BirdFollow* follow_ = nullptr;          // run by the layer
  engine::Size gameSize_;
  engine::Size birdSize_;
  Bird* bird_ = nullptr;  // child
  bool hold_ = false;
  bool touchEnabled_ = true;
  int elementCount_ = 0;
  float bands_[4] = {800, 4000, 6000, 10000};
  float nextSpawnX_ = 800;
};
