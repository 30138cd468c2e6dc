// The leg close-up between the level-1 intro and the leg treatment: the current client standing,
// blinking now and then, with a pulsing tap arrow; a tap on the client opens the leg scene.
// scene() places the figure layer in the scene; the layer keeps plain pointers to the figure
// layer and its sprites and holds the figure layer itself only until then.
#pragma once

#include "app/base/QZIAPScene.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class ZOL_SelectDoneOrNot : public QZIAPScene {
 public:
  static engine::Scene* scene();
  static ZOL_SelectDoneOrNot* create();
  bool init() override;

  // --- Touches: only the began one does something, and it always claims the touch ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  void showPrompt();                   // one arrow pulse; starts the next
  void playZhaYanAnimation(float dt);  // one blink

  // The tap area on the client, edges included, in the layer's space.
  bool isInTapArea(const engine::Vec2& p) const;
  float getBlinkInterval() const { return blinkInterval_; }
  engine::Layer* getFigureLayer() const { return figureLayer_; }
  engine::Sprite* getBody() const { return body_; }
  engine::Sprite* getFace() const { return face_; }
  engine::Sprite* getArrow() const { return arrow_; }

 public:
  ZOL_SelectDoneOrNot() = default;  // use create()

 private:
  engine::Size designSize_;
  int peopleIndex_ = 0;
  engine::Layer* figureLayer_ = nullptr;  // owned by the engine scene once scene() placed it
  engine::Sprite* body_ = nullptr;
  engine::Sprite* face_ = nullptr;
  engine::Sprite* arrow_ = nullptr;
  float blinkInterval_ = 0;                    // 2, 3 or 4 s, drawn once per set-up
  engine::RefVector<engine::Layer> unplaced_;  // made by init(), not yet placed by scene()
  bool leaving_ = false;                       // the leg scene is on its way
};
