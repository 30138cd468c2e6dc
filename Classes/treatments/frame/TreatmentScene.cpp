/*
 * Runs what treatment levels have in common: it builds the layers, body, desk and tools, carries a
 * touch from pick-up through move and hit to the glide home, and ends the level. A tool's index is
 * also its step, and its set-up, pending flag and desk position sit at that same index in parallel
 * lists. Targets keep their state in their opacity, so a hit is a change of mark. Sprites belong
 * to their layers and are reached through plain pointers. init makes the sub-layers and
 * assembleScene places them, so init comes first.
 */
#include "treatments/frame/TreatmentScene.h"

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "dialogs/QV_GameToolsResultDialog.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "flow/ZOL_DisplayScene.h"
#include "state/GameSharedService.h"

namespace {

// A tint multiplies the picture's colours, so 50 of 255 leaves about a fifth of the brightness.
const engine::Color3B kGrey(50, 50, 50);

}  // namespace

// Both helpers receive the scene while it is still being constructed, when hooks such as layout()
// are not yet available, so their constructors must not call them. The two selectors name virtual
// methods: a call made later through them reaches the override of the actual scene.
TreatmentScene::TreatmentScene()
    : water_(this),
      lock_(this, engine::menuSelector(&TreatmentScene::doneMenuCallback),
            engine::menuSelector(&TreatmentScene::afterPlayVideo)) {}

TreatmentScene::~TreatmentScene() {
  // Exit removes the observer; this only covers a scene that dies without its exit.
  lock_.stopObservingVideo();
}

// --- Scene assembly ---

TreatmentScene::Layout TreatmentScene::Layout::withBalloonLayer(bool watchesVideoWholeLife) {
  // add() records both the order and the z. The menu layer is added last yet lies at z 8, below
  // the spare layer at 9 and the balloons at 10, because z decides before the order of adding
  // does.
  Layout l;
  l.sceneLayerZ = 1;
  l.add(kBodyLayer, 2);
  l.add(kDeskLayer, 3);
  l.add(kButtonLayer, 4);
  l.add(kTopLayer, 5);
  l.add(kSpareLayer, 9);
  l.add(kBalloonLayer, 10);
  l.add(kMenuLayer, 8);
  l.doneButtonLayer = kMenuLayer;
  l.balloonsOnRunningScene = false;
  l.balloonZ = 160;
  l.watchesVideoWholeLife = watchesVideoWholeLife;
  return l;
}

// The sub-layers become siblings of the scene layer, not its children, so their z values compete
// directly with sceneLayerZ: with withBalloonLayer the scene layer is at 1 and the body at 2.
// `layer` may be null, which is how a failed creation arrives here.
engine::Scene* TreatmentScene::assembleScene(TreatmentScene* layer, const char* background) {
  engine::Scene* scene = engine::Scene::create();
  QZBgLayer* bg = QZBgLayer::layerWithFile(background);
  if (scene == nullptr || bg == nullptr || layer == nullptr) {
    engine::logError("TreatmentScene: the treatment scene could not be built");
    return nullptr;
  }
  const Layout& layout = layer->layout();
  scene->addChild(bg, 0);
  scene->addChild(layer, layout.sceneLayerZ);
  for (int n = 0; n < layout.layerCount; ++n) {
    // addOrder decides between layers of equal z, since the one added later is drawn above.
    const SubLayer which = layout.addOrder[n];
    if (layer->subLayers_[which] != nullptr)
      scene->addChild(layer->subLayers_[which], layout.subLayerZ[which]);
  }
  layer->unplaced_.clear();  // from here the engine scene holds them
  return scene;
}

// --- Set-up ---

