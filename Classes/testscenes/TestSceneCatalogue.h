// The test scenes by class name, for a host that starts on one of them in place of the title.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

class TestSceneCatalogue {
 public:
  TestSceneCatalogue() = delete;

  // A new scene of the named class ("HelloWorld", "LabelTest", "HelloWorld2", "SpineTestA" ..
  // "SpineTestE"); null for any other name.
  static engine::Scene* createScene(const std::string& name);
  static std::vector<std::string> names();
};
