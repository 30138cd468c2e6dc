/*
 * Builds and runs the screen shown after a treatment. init() makes the layers, buttons, timers and
 * observer; scene() then hangs the layers in the scene as siblings of this one, picks the
 * background from the stored scene id and takes over the body. After that, two delays start the
 * interstitial and the confetti, the share button saves a picture and passes its path to the share
 * sheet, and the done button replaces the scene with a new hall. The star and doodle methods work
 * on the same layers and node pointers.
 */
#include "flow/ZOL_DisplayScene.h"

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "app/bridge/QKAD.h"
#include "app/bridge/QKSharers.h"
#include "app/bridge/QKSpread.h"
#include "app/services/QZAddShortcutSprite.h"
#include "app/services/QZZyphrSprite.h"
#include "app/toolkit/QZUtilities.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/RefContainers.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "engine/widgets/RenderTexture.h"
#include "flow/LevelSwitch.h"
#include "flow/ZOL_HallScene.h"
#include "state/GameSharedService.h"

namespace {

const char* const kShareEnable = "NOTIFICATION_SHAREBUTTON_ENABLE";
const char* const kScreenshotFile = "screen.png";
constexpr int kStickeeUnit = 2;
constexpr float kInterstitialDelay = 1.2f;
constexpr float kConfettiDelay = 1.0f;
constexpr float kCornerButtonInset = 80;
constexpr int kStarCount = 5;

// Keeps the node alive while it changes parent; with clean-up its actions and timers stop.
void moveNode(engine::Node* node, engine::Node* to, int z, bool cleanup) {
  // Removal gives up the old parent's reference, which may be the last one, so this extra one is
  // held until the new parent has taken its own.
  node->retain();
  if (node->getParent() != nullptr) node->removeFromParentAndCleanup(cleanup);
  to->addChild(node, z);
  node->release();
}

float randomUnit() { return engine::Random::instance().nextFloat(); }

}  // namespace

const char* ZOL_DisplayScene::backgroundPictureFor(int sceneId) {
  return LevelSwitch::levelFor(sceneId).resultBackground;
}

ZOL_DisplayScene* ZOL_DisplayScene::create() { return engine::createAutoreleased<ZOL_DisplayScene>(); }

engine::Scene* ZOL_DisplayScene::scene(engine::Node* body, engine::RenderTexture* texture,
                                       engine::Node* extra) {
  engine::Scene* scene = engine::Scene::create();
  // create() has already run init(), so the layers and the display node used below exist whenever
  // the result is not null.
  ZOL_DisplayScene* layer = create();
  if (scene == nullptr || layer == nullptr) {
    engine::logError("ZOL_DisplayScene: the result scene could not be built");
    return nullptr;
  }
  scene->addChild(layer);

  const int sceneId = GameSharedService::getGameInstance()->getSceneId();
  if (const char* picture = backgroundPictureFor(sceneId)) {
    layer->backgroundLayer_ = QZBgLayer::layerWithFile(picture);
    // Added before the display layer and at the same z, so the body is drawn over it.
    if (layer->backgroundLayer_ != nullptr) scene->addChild(layer->backgroundLayer_);
  } else {
    // No treatment stores such an id: show the body over nothing rather than a made-up picture.
    engine::log("ZOL_DisplayScene: no background for scene id %d", sceneId);
  }

  scene->addChild(layer->displayLayer_);
  // The display node's space is the design space, so the body keeps its place on screen.
  if (body != nullptr) moveNode(body, layer->displayNode_, 1, true);
  // The texture is shown only when the GL version check passes. At z 5 it lies over the body at z
  // 1 and under topNode_ at z 7.
  if (QZUtilities::isGlVersionCorrect() && texture != nullptr) {
    texture->setPosition(layer->winSize_.width / 2, layer->winSize_.height / 2);
    layer->displayNode_->addChild(texture, 5);
    layer->renderTexture_ = texture;
  }
  if (extra != nullptr) moveNode(extra, layer->displayNode_, 5, true);

  // The z values set what covers what: the done button at 3 lies under the share layer at 4, and
  // the stars at 11 lie over everything else.
  scene->addChild(layer->doneLayer_, 3);
  scene->addChild(layer->spareLayer1_, 3);
  scene->addChild(layer->shareLayer_, 4);
  scene->addChild(layer->spareLayer2_, 10);
  scene->addChild(layer->starsLayer_, 11);
  layer->unplaced_.clear();  // from here the scene holds them
  return scene;
}

