// The fixture of the shared-state tests: a fresh headless session per test.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/testing/EngineTest.h"

class Flow_SharedState : public engine::test::EngineTest {
 protected:
  long countPosted(const std::string& name) {
    const std::vector<std::string> posted = driver().notificationsPosted();
    return std::count(posted.begin(), posted.end(), name);
  }
};
