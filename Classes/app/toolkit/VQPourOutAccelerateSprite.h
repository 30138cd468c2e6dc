// A vessel picture that turns, two degrees per accelerometer reading, towards the angle the
// sideways tilt asks for, and tells its delegate when it has turned to the end of its range; a tap
// on it turns it there at once. The delegate is neither owned nor retained; the sprite retains its
// touch and accelerometer listeners (registered only while their switch is on and it is on the
// stage) and its tip arrow, which it adds to its parent.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

class VQPourOutAccelerateSprite;

// Told of the vessel's turning. No virtual destructor: the sprite never deletes it.
class VQPourOutAccelerateSpriteDelegate {
 public:
  // The rotation (degrees, clockwise positive) after each reading the tilting sprite handled.
  virtual void didChangePourOutAngle(float angle) = 0;
  // Once, when the sprite has turned to the end of its range by tilt or after a tap.
  virtual void didStartPourOut(VQPourOutAccelerateSprite* sprite) = 0;

 protected:
  ~VQPourOutAccelerateSpriteDelegate() = default;  // never deleted through this interface
};

// Only orientation 0 has behaviour; other values are stored.
enum PourOutOrientationEnum : int {
  kPourOutOrientationDefault = 0,
};

// 0: pouring by tilt and tap; 1: both inputs switched off; other values are stored, nothing runs.
enum PourOutModeEnum : int {
  kPourOutModeTilt = 0,
  kPourOutModeOff = 1,
};

class VQPourOutAccelerateSprite : public engine::Sprite {
 public:
  // Autoreleased; null when the picture cannot be loaded.
  static VQPourOutAccelerateSprite* spriteWithFileName(const char* file);
  VQPourOutAccelerateSprite() = default;
  ~VQPourOutAccelerateSprite() override;

  // The start values; switches the device's accelerometer on at one reading per frame.
  virtual void initSprite();

  // --- Delegate ---
  virtual VQPourOutAccelerateSpriteDelegate* getDelegate();
  virtual void setDelegate(VQPourOutAccelerateSpriteDelegate* delegate);

  // --- Set-up ---
  // Orientation 0 only: turns the sprite to `start` and keeps [minimum, maximum] as its range.
  void setPourOutAngleRange(float start, float minimum, float maximum);
  void setPourOutOrientationEnum(PourOutOrientationEnum orientation);
  PourOutOrientationEnum getPourOutOrientationEnum() const { return orientation_; }
  // 0: accelerometer on, touch off; 1: both off; other values are only stored.
  void setSpritePourOutMode(PourOutModeEnum mode);
  PourOutModeEnum getSpritePourOutMode() const { return mode_; }
  float getPourOutTargetAngle() const { return targetAngle_; }

  // --- Input switches: a listener is registered while its switch is on and the sprite is on
  // the stage; entry and exit keep it that way, so no listener piles up on re-entry ---
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchOn_; }
  void setAccelerometerEnabled(bool on);  // leaves the device's accelerometer alone
  bool getAccelerometerStatu() const { return accelerometerOn_; }

  // --- Input ---
  virtual bool ccTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void didAccelerate(engine::Acceleration* acceleration);
  engine::Rect getRect() const;  // the content box
  engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node) const;

  // --- Tip effect: an arrow rocking between 0 and -40 degrees over the sprite, in its parent ---
  void startAccelerateTipAction();
  void stopAccelerateTipAction();
  void updateTipSpriteRotation(float dt);
  void tipSpriteRemoveCallFunc(engine::Node* node);  // removes the node with clean-up

  // --- Stage ---
  void onEnter() override;
  void onExit() override;

 private:
  void registerTouchListener();
  void dropTouchListener();
  void registerAccelerometerListener();
  void dropAccelerometerListener();
  void announcePourOut();
  bool hasDelegate();

  VQPourOutAccelerateSpriteDelegate* delegate_ = nullptr;  // not owned, not retained
  engine::RefPtr<engine::Sprite> tipArrow_;
  engine::RefPtr<engine::EventListenerAcceleration> accelerometerListener_;
  bool touchOn_ = true;
  bool accelerometerOn_ = true;
  engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
  PourOutOrientationEnum orientation_ = kPourOutOrientationDefault;
  PourOutModeEnum mode_ = kPourOutModeTilt;
  float minimumAngle_ = 0, maximumAngle_ = 0;  // degrees
  float targetAngle_ = 0;                      // what the last accepted tilt asks for
  float step_ = 2;                             // degrees per reading
  float noiseThreshold_ = 20;                  // smaller target changes are ignored
  int tipRange_ = 0;
  int tipOffset_ = 0;
  bool tipGrowing_ = true;
  bool loggedNoDelegate_ = false;
};
