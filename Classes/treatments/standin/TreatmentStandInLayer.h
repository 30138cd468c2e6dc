// Shared body of the six treatment stand-ins: a body picture on the scene layer; a tap ends the
// level as a treatment does (scene id, level passed for the current client, result scene around
// the body). The scene graph owns the body; the layer keeps a plain pointer until it hands it over.
// The real treatment scenes replace this class and the six stand-ins built on it.
#pragma once

#include "app/base/QZIAPScene.h"

namespace engine {
class Event;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class TreatmentStandInLayer : public QZIAPScene {
 public:
  bool init() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // Stores the level's result and replaces the running scene with the result scene; once only.
  void finishLevel();

  int getLevel() const { return level_; }
  engine::Sprite* getBody() const { return body_; }

  // The level's picture of the finished body.
  static const char* const kBodyPicture;

 public:
  explicit TreatmentStandInLayer(int level) : level_(level) {}

 protected:
  // A new scene: the background (z 0) and the layer (z layerZ); null when either is missing.
  static engine::Scene* sceneWith(TreatmentStandInLayer* layer, const char* background, int layerZ);

 private:
  int level_;                       // 1 leg .. 6 arm
  engine::Sprite* body_ = nullptr;  // child until the result scene takes it
  bool finished_ = false;
};