bool TreatmentScene::init() {
  using namespace engine;
  // The order below is a dependency chain: sub-layers, ad strip, body, water, desk, tools,
  // buttons. Each stage adds to layers or reads fields that an earlier one has set.
  if (!QZIAPScene::init()) return false;
  showBanner();
  if (const char* event = analyticsEvent()) QKAD::logFlurryEvent(event);
  size_ = kSizeDevice;

  const Layout& kind = layout();
  for (int n = 0; n < kind.layerCount; ++n) {
    // A reference to the array entry, so the assignment fills subLayers_ itself. Layers the kind
    // leaves out stay null there, and code using an optional layer has to test for that.
    Layer*& slot = subLayers_[kind.addOrder[n]];
    slot = Layer::create();
    if (slot == nullptr) {
      logError("TreatmentScene: a sub-layer could not be made");
      return false;  // unplaced_ lets go of those made so far
    }
    unplaced_.pushBack(slot);
  }
  // Later steps use these five entries without a test, so a layout lacking one must stop here.
  if (subLayers_[kBodyLayer] == nullptr || subLayers_[kDeskLayer] == nullptr ||
      subLayers_[kButtonLayer] == nullptr || subLayers_[kTopLayer] == nullptr ||
      subLayers_[kind.doneButtonLayer] == nullptr) {
    logError("TreatmentScene: the kind's layout lacks a layer every scene needs");
    return false;
  }

  adStrip_ = Sprite::create("ui_ad.png");
  if (adStrip_ != nullptr) {
    // With the anchor at the top left corner, the strip hangs from the upper edge and stretches to
    // the right. Only x is scaled: a 320 wide strip on a 640 wide scene gets 2, while its content
    // height stays the true height that tipPicturePosition and the done button count on.
    adStrip_->setAnchorPoint(Vec2(0, 1));
    adStrip_->setPosition(0, size_.height);
    const float w = adStrip_->getContentSize().width;
    if (w > 0) adStrip_->setScaleX(size_.width / w);
    subLayers_[kTopLayer]->addChild(adStrip_, 0);
  } else {
    logError("TreatmentScene: no ad strip picture");
  }

  // initBody has to set bodyNode_ and bodySprite_, because the water takes both on the next line.
  // It can already use the sub-layers, but no tool exists yet.
  if (!initBody()) return false;
  water_.setBody(bodyNode_, bodySprite_);
  if (!buildDeskStrip()) return false;
  if (!initTool()) return false;
  setUpAfterTools();

  if (MenuItemImage* gift = addMiniGameButton(subLayers_[kButtonLayer])) {
    // The menu is moved rather than the item, so the item keeps its place inside its menu.
    if (Node* menu = gift->getParent()) menu->setPosition(giftMenuPosition(gift->getContentSize()));
  }

  // Without the strip the done button is laid out as if the strip had no height.
  const float adH = adStrip_ != nullptr ? adStrip_->getContentSize().height : 0.f;
  if (!lock_.buildDoneButton(subLayers_[kind.doneButtonLayer], size_, adH)) return false;
  if (kind.watchesVideoWholeLife) lock_.startObservingVideo();

  // Touches no tool or button claimed end here (the locked-tool tap).
  setTouchMode(TouchMode::OneByOne);
  // A touch that reaches this layer is claimed by onTouchBegan and, being swallowed, goes no
  // further down to listeners behind it.
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

void TreatmentScene::showBanner() const { QKAD::showInmobi(); }

engine::Vec2 TreatmentScene::giftMenuPosition(const engine::Size& item) const {
  // A 100 wide item in a 960 high window puts the menu at (50, 576).
  return engine::Vec2(item.width * 0.5f, engine::Director::getInstance()->getWinSize().height * 0.6f);
}

float TreatmentScene::deskStripScaleX(float pictureWidth) const {
  // pictureWidth must not be zero; buildDeskStrip tests the width before it asks. A 320 wide
  // picture in a 640 wide window gets 2.
  return engine::Director::getInstance()->getWinSize().width / pictureWidth;
}

bool TreatmentScene::buildDeskStrip() {
  deskStrip_ = engine::Sprite::create(deskStripPicture());
  if (deskStrip_ == nullptr) {
    engine::logError("TreatmentScene: no desk strip picture");
    return true;  // the desk works without its strip
  }
  deskStrip_->setAnchorPoint(engine::Vec2(0.5f, 0));
  deskStrip_->setPosition(size_.width * 0.5f, 0);
  const float w = deskStrip_->getContentSize().width;
  if (w > 0) deskStrip_->setScaleX(deskStripScaleX(w));
  subLayers_[kDeskLayer]->addChild(deskStrip_, -1);
  return true;
}

// --- Tools ---

VQTouchableSprite* TreatmentScene::addTool(const ToolSetUp& setUp) {
  VQTouchableSprite* tool = VQTouchableSprite::spriteWithFileName(setUp.deskPicture);
  if (tool == nullptr) {
    engine::logError("TreatmentScene: no tool picture %s", setUp.deskPicture ? setUp.deskPicture : "(null)");
    return nullptr;
  }
  tool->setDelegate(this);
  // The tool cannot be dragged until something switches its touch on, normally when its step
  // becomes active.
  tool->setTouchEnabled(false);
  tool->setAnchorPoint(setUp.anchor);
  tool->setPosition(setUp.startPosition);
  tool->setScale(setUp.restScale);
  tool->setRotation(setUp.restRotation);
  if (setUp.tinted) tool->setColor(kGrey);
  if (setUp.holder != nullptr) tool->setOpacity(0);
  subLayers_[kDeskLayer]->addChild(tool, setUp.z);
  // The pictures a pick-up switches to are cached now, so that they are ready before the first
  // touch instead of being made in the frame that first shows them.
  for (const char* picture : {setUp.handPicture, setUp.holderEmptyPicture})
    if (picture != nullptr) engine::TextureCache::getInstance()->addImage(picture);
  tools_.pushBack(tool);
  // This is a copy: changing the caller's set-up afterwards has no effect on the tool. The desk
  // position is copied once more into deskPositions_, and that list is what glideHomeAction reads,
  // so a tool's home is moved there and not in the set-up.
  setUps_.push_back(setUp);
  stepPending_.push_back(true);
  deskPositions_.push_back(setUp.deskPosition);
  return tool;
}

TreatmentScene::ToolSetUp TreatmentScene::makeToolSetUp(const char* deskPicture, const char* handPicture,
                                                        const char* tipPicture, const engine::Vec2& anchor,
                                                        const engine::Vec2& deskPosition) {
  ToolSetUp setUp;
  setUp.deskPicture = deskPicture;
  setUp.handPicture = handPicture;
  setUp.tipPicture = tipPicture;
  setUp.anchor = anchor;
  // Start and rest are the same point here. A tool that enters later needs its startPosition
  // changed before addTool is called, while deskPosition remains the place it glides to.
  setUp.startPosition = deskPosition;
  setUp.deskPosition = deskPosition;
  return setUp;
}

TreatmentScene::ToolSetUp TreatmentScene::makeShowerSetUp(const char* deskPicture, const char* handPicture,
                                                          const char* tipPicture, const engine::Vec2& anchor,
                                                          const engine::Vec2& deskPosition) {
  ToolSetUp setUp = makeToolSetUp(deskPicture, handPicture, tipPicture, anchor, deskPosition);
  setUp.z = 1;
  setUp.shower = true;
  setUp.arrowPrompts = false;
  return setUp;
}

// Needs the body layer, so it belongs in initBody. With anchor and position at zero, the node's
// coordinates equal those of the layer.
bool TreatmentScene::makeBodyNode() {
  bodyNode_ = engine::Node::create();
  if (bodyNode_ == nullptr) return false;
  bodyNode_->setAnchorPoint(engine::Vec2(0, 0));
  bodyNode_->setPosition(0, 0);
  subLayers_[kBodyLayer]->addChild(bodyNode_, 0);
  peopleIndex_ = GameSharedService::getGameInstance()->getPeopleIndex();
  // A number out of range is logged but kept in peopleIndex_; only the choice of pictures falls
  // back. Client 7 therefore stays 7 in getClient() while pictureClient() gives 1.
  if (peopleIndex_ < 1 || peopleIndex_ > 4) {
    engine::logError("%s: client %d is not 1..4; client 1's pictures are shown", analyticsName(),
                     peopleIndex_);
  }
  return true;
}

int TreatmentScene::pictureClient() const {
  return peopleIndex_ >= 1 && peopleIndex_ <= 4 ? peopleIndex_ : 1;
}

void TreatmentScene::setAllToolsTouchEnableWithOut(bool on, VQTouchableSprite* except) {
  for (int step : toolsSwitchedTogether_) {
    VQTouchableSprite* tool = toolAt(step);
    if (tool != nullptr && tool != except) tool->setTouchEnabled(on);
  }
  setTouchEnabled(false);
}

// When the picture is missing, the null result can still go into a set-up's holder field: addTool
// hides a tool only if it has a holder, so the tool then shows itself.
engine::Sprite* TreatmentScene::addHolder(const char* picture, const engine::Vec2& position, int z,
                                          bool tinted) {
  engine::Sprite* holder = engine::Sprite::create(picture ? picture : "");
  if (holder == nullptr) {
    engine::logError("TreatmentScene: no holder picture %s", picture ? picture : "(null)");
    return nullptr;
  }
  holder->setPosition(position);
  if (tinted) holder->setColor(kGrey);
  subLayers_[kDeskLayer]->addChild(holder, z);
  return holder;
}

void TreatmentScene::setLockedTool(int step, const char* unlockKey, engine::Node* badgeOn, int badgeZ) {
  // The tool has to be on the desk already, so call this after its addTool.
  VQTouchableSprite* tool = toolAt(step);
  if (tool == nullptr || unlockKey == nullptr) {
    engine::logError("TreatmentScene: no locked tool at step %d", step);
    return;
  }
  lock_.lock(step, unlockKey, badgeOn != nullptr ? badgeOn : tool, badgeZ);
}

// Gives null for any step outside the desk, including the -1 that stepOf returns for a stranger,
// so the results of the two can be chained without a range test between them.
VQTouchableSprite* TreatmentScene::toolAt(int step) const {
  return step >= 0 && step < toolCount() ? tools_.at(static_cast<std::size_t>(step)) : nullptr;
}

int TreatmentScene::stepOf(const engine::Node* tool) const {
  if (tool == nullptr) return -1;
  for (std::size_t i = 0; i < tools_.size(); ++i) {
    if (tools_.at(i) == tool) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into a vector, so do not keep it across an addTool: growth may move the
// entries.
const TreatmentScene::ToolSetUp* TreatmentScene::setUpAt(int step) const {
  return step >= 0 && step < toolCount() ? &setUps_[static_cast<std::size_t>(step)] : nullptr;
}

// False means either completed or no such step; callers that must tell the two apart have to check
// the range themselves.
bool TreatmentScene::isStepPending(int step) const {
  return step >= 0 && step < static_cast<int>(stepPending_.size()) &&
         stepPending_[static_cast<std::size_t>(step)];
}

bool TreatmentScene::isLockedStepCurrent() const {
  const int locked = lock_.lockedStep();
  if (locked < 0) return false;
  // Step 0 has no step before it and counts as reached from the start. With the lock on step 3,
  // the result is true once step 2 is complete and for as long as step 3 is not.
  const bool before = locked == 0 || !isStepPending(locked - 1);
  return before && isStepPending(locked);
}

// --- Active tool ---

void TreatmentScene::playToolAnimation(engine::Sprite* sprite) {
  using namespace engine;
  if (sprite == nullptr) return;
  float high = 1.0f;
  float low = 0.7f;
  // The sprite may be a tool or the holder that draws it; both pulse between the scales of that
  // tool's set-up. A sprite that is neither keeps the defaults 1.0 and 0.7.
  for (std::size_t i = 0; i < setUps_.size(); ++i) {
    if (tools_.at(i) == sprite || setUps_[i].holder == sprite) {
      high = setUps_[i].pulseHigh;
      low = setUps_[i].pulseLow;
      break;
    }
  }
  // One round takes 0.7 s and repeats until the sprite's actions are stopped, as
  // didStartMovingSprite does for the tool and pickUpLook for its holder.
  sprite->runAction(RepeatForever::create(Sequence::create(
      ScaleTo::create(0.3f, high), DelayTime::create(0.1f), ScaleTo::create(0.3f, low), nullptr)));
  addBurst(sprite);
}

void TreatmentScene::addBurst(engine::Node* node) {
  using namespace engine;
  if (node == nullptr) return;
  if (ParticleSystem* burst = ParticleSystem::create("jilu_ok.plist")) {
    const Size sz = node->getContentSize();
    // The burst is a child of the node, so half the content size is the centre in the node's own
    // space, whatever its position or scale in the layer.
    burst->setPosition(sz.width * 0.5f, sz.height * 0.5f);
    burst->setAutoRemoveOnFinish(true);
    node->addChild(burst, 11);
  }
}

// --- Pick-up ---

void TreatmentScene::didStartMovingSprite(VQTouchableSprite* sprite) {
  // Sprites that are not tools are ignored. From here on the index is known to be valid, which is
  // why the lists are read without a range test.
  const int i = stepOf(sprite);
  if (i < 0) return;
  replaceIconPicture(sprite);
  sprite->stopAllActions();  // the pulse ends for good; only setToolStatus starts it again
  // Must follow the stop, or the running pulse would overwrite the scale in the next frame. The
  // look comes before the water, so that waterPoint is asked about the tool as it is held.
  sprite->setScale(1.0f);
  if (showsPromptAtPickUp(i)) showPrompt(sprite);
  pickUpLook(i, sprite);
  if (setUps_[static_cast<std::size_t>(i)].shower) water_.startShower(sprite, waterPoint(sprite));
  onPickedUp(i, sprite);
}

void TreatmentScene::pickUpLook(int step, VQTouchableSprite* tool) {
  const ToolSetUp& setUp = setUps_[static_cast<std::size_t>(step)];
  // A tool with a holder has been invisible until now, and the pulse may have run on the holder.
  // The tool is therefore made visible, and the holder is brought to rest at full size before it
  // shows its empty picture.
  if (setUp.holder != nullptr) {
    tool->setOpacity(255);
    setUp.holder->stopAllActions();
    setUp.holder->setScale(1.0f);
    if (setUp.holderEmptyPicture != nullptr) setToolPicture(setUp.holder, setUp.holderEmptyPicture);
  }
  if (setUp.handPicture != nullptr) setToolPicture(tool, setUp.handPicture);
}

// Undoes pickUpLook. The desk picture is set again only if a hand picture had replaced it, and a
// tool with a holder turns invisible again because the holder draws it from now on.
void TreatmentScene::restoreDeskLook(int step) {
  VQTouchableSprite* tool = toolAt(step);
  const ToolSetUp* setUp = setUpAt(step);
  if (tool == nullptr || setUp == nullptr) return;
  if (setUp->handPicture != nullptr) setToolPicture(tool, setUp->deskPicture);
  tool->setRotation(setUp->restRotation);
  tool->setScale(setUp->restScale);
  if (setUp->holder != nullptr) {
    tool->setOpacity(0);
    if (setUp->holderFullPicture != nullptr) setToolPicture(setUp->holder, setUp->holderFullPicture);
  }
}

void TreatmentScene::setToolPicture(engine::Sprite* sprite, const char* picture) {
  if (sprite == nullptr || picture == nullptr) return;
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picture);
  // The sprite keeps its present picture when the new one cannot be loaded.
  if (texture == nullptr) {
    engine::logError("TreatmentScene: no picture %s", picture);
    return;
  }
  sprite->setTexture(texture);
}

engine::Vec2 TreatmentScene::tipPicturePosition(int /*step*/, engine::Sprite* tip) const {
  const engine::Size sz = tip->getContentSize();
  const float adH = adStrip_ != nullptr ? adStrip_->getContentSize().height : 0.f;
  // Puts the tip in the upper right corner, directly under the ad strip. On a 640 x 960 scene with
  // a strip 80 high, a tip of 200 x 100 is centred at (540, 830).
  return engine::Vec2(size_.width - sz.width * 0.5f, size_.height - adH - sz.height * 0.5f);
}

const char* TreatmentScene::tipPictureFor(int step) const {
  const ToolSetUp* setUp = setUpAt(step);
  return setUp != nullptr ? setUp->tipPicture : nullptr;
}

void TreatmentScene::replaceIconPicture(engine::Sprite* tool) {
  using namespace engine;
  // The old tip goes first, even if the new tool has none, so two tips do not overlap.
  // dropIconPicture is used because removeIconPicture is virtual and an override might let the old
  // one linger.
  dropIconPicture();
  const int i = stepOf(tool);
  if (i < 0) return;
  const char* picture = tipPictureFor(i);
  if (picture == nullptr) return;
  iconPicture_ = Sprite::create(picture);
  if (iconPicture_ == nullptr) {
    logError("TreatmentScene: no tool tip picture %s", picture);
    return;
  }
  iconPicture_->setScale(0);
  iconPicture_->setOpacity(0);
  iconPicture_->setPosition(tipPicturePosition(i, iconPicture_));
  subLayers_[tipPictureLayer()]->addChild(iconPicture_, tipPictureZ());
  const float t = tipPictureSeconds();
  iconPicture_->runAction(Spawn::create(ScaleTo::create(t, 1.0f), FadeIn::create(t), nullptr));
}

void TreatmentScene::removeIconPicture() { dropIconPicture(); }

void TreatmentScene::dropIconPicture() {
  if (iconPicture_ == nullptr) return;
  iconPicture_->removeFromParentAndCleanup(true);
  // Removal may free the sprite, so the pointer is cleared at once; null is also the sign that no
  // tip is showing.
  iconPicture_ = nullptr;
}

// --- Prompts ---

// --- Points and boxes ---

bool TreatmentScene::boxHolds(const engine::Node* node, const engine::Vec2& world) {
  if (node == nullptr || node->getParent() == nullptr) return false;
  // getBoundingBox is given in the parent's space, so the world point is converted to the parent
  // and not to the node.
  return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

engine::Vec2 TreatmentScene::pointIn(const engine::Node* from, const engine::Vec2& local,
                                     const engine::Node* into) {
  // Goes through world space, which lets the two nodes sit in different layers. `from` must not be
  // null.
  const engine::Vec2 world = from->convertToWorldSpace(local);
  return into != nullptr ? into->convertToNodeSpace(world) : world;
}

engine::Vec2 TreatmentScene::worldOf(const engine::Node* node) {
  // A node's position is measured in its parent's space, so the node must have a parent;
  // hitPointWorld tests that before it calls.
  return pointIn(node->getParent(), node->getPosition(), nullptr);
}

void TreatmentScene::showPrompt(VQTouchableSprite* tool) {
  changePrompt();
  promptList_.clear();
  const int i = stepOf(tool);
  // A completed step shows no prompts, but those of the previous tool have been cleared by then.
  if (i < 0 || !isStepPending(i)) return;
  const ToolSetUp& setUp = setUps_[static_cast<std::size_t>(i)];
  if (setUp.arrowPrompts && setUp.targets != nullptr) {
    for (engine::Node* target : *setUp.targets) {
      if (targetWaits(i, target)) addPromptArrow(target, setUp.arrowRotation);
    }
  }
  addStepPrompts(i);
}

void TreatmentScene::addPromptArrow(engine::Node* target, float rotation) {
  if (target == nullptr || target->getParent() == nullptr) return;
  addPromptArrowAt(target->getParent(), target->getPosition(), rotation);
}

void TreatmentScene::addPromptArrowAt(const engine::Node* on, const engine::Vec2& local, float rotation) {
  using namespace engine;
  if (on == nullptr) return;
  Sprite* arrow = Sprite::create("ui_jt.png");
  if (arrow == nullptr) {
    logError("TreatmentScene: no prompt arrow picture");
    return;
  }
  // Anchored at its lower left corner, the arrow touches the given point with that corner, and
  // scaling and rotation turn about it, so the corner stays on the target at any angle.
  arrow->setAnchorPoint(Vec2(0, 0));
  arrow->setScale(0.8f);
  arrow->setRotation(rotation);
  // Targets usually hang under the body while arrows live in the desk layer, hence the change of
  // space.
  arrow->setPosition(pointIn(on, local, subLayers_[kDeskLayer]));
  arrow->setOpacity(0);
  subLayers_[kDeskLayer]->addChild(arrow, 0);
  arrow->runAction(
      RepeatForever::create(Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.1f),
                                             FadeOut::create(0.5f), DelayTime::create(0.1f), nullptr)));
  promptList_.pushBack(arrow);
}

void TreatmentScene::showPromptFinger(const engine::Vec2& from, const engine::Vec2& to) {
  using namespace engine;
  // Replaces only an earlier finger. Arrows stay, so addStepPrompts can add a finger to the arrows
  // showPrompt has just made.
  if (promptFinger_ != nullptr) {
    promptFinger_->removeFromParentAndCleanup(true);
    promptFinger_ = nullptr;
  }
  promptFinger_ = Sprite::create("ui_shouzhi.png");
  if (promptFinger_ == nullptr) {
    logError("TreatmentScene: no prompt finger picture");
    return;
  }
  promptFinger_->setRotation(0);
  promptFinger_->setPosition(from);
  subLayers_[kDeskLayer]->addChild(promptFinger_, 10);
  // One round lasts 1.45 s: tilt, glide to the goal, pause, then a quick jump back. RotateTo
  // returns the finger to 0 each time; without it the tilt of -15 degrees would add up round after
  // round.
  promptFinger_->runAction(RepeatForever::create(Sequence::create(
      RotateBy::create(0.2f, -15), DelayTime::create(0.1f), MoveTo::create(0.6f, to), DelayTime::create(0.3f),
      Spawn::create(RotateTo::create(0.05f, 0), MoveTo::create(0.05f, from), nullptr),
      DelayTime::create(0.2f), nullptr)));
}

void TreatmentScene::changePrompt() {
  // promptList_ holds its own references, so the arrows stay valid during the loop although their
  // parent lets go of them; the clear afterwards releases them.
  for (engine::Node* arrow : promptList_) arrow->removeFromParentAndCleanup(true);
  promptList_.clear();
  if (promptFinger_ != nullptr) {
    promptFinger_->removeFromParentAndCleanup(true);
    promptFinger_ = nullptr;
  }
}

// --- Moving and hitting ---

void TreatmentScene::didMoveSprite(VQTouchableSprite* sprite) {
  const int i = stepOf(sprite);
  if (i < 0) return;
  moveTool(i, sprite);
}

bool TreatmentScene::targetWaits(int /*step*/, engine::Node* target) const {
  // 255 is also the opacity of an untouched sprite, so a visible target waits without being
  // marked. A target that is partly faded does not count as waiting.
  return target != nullptr && target->getOpacity() == kWaiting;
}

engine::Vec2 TreatmentScene::hitPointWorld(int step) const {
  VQTouchableSprite* tool = toolAt(step);
  if (tool == nullptr || tool->getParent() == nullptr) return engine::Vec2();
  return worldOf(tool);
}

// The hit point is worked out once and tried against the family in list order, so where boxes
// overlap the earlier target wins. Marked targets are passed over, which lets the tool reach one
// lying beneath them.
engine::Node* TreatmentScene::findHitTarget(int step) const {
  const ToolSetUp* setUp = setUpAt(step);
  if (setUp == nullptr || setUp->targets == nullptr) return nullptr;
  const engine::Vec2 world = hitPointWorld(step);
  for (engine::Node* target : *setUp->targets) {
    if (targetWaits(step, target) && boxHolds(target, world)) return target;
  }
  return nullptr;
}

void TreatmentScene::markHit(int step, engine::Node* target) {
  // 254 looks the same as 255 to the eye but fails the test in targetWaits, so the target is not
  // hit again. The tip and prompts are removed here because releaseTool, which otherwise does it,
  // is not reached after a hit.
  target->setOpacity(kHit);
  target->stopAllActions();
  if (VQTouchableSprite* tool = toolAt(step)) tool->setTouchEnabled(false);  // ends the drag, no release
  removeIconPicture();
  changePrompt();
}

void TreatmentScene::moveTool(int step, VQTouchableSprite* /*tool*/) {
  // This runs for every movement of the drag. The pending test ends it early for a completed step,
  // and marking before the work starts keeps a further movement from choosing the same target.
  if (!isStepPending(step)) return;
  engine::Node* target = findHitTarget(step);
  if (target == nullptr) return;
  markHit(step, target);
  runWorkAnimation(step, target);
}

void TreatmentScene::runWorkAnimation(int step, engine::Node* target) {
  using namespace engine;
  VQTouchableSprite* tool = toolAt(step);
  if (tool == nullptr || tool->getParent() == nullptr || target->getParent() == nullptr) return;
  // The tool moves in its parent's space, so the target's position is converted to that before it
  // is used as a goal.
  const Vec2 there = pointIn(target->getParent(), target->getPosition(), tool->getParent());
  // The whole trip takes 0.5 s: 0.2 s to the target and 0.3 s home, after which
  // toolMoveToDeskCallback runs.
  tool->runAction(Sequence::create(MoveTo::create(0.2f, there), glideHomeAction(step, 0.3f), nullptr));
}

engine::FiniteTimeAction* TreatmentScene::glideHomeAction(int step, float seconds, bool withCallback) {
  using namespace engine;
  // The home point is read when the action is made, so a later change to deskPositions_ does not
  // redirect a glide already built. An unknown step yields the origin.
  const Vec2 home = step >= 0 && step < static_cast<int>(deskPositions_.size())
                        ? deskPositions_[static_cast<std::size_t>(step)]
                        : Vec2();
  if (!withCallback) return MoveTo::create(seconds, home);
  // The call-back comes after the move in the sequence, so desk-return logic sees the tool at its
  // resting point.
  return Sequence::create(MoveTo::create(seconds, home),
                          CallFuncN::create(this, &TreatmentScene::toolMoveToDeskCallback), nullptr);
}

void TreatmentScene::sendHome(int step, float seconds, bool withCallback) {
  VQTouchableSprite* tool = toolAt(step);
  if (tool == nullptr) return;
  tool->runAction(glideHomeAction(step, seconds, withCallback));
}

// --- Release ---

void TreatmentScene::didEndMovingSprite(VQTouchableSprite* sprite) {
  const int i = stepOf(sprite);
  if (i < 0) return;
  releaseTool(i, sprite);
}

void TreatmentScene::releaseTool(int step, VQTouchableSprite* tool) {
  // Prompts go unless the scene wants them kept, while the tip goes in either case. The shower is
  // stopped before the glide starts, so no water is poured on the way home.
  if (!keepsPromptAtRelease(step)) changePrompt();
  removeIconPicture();
  if (setUps_[static_cast<std::size_t>(step)].shower) {
    water_.stopShower(tool);
    onShowerReleased(step);
  }
  sendHome(step, 0.3f, true);
}

void TreatmentScene::toolMoveToDeskCallback(engine::Node* /*tool*/) { toolBusy_ = false; }

// --- Shower ---

void TreatmentScene::waterEffect() {
  // No shower in hand means nothing to add.
  VQTouchableSprite* shower = water_.heldShower();
  if (shower != nullptr) water_.addWater(shower, waterPoint(shower));
}

engine::Vec2 TreatmentScene::waterPoint(const VQTouchableSprite* shower) const {
  return shower->getAnchorPointInPoints();
}

// --- Locked tool, video, done button ---

void TreatmentScene::onEnter() {
  // init runs once but a scene can be entered again, so the banner is asked for on each entry.
  QZIAPScene::onEnter();
  showBanner();
}

void TreatmentScene::onExit() {
  // A kind that watches for its whole life keeps the observer here, and the destructor ends it.
  if (!layout().watchesVideoWholeLife) lock_.stopObservingVideo();
  QZIAPScene::onExit();
}

bool TreatmentScene::onTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) { return true; }

