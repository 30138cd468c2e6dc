// Stand-in for the back treatment (level 2): its scene() gives a body picture over the
// level's background, and a tap on the scene ends the level into the result scene. The real
// back treatment replaces this class. The scene graph owns the layer.
#pragma once

#include "treatments/standin/TreatmentStandInLayer.h"

class ZOL_BackSpaScene : public TreatmentStandInLayer {
 public:
  static engine::Scene* scene();
  static ZOL_BackSpaScene* create();

 public:
  ZOL_BackSpaScene() : TreatmentStandInLayer(2) {}  // use create()
};
