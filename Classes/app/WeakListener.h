// The application's scheduler target: it defers the foreground configuration refresh and holds
// the cross-promotion's installed-app test. The application creates one at launch and keeps it
// retained; it never joins a scene.
#pragma once

#include "engine/scene/Node.h"

class CustomCBData;

class WeakListener : public engine::Node {
 public:
  static WeakListener* create();
  bool init() override;

  // Runs doRefreshConfig once, 0.4 s from now, on the director's scheduler.
  void refreshConfig();
  void doRefreshConfig(float dt);

  // True when the Java side reports the entry's app as installed.
  static bool checkAppIsInstall(const CustomCBData& entry);

 public:
  WeakListener() = default;  // use create()
};
