// The celebration that closes a treatment level: a cheer, four balloons rising through the
// screen over a modal pop layer, then one call to the delegate when the last has gone. The pop
// layer is a child (and the balloons its children); the delegate is not owned. Removing the
// layer early stops the flight without any call.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class Node;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}  // namespace QZUI

class UI_CheerfulBalloonDelegate {
 public:
  virtual void CheerfulBalloonActionEnd() = 0;

 protected:
  ~UI_CheerfulBalloonDelegate() = default;  // never deleted through this interface
};

class UI_CheerfulBalloon : public engine::Layer {
 public:
  // Plays the cheer at once; the balloons start when the layer enters the running scene.
  static UI_CheerfulBalloon* create();
  bool init() override;

  // Replaces any earlier delegate; the one set when the last balloon leaves is told.
  void setCheerfulBalloonDelegate(UI_CheerfulBalloonDelegate* delegate);
  // End of one balloon's flight, bound into its action sequence.
  void cheerfulBalloonActionEndCallback(engine::Node* node);

 public:
  UI_CheerfulBalloon() = default;  // use create()

 private:
  QZUI::QZPopLayer* popLayer_ = nullptr;  // child; parent of the balloons
  int finishedCount_ = 0;                 // balloons that have left the screen
  UI_CheerfulBalloonDelegate* delegate_ = nullptr;
};
