// The modal talk the hall lays over its map: a client slides in, a speech bubble (and, for the
// key talk, a key) grows beside it; a tap sends everything out and then tells the delegate once
// and removes the talk. The talk's parent owns it; the delegate is a plain, non-owning pointer.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

// Told when a talk's exit has ended; the hall decides what follows. Never deleted through this.
class ZOL_WelcomePlepleTalkDelegate {
 public:
  virtual void closeLevelTipAlert() = 0;

 protected:
  ~ZOL_WelcomePlepleTalkDelegate() = default;  // never deleted through this interface
};

class ZOL_WelcomePlepleTalk : public engine::Layer {
 public:
  // Null when the set-up fails. The caller adds it to a layer and sets the delegate at once.
  static ZOL_WelcomePlepleTalk* create(int client, bool welcome, bool key);
  virtual bool init(int client, bool welcome, bool key);
  using engine::Layer::init;

  // --- Wiring ---
  void setWelcomePlepleTalkDelegate(ZOL_WelcomePlepleTalkDelegate* delegate);
  void setKeyMovePosition(const engine::Vec2& position);  // in the talk's coordinates

  // --- Entrance and exit ---
  void afterWelcomePeopleMoveToTargetCallBack();
  void setLayerTouchEnableTrue();
  void setLayerTouchEnableFalse();
  // Starts the exit; the hall calls it too when a touch reaches the hall while a talk is shown.
  void welcomePlepleCompleteCallBack();
  // End of the client's slide-out: reports once and removes the talk (with clean-up).
  void removeSp();

  // --- Touches ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // --- Read-outs ---
  engine::Sprite* getClientSprite() const { return clientSprite; }
  engine::Sprite* getBubbleSprite() const { return bubbleSprite; }
  engine::Sprite* getTextSprite() const { return textSprite; }
  engine::Sprite* getKeySprite() const { return keySprite; }
  QZUI::QZPopLayer* getPopLayer() const { return popLayer; }
  const engine::Vec2& getKeyMovePosition() const { return keyTarget; }

 public:
  ZOL_WelcomePlepleTalk() = default;  // use create()

 private:
  float talkScale = 1.0f;                  // multiplies the client's and bubble's places
  engine::Size talkSize;                   // kSizeDevice at set-up
  QZUI::QZPopLayer* popLayer = nullptr;    // child at z -1, holds the dimmer
  engine::Sprite* clientSprite = nullptr;  // child
  engine::Sprite* bubbleSprite = nullptr;  // child
  engine::Sprite* textSprite = nullptr;    // child of the bubble
  engine::Sprite* keySprite = nullptr;     // child, or null
  engine::Vec2 keyTarget;                  // where the key flies on exit
  bool hasKey = false;
  bool reported_ = false;                                 // the exit's end acts once
  ZOL_WelcomePlepleTalkDelegate* talkDelegate = nullptr;  // not owned
};
