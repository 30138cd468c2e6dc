// A picture that listens to the accelerometer and tells its delegate, once per frame, while the
// last reading reaches 1.5 g on any axis (the leg scene's shaking step). The delegate is neither
// owned nor retained; the sprite retains its accelerometer listener, registered only while the
// switch is on and the sprite is on the stage, and the two tip arrows it adds to its parent.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

class VQShakeAccelerateSprite;

// Told of a hard shake. No virtual destructor: the sprite never deletes it.
class VQShakeAccelerateSpriteDelegate {
 public:
  virtual void startOrResumeShakeOutFlour(VQShakeAccelerateSprite* sprite) = 0;

 protected:
  ~VQShakeAccelerateSpriteDelegate() = default;  // never deleted through this interface
};

class VQShakeAccelerateSprite : public engine::Sprite {
 public:
  // Autoreleased; null when the picture cannot be loaded.
  static VQShakeAccelerateSprite* spriteWithFileName(const char* file);
  VQShakeAccelerateSprite() = default;
  ~VQShakeAccelerateSprite() override;

  virtual void initSprite();  // the start values; switches the per-frame check on

  // --- Delegate (set it before switching the accelerometer on) ---
  virtual VQShakeAccelerateSpriteDelegate* getDelegate();
  virtual void setDelegate(VQShakeAccelerateSpriteDelegate* delegate);

  // --- Accelerometer ---
  // On while on the stage registers the listener and switches the device's accelerometer on;
  // off removes the listener and forgets the last reading. The device is never switched off.
  void setAccelerometerEnabled(bool on);
  bool getAccelerometerStatu() const { return accelerometerOn_; }
  virtual void didAccelerate(engine::Acceleration* acceleration, engine::Event* event);

  // --- Touch: kept for its callers' sake; the sprite has no touch listener ---
  void setTouchEnabled(bool /*on*/) {}
  virtual bool ccTouchBegan(engine::Touch* touch, engine::Event* event);
  engine::Rect getRect() const;  // the content box
  engine::Vec2 getPointInParentNode(engine::Touch* touch, engine::Node* node) const;

  // --- Tip effect: two arrows bobbing beside the sprite, in its parent ---
  void startAccelerateTipAction();
  void stopAccelerateTipAction();
  void updateTipSpritePosition(float dt);

  // --- Stage ---
  // Entry registers the listener when the switch is on and exit removes it, so a sprite that
  // comes back (a covering scene popped) listens again with exactly one listener.
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;  // reports a shake

  static constexpr float kShakeThreshold = 150;  // 1.5 g, in hundredths of g

 private:
  void startListening();
  void stopListening();
  void dropTipArrows();

  VQShakeAccelerateSpriteDelegate* delegate_ = nullptr;         // not owned, not retained
  engine::RefPtr<engine::EventListenerAcceleration> listener_;  // registered while on the stage
  bool accelerometerOn_ = false;
  float xSample_ = 0, xThreshold_ = kShakeThreshold;  // last reading x 100, and its threshold
  float ySample_ = 0, yThreshold_ = kShakeThreshold;
  float zSample_ = 0, zThreshold_ = kShakeThreshold;
  engine::RefPtr<engine::Sprite> leftTip_, rightTip_;
  engine::Vec2 leftTipHome_, rightTipHome_;
  int bobRange_ = 0;
  int bobOffset_ = 0;
  bool bobSinking_ = true;  // true: the offset grows
  bool loggedNoDelegate_ = false;
};
