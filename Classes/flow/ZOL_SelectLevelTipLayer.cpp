/*
 * Builds the intro screen of one treatment level and leads on from it to the treatment or back to
 * the hall. scene() makes the layer, initWithLevel() fills it and its four sub-layers, and scene()
 * then hangs those sub-layers beside it as siblings, so their z values are compared with the
 * layer's own. The start button reaches goStart() through a short timer, while the back button
 * acts at once. Both replace the running scene only after the next one has been built, so a failed
 * build leaves the player here.
 */
#include "flow/ZOL_SelectLevelTipLayer.h"

#include <string>

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "app/bridge/QKAD.h"
#include "app/bridge/QKSpread.h"
#include "dialogs/QV_LevelTipDialog.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "flow/LevelSwitch.h"
#include "flow/ZOL_HallScene.h"
#include "state/GameSharedService.h"

namespace {

constexpr float kInterstitialDelay = 0.6f;
constexpr float kStartDelay = 0.6f;
const char* const kClickSound = "sub_button.wav";

bool isLevel(int level) { return LevelSwitch::isLevel(level); }

// Returns null when the name is null or the picture cannot be loaded, so callers put the call in
// an if and merely leave that picture out. On success the sprite already hangs under the parent,
// and only its position is left to set.
engine::Sprite* addSprite(engine::Node* parent, const char* picture, int z) {
  if (picture == nullptr) {
    engine::logError("ZOL_SelectLevelTipLayer: a picture of the level is missing from the level switch");
    return nullptr;
  }
  engine::Sprite* sprite = engine::Sprite::create(picture);
  if (sprite == nullptr) {
    engine::logError("ZOL_SelectLevelTipLayer: no picture %s", picture);
    return nullptr;
  }
  parent->addChild(sprite, z);
  return sprite;
}

// The item alone in a menu at the parent's origin.
engine::MenuItemImage* addButton(engine::Node* parent, const char* normal, const char* pressed,
                                 engine::Ref* target, engine::SEL_MenuHandler handler) {
  using namespace engine;
  MenuItemImage* item = MenuItemImage::create(normal, pressed, target, handler);
  Menu* menu = item != nullptr ? Menu::createWithItem(item) : nullptr;
  if (menu == nullptr) {
    logError("ZOL_SelectLevelTipLayer: no button %s", normal);
    return nullptr;
  }
  // With the menu at the origin, a position given to the item later is also its position in the
  // parent's space.
  menu->setAnchorPoint(Vec2(0, 0));
  menu->setPosition(0, 0);
  item->setAnchorPoint(Vec2(0.5f, 0.5f));
  parent->addChild(menu);
  return item;
}

}  // namespace

const char* ZOL_SelectLevelTipLayer::pictureFor(int level) { return LevelSwitch::levelFor(level).picture; }

const char* ZOL_SelectLevelTipLayer::captionFor(int level) { return LevelSwitch::levelFor(level).caption; }

// The lambda hands the level to initWithLevel(); when that returns false, scene() gets null and
// gives up.
ZOL_SelectLevelTipLayer* ZOL_SelectLevelTipLayer::create(int level) {
  return engine::createAutoreleased<ZOL_SelectLevelTipLayer>(
      [level](ZOL_SelectLevelTipLayer* l) { return l->initWithLevel(level); });
}

engine::Scene* ZOL_SelectLevelTipLayer::scene(int level) {
  engine::Scene* scene = engine::Scene::create();
  ZOL_SelectLevelTipLayer* layer = create(level);
  if (scene == nullptr || layer == nullptr) {
    engine::logError("ZOL_SelectLevelTipLayer: no intro for level %d", level);
    return nullptr;
  }
  if (QZBgLayer* bg = QZBgLayer::layerWithFile("ui_tsjm_bg.jpg")) scene->addChild(bg, 0);
  scene->addChild(layer, 1);
  // The sub-layers can be used without a null check because initWithLevel() fails if one is
  // missing. At z 2 they lie over the bar and caption, which belong to the layer at z 1, and the
  // dialog layer at 5 lies over everything.
  scene->addChild(layer->backLayer_, 2);
  scene->addChild(layer->startLayer_, 2);
  scene->addChild(layer->pictureLayer_, 2);
  scene->addChild(layer->dialogLayer_, 5);
  layer->unplaced_.clear();  // from here the scene holds them
  return scene;
}

