// A picture the player picks up and drags with one finger (the tools on a treatment desk). It only
// decides whether a touch grabs it, follows the finger and reports to its delegate, which it does
// not own or retain. The sprite retains its one touch listener while it is on the stage.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

class VQTouchableSprite;

// Told of drags by the owning scene; the sprite never deletes it.
class VQTouchableSpriteDelegate {
 public:
  virtual void didStartMovingSprite(VQTouchableSprite* sprite) = 0;
  virtual void didMoveSprite(VQTouchableSprite* sprite) = 0;
  virtual void didEndMovingSprite(VQTouchableSprite* sprite) = 0;
  virtual void didStartMovingSpriteWithTouch(VQTouchableSprite* /*sprite*/, engine::Touch* /*touch*/) {}
  virtual void didMoveSpriteWithTouch(VQTouchableSprite* /*sprite*/, engine::Touch* /*touch*/) {}
  virtual void didEndMovingSpriteWithTouch(VQTouchableSprite* /*sprite*/, engine::Touch* /*touch*/) {}

 protected:
  ~VQTouchableSpriteDelegate() = default;  // never deleted through this interface
};

class VQTouchableSprite : public engine::Sprite {
 public:
  // Autoreleased; null when the picture cannot be loaded.
  static VQTouchableSprite* spriteWithFileName(const char* file);
  static VQTouchableSprite* create(const char* file);
  VQTouchableSprite() = default;
  ~VQTouchableSprite() override;

  // --- Delegate and stored values ---
  virtual VQTouchableSpriteDelegate* getDelegate();
  virtual void setDelegate(VQTouchableSpriteDelegate* delegate);
  virtual int getNeedUsedToolLevel();
  virtual void setNeedUsedToolLevel(int level);
  virtual void initSprite();  // the start values
  virtual bool getMoveDelelgateOnExit();
  virtual void setMoveDelelgateOnExit(bool on);
  void setTouchableSpritePriority(int priority) { priority_ = priority; }  // never read

  // --- Touch ---
  // Off also ends a drag in progress, without an end report; it stays ended when switched on again.
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  // The hit rectangle in the sprite's own node space: the one given to setRect, else the content
  // box grown to at least 50 x 50 (100 x 100 on high-retina devices) and kept centred on it.
  void setRect(const engine::Rect& rect);
  engine::Rect getRect();
  bool shouldShowHighRetinaImages();  // iPad, or an iPhone wider than 320 points

  // --- Stage ---
  // Entry registers the sprite's touch listener and exit removes it, so a sprite that comes back
  // (a covering scene popped) still has exactly one.
  void onEnter() override;
  void onExit() override;

 private:
  bool touchBegan(engine::Touch* touch);
  void touchMoved(engine::Touch* touch);
  void touchEnded(engine::Touch* touch);
  bool isVisibleUpToRoot() const;
  void dropListener();

  VQTouchableSpriteDelegate* delegate_ = nullptr;  // not owned, not retained
  int neededToolLevel_ = -1;
  engine::Vec2 lastTouchPoint_;  // in the parent's space, at the last pick-up or move
  int priority_ = 1;
  bool moveDelegateOnExit_ = true;  // stored only
  engine::Rect customRect_;
  bool hasCustomRect_ = false;
  bool dragging_ = false;
  bool touchEnabled_ = true;
  engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;  // while on the stage
};
