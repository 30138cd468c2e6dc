/*
 * Shows a close-up of the current client with a blinking face and a pulsing arrow, and opens level
 * 1 when the figure's area is tapped. scene() is the way in: it creates the layer, whose init()
 * builds the figure on a separate layer, and then places both in a new scene. unplaced_ holds the
 * figure layer between those two steps. The blink runs on a timer and the arrow restarts itself,
 * while leaving_ lets only one tap change the scene.
 */
#include "flow/ZOL_SelectDoneOrNot.h"

#include <string>

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZUtilities.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "flow/LevelSwitch.h"
#include "state/GameSharedService.h"

namespace {

constexpr float kFrameTime = 0.1f;
constexpr int kLegLevel = 1;  // the level this close-up leads into

std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n) + ".png"; }

}  // namespace

ZOL_SelectDoneOrNot* ZOL_SelectDoneOrNot::create() {
  return engine::createAutoreleased<ZOL_SelectDoneOrNot>();
}

engine::Scene* ZOL_SelectDoneOrNot::scene() {
  // Runs before the new pictures load, so textures nobody uses any more don't add to the memory
  // peak.
  engine::TextureCache::getInstance()->removeUnusedTextures();
  engine::Scene* scene = engine::Scene::create();
  ZOL_SelectDoneOrNot* layer = create();
  if (scene == nullptr || layer == nullptr) {
    engine::logError("ZOL_SelectDoneOrNot: the close-up could not be built");
    return nullptr;
  }
  // The background shares z 0 with the layer and is added first, so it draws beneath it. Without
  // its picture the scene still opens.
  if (QZBgLayer* bg = QZBgLayer::layerWithFile("ui_bg_o.jpg")) scene->addChild(bg, 0);
  scene->addChild(layer, 0);
  scene->addChild(layer->figureLayer_, 1);
  layer->unplaced_.clear();  // from here the scene holds it
  return scene;
}

bool ZOL_SelectDoneOrNot::init() {
  using namespace engine;
  if (!QZIAPScene::init()) return false;
  QKAD::showInmobi();

  figureLayer_ = Layer::create();
  if (figureLayer_ == nullptr) return false;
  unplaced_.pushBack(figureLayer_);
  designSize_ = kSizeDevice;
  peopleIndex_ = GameSharedService::getGameInstance()->getPeopleIndex();
  const float w = designSize_.width;
  const float h = designSize_.height;
  const float s = sizeScale;

  body_ = Sprite::create(numbered("qs_qs_", peopleIndex_));
  // The body is the one picture that must load, as the others are its children; hair, face and
  // arrow may each be missing.
  if (body_ == nullptr) {
    logError("ZOL_SelectDoneOrNot: no body for client %d", peopleIndex_);
    return false;
  }
  body_->setPosition(0.53f * w, 0.36f * h);
  figureLayer_->addChild(body_, 1);
  const float bodyHeight = body_->getContentSize().height;

  if (Sprite* hair = Sprite::create(numbered("qs_tf_", peopleIndex_))) {
    // Offsets from the top are subtracted from the body's height because y grows upwards.
    hair->setPosition(472 * s, bodyHeight - 104 * s);
    body_->addChild(hair);
  }
  // Each client has three face pictures in a row: client 2 starts at 3 * (2 - 1) + 1 = 4.
  face_ = Sprite::create(numbered("qs_bq_", 3 * (peopleIndex_ - 1) + 1));
  if (face_ != nullptr) {
    face_->setPosition(472 * s, bodyHeight - 119 * s);
    body_->addChild(face_);
  }
  arrow_ = Sprite::create("ui_jt.png");
  if (arrow_ != nullptr) {
    arrow_->setPosition(228 * s, 282 * s);
    // Starts invisible, or the arrow would show during the half second before its first fade-in.
    arrow_->setOpacity(0);
    body_->addChild(arrow_, 20);
    showPrompt();
  }

  // The timer first fires after a whole interval, so the opening blink is called by hand.
  playZhaYanAnimation(0);
  // The interval is drawn once and kept for the life of the layer: a draw of 7 gives 7 % 3 + 2 = 3
  // seconds.
  blinkInterval_ = static_cast<float>(Random::instance().nextInt() % 3 + 2);
  schedule(&ZOL_SelectDoneOrNot::playZhaYanAnimation, blinkInterval_);

  setTouchEnabled(true);
  setSwallowsTouches(false);
  return true;
}

// One round takes 0.5 + 0.3 + 0.3 = 1.1 seconds, then its last step calls this method again.
void ZOL_SelectDoneOrNot::showPrompt() {
  using namespace engine;
  if (arrow_ == nullptr) return;
  // Not a target call: that would retain this layer from an action on its own figure layer, a
  // cycle. The arrow dies with the figure layer, which this layer or its scene holds, and a
  // replaced scene's actions stop first, so `this` is valid whenever the call runs.
  arrow_->runAction(Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.3f), FadeOut::create(0.3f),
                                     CallFunc::create([this] { showPrompt(); }), nullptr));
}

void ZOL_SelectDoneOrNot::playZhaYanAnimation(float /*dt*/) {
  using namespace engine;
  if (face_ == nullptr) return;
  const int n = 3 * (peopleIndex_ - 1);
  Animation* blink = Animation::create();
  // Goes out and back, so the face ends on its resting picture: 4, 5, 6, 5, 4 for client 2. Five
  // frames of 0.1 s last half a second.
  for (int k : {n + 1, n + 2, n + 3, n + 2, n + 1}) blink->addSpriteFrameWithFile(numbered("qs_bq_", k));
  blink->setDelayPerUnit(kFrameTime);
  face_->runAction(Animate::create(blink));
}

bool ZOL_SelectDoneOrNot::isInTapArea(const engine::Vec2& p) const {
  const float w = designSize_.width;
  const float h = designSize_.height;
  // Edges count as inside. In a 640 by 960 design the area is x 128 to 512 and y 96 to 480.
  return p.x >= 0.2f * w && p.x <= 0.8f * w && p.y >= 0.1f * h && p.y <= 0.5f * h;
}

bool ZOL_SelectDoneOrNot::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
  // Every path returns true, but as the layer doesn't swallow touches, claiming one doesn't keep
  // it from others.
  if (leaving_ || !isInTapArea(QZUtilities::getPointInParentNode(touch, this))) return true;
  engine::Scene* leg = LevelSwitch::sceneFor(kLegLevel);
  // Checked before the arrow and leaving_ change, so after a failure the screen stays as it was
  // and another tap can retry.
  if (leg == nullptr) {
    engine::logError("ZOL_SelectDoneOrNot: the leg scene could not be opened");
    return true;
  }
  if (arrow_ != nullptr) arrow_->setVisible(false);
  leaving_ = true;
  engine::Director::getInstance()->replaceScene(leg);
  return true;
}

// The tap acts on touch down, so moves and ends of a claimed touch need no work.
void ZOL_SelectDoneOrNot::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void ZOL_SelectDoneOrNot::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
