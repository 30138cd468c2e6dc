/*
 * Puts a centred body picture on a layer and lets a tap complete the level. init() has to succeed
 * before a tap can count, because finishLevel() passes body_ on to the result scene. That method
 * records the level in GameSharedService, builds the result scene and then has the Director swap
 * it in, after which finished_ turns further taps into no-ops.
 */
#include "treatments/standin/TreatmentStandInLayer.h"

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/state/GameSharedService.h"

const char* const TreatmentStandInLayer::kBodyPicture = "treatment_standin_body.png";

engine::Scene* TreatmentStandInLayer::sceneWith(TreatmentStandInLayer* layer, const char* background,
                                                int layerZ) {
  engine::Scene* scene = engine::Scene::create();
  QZBgLayer* bg = QZBgLayer::layerWithFile(background);
  // All three are checked before the first addChild, so a null layer or background never enters
  // the graph.
  if (scene == nullptr || layer == nullptr || bg == nullptr) {
    engine::logError("TreatmentStandInLayer: the treatment scene could not be built");
    return nullptr;
  }
  scene->addChild(bg, 0);
  scene->addChild(layer, layerZ);
  return scene;
}

bool TreatmentStandInLayer::init() {
  if (!QZIAPScene::init()) return false;
  body_ = engine::Sprite::create(kBodyPicture);
  if (body_ == nullptr) {
    engine::logError("TreatmentStandInLayer: no body picture");
    return false;
  }
  // The layer is at the origin, so the body's place here is its place on screen.
  body_->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 2);
  addChild(body_, 1);
  setTouchEnabled(true);
  return true;
}

bool TreatmentStandInLayer::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
  finishLevel();
  return true;
}

void TreatmentStandInLayer::finishLevel() {
  if (finished_) return;
  GameSharedService* shared = GameSharedService::getGameInstance();
  shared->setSceneId(level_);
  shared->setIsPassLevel(level_, true, shared->getPeopleIndex());
  engine::Scene* result = ZOL_DisplayScene::scene(body_, nullptr, nullptr);
  if (result == nullptr) {
    engine::logError("TreatmentStandInLayer: no result scene for level %d", level_);
    return;
  }
  // Set only when a result scene exists: after a failed build the next tap stores the level and
  // tries again.
  finished_ = true;
  engine::Director::getInstance()->replaceScene(result);
}
