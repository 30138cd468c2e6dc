// GoogleTest fixture: each test gets a fresh headless session through its own TestDriver.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/TestDriver.h"

namespace engine {
namespace test {

class EngineTest : public ::testing::Test {
 protected:
  // Override to change the session (asset root, seed, frame size, drawing).
  virtual DriverOptions driverOptions() const { return DriverOptions(); }
  void SetUp() override { driver_ = std::make_unique<TestDriver>(driverOptions()); }
  void TearDown() override { driver_.reset(); }
  TestDriver& driver() { return *driver_; }

 private:
  std::unique_ptr<TestDriver> driver_;
};

}  // namespace test
}  // namespace engine