ZOL_DisplayScene::~ZOL_DisplayScene() {
  // Matches the addObserver() at the end of init(). Without it a later notification would call a
  // layer that is gone.
  engine::NotificationCenter::getInstance()->removeObserver(this, kShareEnable);
}

bool ZOL_DisplayScene::init() {
  using namespace engine;
  if (!QZIAPScene::init()) return false;
  QKAD::showAD(false);
  scheduleOnce(&ZOL_DisplayScene::loadCB, kInterstitialDelay);
  // doneMenuCallBack() hides this again with the same unit number, so both calls must keep using
  // kStickeeUnit.
  QKAD::showStickee(true, kStickeeUnit);
  winSize_ = Director::getInstance()->getWinSize();

  for (Layer** slot :
       {&displayLayer_, &doneLayer_, &shareLayer_, &starsLayer_, &spareLayer1_, &spareLayer2_}) {
    *slot = Layer::create();
    if (*slot == nullptr) {
      logError("ZOL_DisplayScene: a layer could not be made");
      return false;  // unplaced_ lets go of what was made so far
    }
    // A created layer is autoreleased and has no parent yet, so this list is what keeps it alive
    // until scene() places it.
    unplaced_.pushBack(*slot);
  }
  displayNode_ = Node::create();
  if (displayNode_ == nullptr) return false;
  displayLayer_->addChild(displayNode_, 1);
  // With its anchor in the middle and its position at half the design size, the node's origin
  // falls on the layer's origin: x is w / 2 - 0.5 w = 0. Children can therefore keep their design
  // coordinates.
  displayNode_->setAnchorPoint(Vec2(0.5f, 0.5f));
  displayNode_->setContentSize(kSizeDevice);
  displayNode_->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 2);
  topNode_ = Node::create();
  if (topNode_ == nullptr) return false;
  displayNode_->addChild(topNode_, 7);  // above the body, the texture and the extra

  shareButton_ = MenuItemImage::create("common/ui_share_1.png", "common/ui_share_2.png", this,
                                       menuSelector(&ZOL_DisplayScene::facebookClickCallBack));
  if (Menu* menu = shareButton_ != nullptr ? Menu::createWithItem(shareButton_) : nullptr) {
    // The menu carries the position and the item stays at the menu's origin, so the button's
    // centre is 80 from the left and top edges.
    menu->setPosition(kCornerButtonInset, winSize_.height - kCornerButtonInset);
    shareLayer_->addChild(menu);
  } else {
    logError("ZOL_DisplayScene: no share button");
    // Without a menu nothing holds the item, so the pointer is cleared instead of outliving it.
    // Later uses test for null.
    shareButton_ = nullptr;
  }

  doneButton_ = MenuItemImage::create("common/ui_done.png", "common/ui_done_1.png", this,
                                      menuSelector(&ZOL_DisplayScene::doneMenuCallBack));
  // Here the item carries the position and its menu sits at the origin. A centre at 0.7 of the
  // height leaves a gap of 0.7 - 0.5 = 0.2 of the button's height below it.
  if (doneButton_ != nullptr)
    doneButton_->setPosition(winSize_.width * 0.5f, 0.7f * doneButton_->getContentSize().height);
  if (Menu* menu = doneButton_ != nullptr ? Menu::createWithItem(doneButton_) : nullptr) {
    menu->setPosition(0, 0);
    doneLayer_->addChild(menu);
  } else {
    logError("ZOL_DisplayScene: no done button");
    doneButton_ = nullptr;
  }

  if (QZZyphrSprite* portal = QZZyphrSprite::create()) {
    portal->setPosition(winSize_.width - 80, winSize_.height - 80);
    shareLayer_->addChild(portal);
    // The shortcut takes its place from the portal, 140 below it, so it is made only when the
    // portal exists.
    if (QZAddShortcutSprite* shortcut = QZAddShortcutSprite::create()) {
      shortcut->setPosition(portal->getPositionX(), portal->getPositionY() - 140);
      shareLayer_->addChild(shortcut);
    }
  }

  // Not a target call: that would retain this layer from its own action, and a layer set up but
  // never shown would then never go away. The action dies with the layer, so `this` is valid.
  runAction(Sequence::create(DelayTime::create(kConfettiDelay),
                             CallFunc::create([this] { particleEffect(); }), nullptr));

  // Done last, so an init() that gave up earlier has registered nothing.
  NotificationCenter::getInstance()->addObserver(this, &ZOL_DisplayScene::enableShareButton, kShareEnable);
  return true;
}

