/*
 * Shows the four clients and hands the chosen one's number to the hall. scene() creates the layer,
 * init() makes the two sub-layers, and initMenu() fills them with the header buttons and the
 * client grid. A client's number travels in its item's tag: the handler turns the tag back into
 * personIndex_, and openHall() stores that in GameSharedService before it builds the hall. Until a
 * choice is made, personIndex_ holds the newest client reached, which decides who gets a cover.
 */
#include "flow/ZOL_SelectPersonScene.h"

#include <cstdio>

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_HallScene.h"
#include "flow/ZOL_StartScene.h"
#include "state/GameSharedService.h"

namespace {

const char* const kClickEffect = "sub_button.wav";
constexpr float kBlink = 0.3f;

void playClick() { engine::AudioEngine::getInstance()->playEffect(kClickEffect, false, 1.f, 0.f, 1.f); }

}  // namespace

ZOL_SelectPersonScene::ZOL_SelectPersonScene() : size_(kSizeDevice) {}

// Gives back the reference that playKuangAnimation() took; without it the frame would outlive the
// scene.
ZOL_SelectPersonScene::~ZOL_SelectPersonScene() {
  if (kuang_ != nullptr) kuang_->release();
}

ZOL_SelectPersonScene* ZOL_SelectPersonScene::create() {
  return engine::createAutoreleased<ZOL_SelectPersonScene>();
}

engine::Scene* ZOL_SelectPersonScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  ZOL_SelectPersonScene* layer = create();
  if (scene == nullptr || layer == nullptr) {
    engine::logError("ZOL_SelectPersonScene: the client choice could not be built");
    return nullptr;
  }
  if (QZBgLayer* background = QZBgLayer::layerWithFile("ui_xzbj.jpg")) scene->addChild(background, 0);
  // The background has the same z, so it has to be added first to stay behind this layer.
  scene->addChild(layer, 0);
  scene->addChild(layer->headerLayer_, 10);
  scene->addChild(layer->personLayer_, 10);
  layer->unplaced_.clear();  // from here the scene holds them
  return scene;
}

bool ZOL_SelectPersonScene::init() {
  using namespace engine;
  if (!QZIAPScene::init()) return false;
  QKAD::logFlurryEvent("ZOL_SelectPersonScene");

  for (Layer** slot : {&headerLayer_, &personLayer_}) {
    *slot = Layer::create();
    if (*slot == nullptr) {
      logError("ZOL_SelectPersonScene: a layer could not be made");
      return false;  // unplaced_ lets go of what was made so far
    }
    unplaced_.pushBack(*slot);
  }

  if (Sprite* heading = Sprite::create("ui_xzbt.png")) {
    // Half the heading's height below the top, so its upper edge meets the screen's.
    heading->setPosition(size_.width / 2, size_.height - heading->getContentSize().height / 2);
    headerLayer_->addChild(heading);
  } else {
    logError("ZOL_SelectPersonScene: no heading");
  }

  initMenu();
  return true;
}

void ZOL_SelectPersonScene::initMenu() {
  using namespace engine;
  leftItem_ = MenuItemImage::create("ui_anz_1.png", "ui_anz_2.png", this,
                                    menuSelector(&ZOL_SelectPersonScene::leftMenuCallBack));
  if (Menu* menu = leftItem_ != nullptr ? Menu::createWithItem(leftItem_) : nullptr) {
    const Size item = leftItem_->getContentSize();
    // Here the menu is moved and the item stays at the menu's origin. For a 100 by 80 item that
    // origin lies 60 from the left edge and 56 below the top.
    menu->setPosition(0.6f * item.width, size_.height - 0.7f * item.height);
    headerLayer_->addChild(menu);
  } else {
    logError("ZOL_SelectPersonScene: no back button");
    // An item without a menu is held by nobody and soon dies, so the pointer must not be kept.
    leftItem_ = nullptr;
  }

  rightItem_ = MenuItemImage::create("ui_any_1.png", "ui_any_2.png", this,
                                     menuSelector(&ZOL_SelectPersonScene::rightMenuCallBack));
  if (Menu* menu = rightItem_ != nullptr ? Menu::createWithItem(rightItem_) : nullptr) {
    const Size item = rightItem_->getContentSize();
    menu->setPosition(size_.width - 0.5f * item.width, size_.height - 0.7f * item.height);
    headerLayer_->addChild(menu);
    // The button is built and placed but hidden, so its handler gets no taps.
    rightItem_->setVisible(false);
  } else {
    logError("ZOL_SelectPersonScene: no right button");
    rightItem_ = nullptr;
  }

  // Must be read before the loop, which compares each client's number with it.
  personIndex_ = GameSharedService::getGameInstance()->getCurrentPersonIndex(kClientCount);

  char file[32];
  for (int k = 1; k <= kClientCount; ++k) {
    // Clients use the even picture numbers and their covers the odd ones before them: client 3 has
    // ui_rwxz_6.png and the cover ui_rwxz_5.png.
    std::snprintf(file, sizeof file, "ui_rwxz_%d.png", 2 * k);
    MenuItemImage* item = MenuItemImage::create(
        file, file, this, menuSelector(&ZOL_SelectPersonScene::selectPersonMenuCallBack));
    Menu* menu = item != nullptr ? Menu::createWithItem(item) : nullptr;
    if (menu == nullptr) {
      logError("ZOL_SelectPersonScene: no item for client %d", k);
      // The label and cover are placed from the item, so they are left out with it; the other
      // clients still appear.
      continue;
    }
    item->setTag(kClientTagBase + k);
    const Size itemSize = item->getContentSize();
    // The signs choose the quarter of the grid: odd clients go left and even ones right, 1 and 2
    // above, 3 and 4 below. With a 640 by 960 size and 200 by 300 items, client 1 sits at 320 -
    // 100 = 220 and 460.8 + 165 = 625.8. The columns touch, while the rows keep a gap of a tenth
    // of the item's height.
    const float sx = (k % 2 == 1) ? 1.f : -1.f;
    const float sy = (k <= 2) ? -1.f : 1.f;
    item->setPosition(0.5f * size_.width - 0.5f * itemSize.width * sx,
                      0.48f * size_.height - 0.55f * itemSize.height * sy);
    menu->setPosition(0, 0);
    personLayer_->addChild(menu, 1);

    std::snprintf(file, sizeof file, "ui_stage_%d.png", k);
    if (Sprite* stage = Sprite::create(file)) {
      // Slightly more than half the item's height below its centre, so the label straddles the
      // lower edge; with z 0 it lies behind the item's menu.
      stage->setPosition(item->getPositionX(), item->getPositionY() - 0.53f * itemSize.height);
      personLayer_->addChild(stage, 0);
    } else {
      logError("ZOL_SelectPersonScene: no stage label for client %d", k);
    }

    // With client 2 as the newest reached, clients 3 and 4 go on to get a cover.
    if (k <= personIndex_) continue;  // reached: no cover
    std::snprintf(file, sizeof file, "ui_rwxz_%d.png", 2 * k - 1);
    if (Sprite* cover = Sprite::create(file)) {
      // A child's position counts from the item's lower-left corner, so half the size centres the
      // cover.
      cover->setPosition(itemSize.width / 2, itemSize.height / 2);
      item->addChild(cover, 1, kCoverTag);
    } else {
      logError("ZOL_SelectPersonScene: no cover for client %d", k);
    }
  }
}