bool ZOL_SelectLevelTipLayer::initWithLevel(int level) {
  using namespace engine;
  if (!QZIAPScene::init()) return false;
  // The tables have six rows; refuse before asking anything of the Java side.
  if (!isLevel(level)) {
    logError("ZOL_SelectLevelTipLayer: level %d is not a treatment level", level);
    return false;
  }
  QKAD::showAD(false);
  level_ = level;
  // A one-shot timer, so the interstitial is requested 0.6 s into the intro and not during set-up.
  scheduleOnce(&ZOL_SelectLevelTipLayer::loadCB, kInterstitialDelay);

  // The loop goes over the addresses of the members, so each new layer lands in its own member and
  // in unplaced_, which keeps it alive until scene() has added it.
  for (Layer** slot : {&backLayer_, &startLayer_, &pictureLayer_, &dialogLayer_}) {
    *slot = Layer::create();
    if (*slot == nullptr) {
      logError("ZOL_SelectLevelTipLayer: a layer could not be made");
      return false;  // unplaced_ lets go of what was made so far
    }
    unplaced_.pushBack(*slot);
  }
  peopleIndex_ = GameSharedService::getGameInstance()->getPeopleIndex();
  const float w = kSizeDevice.width;
  const float h = kSizeDevice.height;

  // The treatment picture has z 2 and the client z 1 in the same sub-layer, so the picture stays
  // in front although it is added first.
  if (Sprite* picture = addSprite(pictureLayer_, pictureFor(level), 2))
    picture->setPosition(0.58f * w, 0.56f * h);
  if (Sprite* bar = addSprite(this, "ui_tsjm_top.png", 1)) {
    bar->setAnchorPoint(Vec2(0.5f, 1));
    bar->setPosition(0.5f * w, h);
    const float barWidth = bar->getContentSize().width;
    // The bar is stretched to the real window width, not the design width: a 480 wide picture in a
    // 640 wide window gets 640 / 480 = 1.33. The check avoids dividing by zero for an empty
    // picture.
    if (barWidth > 0) bar->setScaleX(Director::getInstance()->getWinSize().width / barWidth);
  }
  // Client 2 gives "ui_smt_2.png". The temporary string behind c_str() lives until addSprite() has
  // returned.
  if (Sprite* client =
          addSprite(pictureLayer_, ("ui_smt_" + std::to_string(peopleIndex_) + ".png").c_str(), 1)) {
    client->setAnchorPoint(Vec2(0, 0));
    client->setPosition(0, 0);
  }

  startButton_ = addButton(startLayer_, "ui_tsjm_button_3.png", "ui_tsjm_button_4.png", this,
                           menuSelector(&ZOL_SelectLevelTipLayer::clickStart));
  // Stays 0 when the start button is missing; the caption is then centred on the top edge.
  float startHeight = 0;
  if (startButton_ != nullptr) {
    const Size s = startButton_->getContentSize();
    // Half the button's size in from the top-right corner, so its edges meet the screen's edges.
    startButton_->setPosition(w - s.width / 2, h - s.height / 2);
    startHeight = s.height;
  }
  backButton_ = addButton(backLayer_, "ui_tsjm_button_1.png", "ui_tsjm_button_2.png", this,
                          menuSelector(&ZOL_SelectLevelTipLayer::goBack));
  if (backButton_ != nullptr) {
    const Size s = backButton_->getContentSize();
    backButton_->setPosition(s.width / 2, h - s.height / 2);
  }
  if (Sprite* caption = addSprite(this, captionFor(level), 2)) {
    caption->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The same height as the start button's centre, which lines the caption up with the button.
    caption->setPosition(0.5f * w, h - startHeight / 2);
  }
  return true;
}

void ZOL_SelectLevelTipLayer::onEnter() { QZIAPScene::onEnter(); }

void ZOL_SelectLevelTipLayer::loadCB(float /*dt*/) { QKSpread::loadChartBoost(false); }

// The dialog reports back to this layer as its delegate. The delegate is set before the dialog is
// added, so it is in place once the dialog is on screen.
void ZOL_SelectLevelTipLayer::showAlert() {
  QV_LevelTipDialog* dialog = QV_LevelTipDialog::create();
  if (dialog == nullptr || dialogLayer_ == nullptr) {
    engine::logError("ZOL_SelectLevelTipLayer: the level tip could not be shown");
    return;
  }
  dialog->setLevelTipDelegate(this);
  dialogLayer_->addChild(dialog, 150);
}

void ZOL_SelectLevelTipLayer::clickStart(engine::Ref* item) {
  // Disabled for the 0.6 s wait, so a second tap cannot start the level again; goStart() enables
  // it once more if the treatment cannot be opened.
  if (auto* pressed = dynamic_cast<engine::MenuItem*>(item)) pressed->setEnabled(false);
  scheduleOnce(&ZOL_SelectLevelTipLayer::goStart, kStartDelay);
  engine::AudioEngine::getInstance()->playEffect(kClickSound, false, 1.f, 0.f, 1.f);
}

void ZOL_SelectLevelTipLayer::goStart(float /*dt*/) {
  // level_ is 0 until initWithLevel() has accepted a level, so a call without a set-up ends here.
  if (!isLevel(level_)) return;
  engine::Scene* next = LevelSwitch::entryFor(level_);  // the leg's close-up for level 1
  if (next == nullptr) {
    engine::logError("ZOL_SelectLevelTipLayer: the treatment of level %d could not be opened", level_);
    if (startButton_ != nullptr) startButton_->setEnabled(true);  // let the player try again
    return;
  }
  engine::Director::getInstance()->replaceScene(next);
}

void ZOL_SelectLevelTipLayer::goBack(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect(kClickSound);
  engine::Scene* hall = ZOL_HallScene::scene();
  if (hall == nullptr) {
    engine::logError("ZOL_SelectLevelTipLayer: the hall could not be opened");
    return;
  }
  engine::Director::getInstance()->replaceScene(hall);
}
