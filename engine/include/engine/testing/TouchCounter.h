// A touch-enabled layer that claims and counts every touch that reaches it: put it below what a
// test examines to see whether touches got through.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
namespace test {

class TouchCounter : public Layer {
 public:
  static TouchCounter* create() {
    return createAutoreleased<TouchCounter>([](TouchCounter* l) {
      if (!l->init()) return false;
      l->setTouchEnabled(true);
      return true;
    });
  }
  bool onTouchBegan(Touch*, Event*) override {
    ++began;
    return true;
  }
  void onTouchEnded(Touch*, Event*) override { ++ended; }

  int began = 0;
  int ended = 0;
};

}  // namespace test
}  // namespace engine
