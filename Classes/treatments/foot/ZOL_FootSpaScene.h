// Stand-in for the foot treatment (level 4): its scene() gives a body picture over the
// level's background, and a tap on the scene ends the level into the result scene. The real
// foot treatment replaces this class. The scene graph owns the layer.
#pragma once

#include "treatments/standin/TreatmentStandInLayer.h"

class ZOL_FootSpaScene : public TreatmentStandInLayer {
 public:
  static engine::Scene* scene();
  static ZOL_FootSpaScene* create();

 public:
  ZOL_FootSpaScene() : TreatmentStandInLayer(4) {}  // use create()
};
