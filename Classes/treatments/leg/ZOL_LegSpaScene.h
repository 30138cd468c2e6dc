// Stand-in for the leg treatment (level 1): its scene() gives a body picture over the
// level's background, and a tap on the scene ends the level into the result scene. The real
// leg treatment replaces this class. The scene graph owns the layer.
#pragma once

#include "treatments/standin/TreatmentStandInLayer.h"

class ZOL_LegSpaScene : public TreatmentStandInLayer {
 public:
  static engine::Scene* scene();
  static ZOL_LegSpaScene* create();

 public:
  ZOL_LegSpaScene() : TreatmentStandInLayer(1) {}  // use create()
};