void ZOL_SelectPersonScene::selectPersonMenuCallBack(engine::Ref* sender) {
  playClick();
  // The cast gives null for a null sender as well as for another type, so one check covers both.
  auto* item = dynamic_cast<engine::MenuItemImage*>(sender);
  if (item == nullptr) {
    engine::logError("ZOL_SelectPersonScene: a client was chosen without its item");
    return;
  }
  lastPerson_ = item;
  // Undoes the tag set in initMenu(): 4011 - 4009 is client 2.
  personIndex_ = item->getTag() - kClientTagBase;
  openHall();
}

void ZOL_SelectPersonScene::leftMenuCallBack(engine::Ref* /*sender*/) {
  playClick();
  engine::Scene* title = ZOL_StartScene::scene();
  if (title == nullptr) {
    engine::logError("ZOL_SelectPersonScene: no title to go back to");
    return;
  }
  engine::Director::getInstance()->replaceScene(title);
}

void ZOL_SelectPersonScene::rightMenuCallBack(engine::Ref* /*sender*/) {
  playClick();
  // With no client chosen yet, personIndex_ still holds the newest one reached, and that client's
  // hall opens.
  if (lastPerson_ != nullptr) personIndex_ = lastPerson_->getTag() - kClientTagBase;
  openHall();
}

void ZOL_SelectPersonScene::openHall() {
  // Stored before the hall is built, so the hall and the level intro after it can read the new
  // client. The choice stays stored even if the hall cannot be opened.
  GameSharedService::getGameInstance()->setPeopleIndex(personIndex_);
  engine::Scene* hall = ZOL_HallScene::scene();
  if (hall == nullptr) {
    engine::logError("ZOL_SelectPersonScene: no hall to open");
    return;
  }
  engine::Director::getInstance()->replaceScene(hall);
}

// Moves the highlight to the node. The old frame is taken away first, so there is at most one; a
// null node just removes it.
void ZOL_SelectPersonScene::playKuangAnimation(engine::Node* node) {
  using namespace engine;
  // Held with a reference, so a frame whose node went away is never touched after its death.
  if (kuang_ != nullptr) {
    // The layer's own reference is released last, which keeps the sprite alive while its parent
    // lets go of it.
    kuang_->removeFromParentAndCleanup(true);
    kuang_->release();
    kuang_ = nullptr;
  }
  if (node == nullptr) return;
  kuang_ = Sprite::create("ui_rwxz_fg.png");
  if (kuang_ == nullptr) {
    logError("ZOL_SelectPersonScene: no highlight frame");
    return;
  }
  kuang_->retain();
  const Size size = node->getContentSize();
  kuang_->setPosition(size.width / 2, size.height / 2);
  node->addChild(kuang_, 1);
  // One round takes 4 x 0.3 = 1.2 s and repeats for as long as the frame stays on its node.
  kuang_->runAction(
      RepeatForever::create(Sequence::create(FadeIn::create(kBlink), DelayTime::create(kBlink),
                                             FadeOut::create(kBlink), DelayTime::create(kBlink), nullptr)));
}
