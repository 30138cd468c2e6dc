// Stand-in for the arm treatment (level 6): its scene() gives a body picture over the
// level's background, and a tap on the scene ends the level into the result scene. The real
// arm treatment replaces this class. The scene graph owns the layer.
#pragma once

#include "treatments/standin/TreatmentStandInLayer.h"

class ZOL_ArmSpaScene : public TreatmentStandInLayer {
 public:
  static engine::Scene* scene();
  static ZOL_ArmSpaScene* create();

 public:
  ZOL_ArmSpaScene() : TreatmentStandInLayer(6) {}  // use create()
};
