// Stand-in for the face treatment (level 3): its scene() gives a body picture over the
// level's background, and a tap on the scene ends the level into the result scene. The real
// face treatment replaces this class. The scene graph owns the layer.
#pragma once

#include "treatments/standin/TreatmentStandInLayer.h"

class ZOL_FaceCleanScene : public TreatmentStandInLayer {
 public:
  static engine::Scene* scene();
  static ZOL_FaceCleanScene* create();

 public:
  ZOL_FaceCleanScene() : TreatmentStandInLayer(3) {}  // use create()
};