void ZOL_DisplayScene::onEnter() { QZIAPScene::onEnter(); }

void ZOL_DisplayScene::onExit() { engine::Layer::onExit(); }

void ZOL_DisplayScene::loadCB(float /*dt*/) { QKAD::showInterstritial(); }

// Runs once, a second after init(). The confetti goes into the display layer at z 10, over the
// display node at z 1, and therefore also appears in a screenshot taken while it falls.
void ZOL_DisplayScene::particleEffect() {
  engine::ParticleSystem* confetti = engine::ParticleSystem::create("pop.plist");
  if (confetti == nullptr || displayLayer_ == nullptr) {
    engine::logError("ZOL_DisplayScene: no confetti");
    return;
  }
  confetti->setPosition(winSize_.width * 0.5f, winSize_.height * 0.4f);
  confetti->setAutoRemoveOnFinish(true);
  displayLayer_->addChild(confetti, 10);
  confetti_ = confetti;
}

void ZOL_DisplayScene::facebookClickCallBack(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("sub_button.mp3");
  // Enabled again only by the next return from the background, whether or not a sheet opened.
  if (shareButton_ != nullptr) shareButton_->setEnabled(false);
  // Only these two layers go into the picture, background first. The buttons and stars live in
  // other layers and so stay out of it.
  engine::RefVector<engine::Node> nodes;
  nodes.pushBack(backgroundLayer_);  // null (no background) is left out
  nodes.pushBack(displayLayer_);
  // A failed save is logged by the utility and never reaches this callback, so no sheet opens
  // for a missing picture. The callback holds nothing of the scene: it may run after it is gone.
  QZUtilities::saveScreenToFile(kScreenshotFile, &nodes, [](const std::string& fullPath) {
    if (fullPath.empty()) {
      engine::logError("ZOL_DisplayScene: the screenshot has no path, nothing shared");
      return;
    }
    QKSharers::showNativeShareUI("", fullPath.c_str());
  });
}

void ZOL_DisplayScene::enableShareButton(engine::Ref* /*sender*/) {
  if (shareButton_ != nullptr) shareButton_->setEnabled(true);
}

void ZOL_DisplayScene::doneMenuCallBack(engine::Ref* /*sender*/) {
  // Disabled at once so that a second tap cannot build another hall while this one is being
  // replaced. If no hall can be made, the button is enabled again and the player can retry.
  if (doneButton_ != nullptr) doneButton_->setEnabled(false);
  engine::AudioEngine::getInstance()->playEffect("main_button.mp3");
  // Comes before the hall is built, because the hall reads the same shared service while it sets
  // itself up.
  GameSharedService::getGameInstance()->resetPart();
  engine::Scene* hall = ZOL_HallScene::scene();
  if (hall == nullptr) {
    engine::logError("ZOL_DisplayScene: no hall to go back to");
    if (doneButton_ != nullptr) doneButton_->setEnabled(true);
    return;
  }
  engine::Director::getInstance()->replaceScene(hall);
  // Reached only after the switch has been asked for; when the hall fails, the screen stays and so
  // does this item.
  QKAD::showStickee(false, kStickeeUnit);
}

// --- Members no button reaches ---

void ZOL_DisplayScene::openZyphrClick() { QKSpread::openZyphrUrl(); }

void ZOL_DisplayScene::addToScreen() { QKSpread::addToScreen(); }

void ZOL_DisplayScene::replayClickCallBack(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("sub_button.mp3");
  GameSharedService::getGameInstance()->resetAll();
}

// Starts five stars. Each one that ends is replaced by removeStarCallFunc(), so the number stays
// at five while the picture loads; calling this again adds five more.
void ZOL_DisplayScene::showStarAnimation() {
  for (int i = 0; i < kStarCount; ++i) addStar();
}