void TreatmentScene::onTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void TreatmentScene::onTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void TreatmentScene::doneMenuCallback(engine::Ref* /*sender*/) {
  // The arrow is hidden before the level ends, so it is gone even if the result scene cannot be
  // made and this scene stays.
  lock_.hideDoneArrow();
  onAllToolsHavedUsed();
}

// --- End of the level ---

void TreatmentScene::markLevelPassed(int client) {
  GameSharedService::getGameInstance()->setIsPassLevel(levelNumber(), true, client);
}

void TreatmentScene::okCongratulationsAlert() {
  if (notebookDialog_ != nullptr) notebookDialog_->showDialog(true);
}

void TreatmentScene::onToolBarClickSkipCoins() {
  engine::AudioEngine::getInstance()->playEffect("sub_button.wav");
}

void TreatmentScene::onToolBarClickNextCoins() {
  if (raiseBalloons()) return;
  // Without balloons nothing would ever leave the level.
  engine::logError("TreatmentScene: no balloons; the result scene opens at once");
  endLevelAtOnce();
}

bool TreatmentScene::raiseBalloons() {
  UI_CheerfulBalloon* balloons = UI_CheerfulBalloon::create();
  if (balloons == nullptr) return false;
  balloons->setCheerfulBalloonDelegate(this);
  const Layout& kind = layout();
  engine::Node* parent = kind.balloonsOnRunningScene
                             ? static_cast<engine::Node*>(engine::Director::getInstance()->getRunningScene())
                             : subLayers_[kBalloonLayer];
  // Null when the kind has no balloon layer or no scene is running. The false sends
  // onToolBarClickNextCoins straight to the result.
  if (parent == nullptr) return false;
  parent->addChild(balloons, kind.balloonZ);
  return true;
}

void TreatmentScene::CheerfulBalloonActionEnd() { endLevelAtOnce(); }

void TreatmentScene::onAllToolsHavedUsed() { endLevelAtOnce(); }

void TreatmentScene::endLevelAtOnce() {
  // Progress is written before the scene changes. A second call writes it again, but levelEnded_
  // stops a second change of scene.
  GameSharedService::getGameInstance()->setSceneId(levelNumber());
  markLevelPassed(peopleIndex_);
  replaceWithResultScene();
}

void TreatmentScene::replaceWithResultScene() {
  // A second end (done pressed twice, balloons after the done button) would hand the body over
  // twice; the first one wins.
  if (levelEnded_) return;
  engine::Scene* result = ZOL_DisplayScene::scene(bodyNode_, nullptr, nullptr);
  if (result == nullptr) {
    engine::logError("TreatmentScene: no result scene");
    return;
  }
  // Set only after the result scene exists, so a failed attempt leaves the way open for another
  // one.
  levelEnded_ = true;
  engine::Director::getInstance()->replaceScene(result);
}
