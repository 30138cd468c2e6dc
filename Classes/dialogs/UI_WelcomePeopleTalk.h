// The second welcome talk: a client (1 to 4) slides in from the left, a speech bubble with one of
// three messages pops up, and the first touch, at any time, closes the talk on the next frame and
// tells the delegate once. A pop layer under it blocks every touch meanwhile.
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

class UI_WelcomePeopleTalkDelegate;

class UI_WelcomePeopleTalk : public engine::Layer {
 public:
  // `key` true shows the key message whatever `second` is; otherwise `second` picks one of two.
  static UI_WelcomePeopleTalk* create(int client, bool second, bool key);  // null when its set-up fails
  using engine::Layer::init;
  virtual bool init(int client, bool second, bool key);

  void setWelcomePlepleTalkDelegate(UI_WelcomePeopleTalkDelegate* delegate) { delegate_ = delegate; }
  void setKeyMovePosition(const engine::Vec2& position) { keyMovePosition_ = position; }

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  void afterWelcomePeopleMoveToTargetCallBack();
  void setLayerTouchEnableTrue();
  void setLayerTouchEnableFalse();
  void welcomePlepleCompleteCallBack();
  void removeSp();

  engine::Sprite* getClient() const { return client_; }
  engine::Sprite* getBubble() const { return bubble_; }
  engine::Sprite* getMessage() const { return message_; }

 public:
  UI_WelcomePeopleTalk() = default;  // use create()

 private:
  QZUI::QZPopLayer* popLayer_ = nullptr;  // child at z -1
  engine::Size size_;
  engine::Sprite* client_ = nullptr;   // child at z 2
  engine::Sprite* bubble_ = nullptr;   // child at z 2
  engine::Sprite* message_ = nullptr;  // child of the bubble
  engine::Vec2 keyMovePosition_;       // kept; nothing reads it
  float scaleFactor_ = 1.0f;
  bool key_ = false;
  UI_WelcomePeopleTalkDelegate* delegate_ = nullptr;  // not owned
  bool told_ = false;                                 // several touches of one frame close it once
};