void ZOL_DisplayScene::addStar() {
  using namespace engine;
  if (starsLayer_ == nullptr) return;
  Sprite* star = Sprite::create("ui_gy.png");
  if (star == nullptr) {
    logError("ZOL_DisplayScene: no star picture");
    return;
  }
  star->setPosition(randomUnit() * winSize_.width, randomUnit() * winSize_.height);
  // Starts invisible and at size zero, since the first Spawn animates from these values up to
  // full.
  star->setOpacity(0);
  star->setScale(0);
  star->runAction(Sequence::create(
      Spawn::create(ScaleTo::create(randomUnit(), 1), FadeIn::create(randomUnit()), nullptr),
      DelayTime::create(0.1f),
      Spawn::create(ScaleTo::create(randomUnit(), 0), FadeOut::create(randomUnit()), nullptr),
      CallFuncN::create(this, &ZOL_DisplayScene::removeStarCallFunc), nullptr));
  starsLayer_->addChild(star);
}

// Called by the star's own last action. It removes the old star before adding the next, which
// keeps the layer from filling up. The chain ends when addStar() finds no layer or no picture.
void ZOL_DisplayScene::removeStarCallFunc(engine::Node* star) {
  if (star != nullptr) star->removeFromParentAndCleanup(true);
  addStar();
}

std::string ZOL_DisplayScene::getPicturePath() {
  // The name is just the stored result number with an extension, so result 3 gives "3.png".
  return std::to_string(GameSharedService::getGameInstance()->getResultPicture()) + ".png";
}

void ZOL_DisplayScene::screenshotsClickCallBack(engine::Ref* /*sender*/) {
  engine::RefVector<engine::Node> nodes;
  nodes.pushBack(backgroundLayer_);
  nodes.pushBack(displayLayer_);
  const std::string path = getPicturePath();
  (void)path;
}

void ZOL_DisplayScene::clickDrawButton() {
  engine::AudioEngine::getInstance()->playEffect("main_button.mp3");
}

void ZOL_DisplayScene::fbSharePictureDidFailed() { QKSharers::hideActivity(); }

void ZOL_DisplayScene::fbSharePictureDidFinish() { QKSharers::hideActivity(); }

void ZOL_DisplayScene::fbLoginDidFailed(const std::string& /*message*/) { QKSharers::hideActivity(); }

void ZOL_DisplayScene::fbLoginDidFinish(const std::string& /*a*/, const std::string& /*b*/,
                                        const std::string& /*c*/, const std::string& /*d*/,
                                        const std::string& /*e*/, double /*f*/) {}

// Hands out the display node with the background inside it, at z -500 so that it lies behind the
// body. No clean-up is done, so running actions survive the move. didDoodleFinish() takes the
// background out again.
engine::Node* ZOL_DisplayScene::backgroundNode(engine::Layer* /*layer*/) {
  if (backgroundLayer_ != nullptr && displayNode_ != nullptr)
    moveNode(backgroundLayer_, displayNode_, -500, false);
  return displayNode_;
}

// Null until didDoodleFinish() has been given a cover.
engine::Node* ZOL_DisplayScene::coverDoodleNode(engine::Layer* /*layer*/) { return doodleNode_; }

// Takes back the drawn node and makes it the display node from now on. A null node changes
// nothing, and a null cover is allowed: the node is still placed.
void ZOL_DisplayScene::didDoodleFinish(engine::Node* node, engine::Node* cover) {
  if (node == nullptr || displayLayer_ == nullptr) return;
  displayNode_ = node;
  // Only a background that travelled inside the node is moved, and only while this layer has a
  // parent, which is the scene that receives it.
  if (backgroundLayer_ != nullptr && backgroundLayer_->getParent() == node && getParent() != nullptr)
    moveNode(backgroundLayer_, getParent(), 0, false);
  moveNode(node, displayLayer_, 0, false);
  node->setPosition(kSizeDevice.width / 2, kSizeDevice.height / 2);
  if (cover == nullptr) return;
  doodleNode_ = cover;
  // At z 100 the cover lies over the node at z 0, and it gets the same position so that the two
  // line up.
  moveNode(cover, displayLayer_, 100, false);
  cover->setPosition(node->getPosition());
}
