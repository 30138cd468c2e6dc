// Stand-in for the hand treatment (level 5): its scene() gives a body picture over the
// level's background, and a tap on the scene ends the level into the result scene. The real
// hand treatment replaces this class. The scene graph owns the layer.
#pragma once

#include "treatments/standin/TreatmentStandInLayer.h"

class ZOL_HandSpaScene : public TreatmentStandInLayer {
 public:
  static engine::Scene* scene();
  static ZOL_HandSpaScene* create();

 public:
  ZOL_HandSpaScene() : TreatmentStandInLayer(5) {}  // use create()
};
