// The fixture of the dialog tests: a fresh headless session with an empty running scene, the
// effects counted by name and the parts of the dialog frame found in a dialog.
#pragma once

#include <algorithm>
#include <string>

#include "app/toolkit/QZPopLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"

class DialogTest : public engine::test::EngineTest {
 protected:
  engine::Scene* runEmpty() {
    engine::Scene* s = engine::Scene::create();
    driver().runScene(s);
    driver().step(1);
    return s;
  }
  int soundsOf(const char* name) {
    const auto played = driver().effectsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), std::string(name)));
  }
  // The dimming layer: the first colour layer inside the dialog's pop layer.
  static engine::LayerColor* dimOf(engine::Node* dialog) {
    for (engine::Node* child : dialog->getChildren())
      if (auto* pop = dynamic_cast<QZUI::QZPopLayer*>(child))
        for (engine::Node* grand : pop->getChildren())
          if (auto* dim = dynamic_cast<engine::LayerColor*>(grand)) return dim;
    return nullptr;
  }
};
