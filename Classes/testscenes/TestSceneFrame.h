// What the stand-alone test scenes share: the scene factory, the quit button, the title label,
// the skeleton loader with its logging listeners, and the touch listener that only claims.
// Everything it makes is handed to the layer given, which then owns it.
#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"

class TestSceneFrame {
 public:
  TestSceneFrame() = delete;

  // A new scene holding a new T at z 0; the scene stays empty when T cannot be made.
  template <class T>
  static engine::Scene* createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return nullptr;
    if (T* layer = T::create()) scene->addChild(layer, 0);
    return scene;
  }

  // "CloseNormal.png" / "CloseSelected.png" in the bottom-right corner of the visible area, alone
  // in a menu at z 1. False when a picture is missing.
  static bool addQuitButton(engine::Layer* layer, engine::SEL_MenuHandler handler);
  // "Hello World" at the top centre of the visible area, z 1.
  static bool addTitleLabel(engine::Layer* layer);
  // Both of the above.
  static bool addQuitButtonAndTitle(engine::Layer* layer, engine::SEL_MenuHandler handler);

  // The skeleton of a file and its atlas at scale 1 with the four logging listeners; null (the
  // loader logs why) when either file is missing or broken.
  static engine::SkeletonNode* loadSkeleton(const std::string& file, const std::string& atlas);
  static void addLoggingListeners(engine::SkeletonNode* skeleton);
  // The running figure that the scrub and crank scenes drive by hand: "run" looping, posed in
  // its first frame, at (window width / 2, 200) in the layer at z 0, its update left off.
  static engine::SkeletonNode* loadScrubbedFigure(engine::Layer* layer);

  // A one-by-one listener on the layer that claims every touch at its start and does not
  // swallow; `began` (may be empty) runs first.
  static void claimTouches(engine::Layer* layer, std::function<void(engine::Touch*)> began = nullptr);

  // Touches cycle the skeleton through plain, bones drawn, and bones drawn at time scale 0.3.
  static void debugCycle(engine::SkeletonNode* skeleton);

  // Asks the engine to end the application.
  static void quit();
};
