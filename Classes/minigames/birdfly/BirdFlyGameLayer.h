// BirdFly's world: the ground strip repeated along it, the bird, the camera that scrolls it, the
// finger that makes the bird climb, and the spawner of hearts, balloons and storm clouds.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

class Bird;
class BirdFollow;
struct BirdFlyPlay;
namespace engine {
class Sprite;
}  // namespace engine

class BirdFlyGameLayer : public engine::Layer {
 public:
  // The world of the game's `play` (which must outlive it); null when the bird cannot be made.
  static BirdFlyGameLayer* createLevel(BirdFlyPlay* play);
  bool init() override;
  bool loadLevel();
  void update(float dt) override;
  void CreatWhiteBalloon_BlackBalloon();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // Play starts `offset` further along: the next spawn and the band thresholds move with it.
  void shiftStart(float offset);

  BirdFlyPlay* play() const { return play_; }  // handed to everything the world holds
  Bird* bird() const { return bird_; }
  const engine::Size& birdSize() const { return birdSize_; }
  bool isHold() const;
  bool isTouchOn() const;
  float nextSpawnX() const { return nextSpawnX_; }
  float bandThreshold(int i) const { return bands_[i]; }
  // The kind of the next group for the bird at x, given the draw r (1..99).
  int kindFor(float birdX, int r) const;
  engine::Sprite* foreground() const { return foreground_; }

 private:
  BirdFlyPlay* play_ = nullptr;           // the game's
  engine::Sprite* foreground_ = nullptr;  // child
  BirdFollow* follow_ = nullptr;          // run by the layer
  engine::Size gameSize_;
  engine::Size birdSize_;
  Bird* bird_ = nullptr;  // child
  int elementCount_ = 0;
  float bands_[4] = {800, 4000, 6000, 10000};
  float nextSpawnX_ = 800;
};
