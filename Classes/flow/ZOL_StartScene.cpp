/*
 * Builds the title screen and handles its start, mini-games and music buttons. scene() creates the
 * layer, init() makes four sub-layers, buildElements() fills them, and scene() then places them
 * around the layer. Start replaces the title with the client choice, whereas the mini-game
 * catalogue is pushed on top so that the title waits underneath. The music setting lives in
 * GameSharedService: it picks the button's pictures when the screen is built, and toMusic() flips
 * it together with the sound and the pictures.
 */
#include "flow/ZOL_StartScene.h"

#include "app/GameSizes.h"
#include "app/base/QZBgLayer.h"
#include "app/bridge/QKAD.h"
#include "app/services/QZAddShortcutSprite.h"
#include "app/services/QZMoreAppsSprite.h"
#include "app/services/QZZyphrSprite.h"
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
#include "flow/ZOL_SelectPersonScene.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "state/GameSharedService.h"

namespace {

const char* const kClickSound = "sub_button.mp3";
const char* const kMusic = "game.mp3";
const char* const kMusicOn[] = {"ui_music_1.png", "ui_music_2.png"};
const char* const kMusicOff[] = {"ui_music_3.png", "ui_music_4.png"};
constexpr int kCatalogueFromTitle = 4;
constexpr float kLogoTop = 0.97f;
constexpr float kLogoAppear = 1.0f;
constexpr float kLogoStartScale = 0.01f;
constexpr float kStartFromX = 1.2f;  // of the width: outside the screen on the right
constexpr float kStartFromY = 360;
constexpr float kStartToX = 0.65f;
constexpr float kStartToY = 410;
constexpr float kStartDelay = 0.3f;
constexpr float kStartSlide = 0.5f;
constexpr float kMusicInset = 0.7f;  // of the item's size, from the top-right corner
constexpr float kShortcutLeftOfPortal = 140;

void playClick() { engine::AudioEngine::getInstance()->playEffect(kClickSound, false, 1.f, 0.f, 1.f); }

// The item alone in a new menu at the origin of the parent.
engine::Menu* addInOwnMenu(engine::Node* parent, engine::MenuItemImage* item, int z) {
  // Null for a missing item as well as for a failed menu, so callers can pass on the result of
  // create() unchecked and test only the return value.
  engine::Menu* menu = item != nullptr ? engine::Menu::createWithItem(item) : nullptr;
  if (menu == nullptr) return nullptr;
  menu->setPosition(0, 0);
  parent->addChild(menu, z);
  return menu;
}

}  // namespace

ZOL_StartScene* ZOL_StartScene::create() { return engine::createAutoreleased<ZOL_StartScene>(); }

engine::Scene* ZOL_StartScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  ZOL_StartScene* layer = create();
  if (scene == nullptr || layer == nullptr) {
    engine::logError("ZOL_StartScene: the title could not be built");
    return nullptr;
  }
  // A missing background is tolerated: the member stays null and the title appears without it.
  layer->backgroundLayer_ = QZBgLayer::layerWithFile("ui_bg_kj.jpg");
  if (layer->backgroundLayer_ != nullptr) scene->addChild(layer->backgroundLayer_, 0);
  scene->addChild(layer, 1);
  // The sub-layers are siblings of this layer, so these z values order them against it: the title
  // buttons share its level, the music button lies above, and the logo and start button are in
  // front.
  scene->addChild(layer->musicLayer_, 2);
  scene->addChild(layer->titleButtonLayer_, 1);
  scene->addChild(layer->logoLayer_, 3);
  scene->addChild(layer->startLayer_, 3);
  layer->unplaced_.clear();  // from here the scene holds them
  return scene;
}

bool ZOL_StartScene::init() {
  if (!QZIAPScene::init()) return false;
  QKAD::showAD(false);
  // A list of member addresses lets one loop fill all four pointers. A failure on the way ends the
  // set-up before buildElements(), which uses the sub-layers without checking them.
  for (engine::Layer** slot : {&logoLayer_, &startLayer_, &musicLayer_, &titleButtonLayer_}) {
    *slot = engine::Layer::create();
    if (*slot == nullptr) {
      engine::logError("ZOL_StartScene: a layer could not be made");
      return false;  // unplaced_ lets go of what was made so far
    }
    unplaced_.pushBack(*slot);
  }
  buildElements();
  return true;
}

void ZOL_StartScene::buildElements() {
  using namespace engine;
  const float w = kSizeDevice.width;
  const float h = kSizeDevice.height;

  // The button is already in the sub-layer when it comes back; only its place, centred at the top
  // edge, is set here.
  if (MenuItemImage* battery = addBatteryButton(titleButtonLayer_)) {
    battery->setPosition(w / 2, h - battery->getContentSize().height / 2);
  }

  logo_ = Sprite::create("ui_yw.png");
  if (logo_ != nullptr) {
    // Anchored at its top centre, the logo grows downwards from a fixed line at 0.97 of the
    // height, not outwards from its middle.
    logo_->setAnchorPoint(Vec2(0.5f, 1.0f));
    logo_->setPosition(0.5f * w, kLogoTop * h);
    // Starting at a hundredth of its size and fully transparent, the logo does not flash up at
    // full size before the first step of its actions.
    logo_->setScale(kLogoStartScale);
    logo_->setOpacity(0);
    // Spawn runs both actions together, so fading in and growing end at the same moment, after 1
    // s.
    logo_->runAction(Spawn::create(FadeIn::create(kLogoAppear), ScaleTo::create(kLogoAppear, 1.0f), nullptr));
    logoLayer_->addChild(logo_);
  } else {
    logError("ZOL_StartScene: no title logo");
  }

  // Kept for the portal sprite further down, which is centred on the mini-games button's height;
  // it stays 0 if that button is missing.
  float miniHeight = 0;
  MenuItemImage* mini = MenuItemImage::create("common/pt_play4.png", "common/pt_play5.png", this,
                                              menuSelector(&ZOL_StartScene::toMini));
  if (mini != nullptr) {
    const Size size = mini->getContentSize();
    miniHeight = size.height;
    // Half its own size from the lower-left corner, so the button fills that corner.
    mini->setPosition(size.width / 2, size.height / 2);
  }
  if (addInOwnMenu(titleButtonLayer_, mini, 3) == nullptr) logError("ZOL_StartScene: no mini-games button");

  startItem_ =
      MenuItemImage::create("ui_start_1.png", "ui_start_2.png", this, menuSelector(&ZOL_StartScene::toStart));
  if (startItem_ != nullptr) {
    // On a 640 wide screen the button waits at x 768, outside the right edge, and slides to 416
    // while rising from 360 to 410.
    startItem_->setPosition(kStartFromX * w, kStartFromY);
    // The wait and the slide add up to 0.3 + 0.5 = 0.8 s, so the button is in place before the
    // logo has finished at 1 s.
    startItem_->runAction(Sequence::create(DelayTime::create(kStartDelay),
                                           MoveTo::create(kStartSlide, Vec2(kStartToX * w, kStartToY)),
                                           nullptr));
  }
  if (addInOwnMenu(startLayer_, startItem_, 2) == nullptr) {
    logError("ZOL_StartScene: no start button");
    // Without a menu nobody holds the item, so the pointer would soon point at a dead object.
    startItem_ = nullptr;
  }

  // Points at a pair of names: the first is the normal picture, the second the pressed one.
  const char* const* music = GameSharedService::getGameInstance()->getIsPlayMusic() ? kMusicOn : kMusicOff;
  musicItem_ = MenuItemImage::create(music[0], music[1], this, menuSelector(&ZOL_StartScene::toMusic));
  if (musicItem_ != nullptr) {
    const Size size = musicItem_->getContentSize();
    // The factor 0.7 counts to the item's centre. A 100 wide button is centred 70 from the right
    // edge, which leaves a margin of 20.
    musicItem_->setPosition(w - kMusicInset * size.width, h - kMusicInset * size.height);
  }
  if (addInOwnMenu(musicLayer_, musicItem_, 3) == nullptr) {
    logError("ZOL_StartScene: no music button");
    // toMusic() tests this pointer before it changes the pictures, so it must be null when the
    // button is not there.
    musicItem_ = nullptr;
  }

  if (QZMoreAppsSprite* more = QZMoreAppsSprite::create()) {
    const Size size = more->getContentSize();
    // The same top-left corner formula as for the privacy button at the end; this sprite stays
    // hidden.
    more->setPosition(size.width / 2, h - size.height / 2);
    more->setVisible(false);
    addChild(more, 0);
  }

  if (QZZyphrSprite* portal = QZZyphrSprite::create()) {
    // Flush with the right edge and level with the middle of the mini-games button.
    portal->setPosition(w - portal->getContentSize().width / 2, miniHeight / 2);
    addChild(portal, 0);
    // Made only when the portal exists, because its place is measured from it: 140 units to the
    // left at the same height.
    if (QZAddShortcutSprite* shortcut = QZAddShortcutSprite::create()) {
      shortcut->setPosition(portal->getPositionX() - kShortcutLeftOfPortal, portal->getPositionY());
      addChild(shortcut, 0);
    }
  }

  // Added to this layer itself and not to a sub-layer, so it shares the layer's z 1 in the scene.
  if (MenuItemImage* privacy = addPrivacyPolicyButton(this)) {
    const Size size = privacy->getContentSize();
    privacy->setPosition(size.width / 2, h - size.height / 2);
  }
}

// The title is given up only once the client choice has been built; after a failure it stays and
// the button can be pressed again.
void ZOL_StartScene::toStart(engine::Ref* /*sender*/) {
  playClick();
  engine::Scene* choice = ZOL_SelectPersonScene::scene();
  if (choice == nullptr) {
    engine::logError("ZOL_StartScene: the client choice could not be built");
    return;
  }
  engine::Director::getInstance()->replaceScene(choice);
}

void ZOL_StartScene::toMini(engine::Ref* /*sender*/) {
  playClick();
  engine::Scene* catalogue = MiniGameMainPage::scene(kCatalogueFromTitle, true);
  if (catalogue == nullptr) {
    engine::logError("ZOL_StartScene: the mini-game catalogue could not be built");
    return;
  }
  // Pushed, not replaced: this scene stays on the director's stack with its state, and popping the
  // catalogue returns to it.
  engine::Director::getInstance()->pushScene(catalogue);
  // Both events are logged only after the push, so a catalogue that could not be built is not
  // counted as a visit.
  QKAD::logFlurryEvent("MiniGamesFromStart");
  QKAD::logFlurryTimedEvent("MiniGames");
}

void ZOL_StartScene::toMusic(engine::Ref* /*sender*/) {
  playClick();
  GameSharedService* shared = GameSharedService::getGameInstance();
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  // The old setting is read once, and everything below depends on it. If it was on, the track
  // stops, the off pictures appear and false is stored.
  const bool on = shared->getIsPlayMusic();
  if (on) {
    audio->stopBackgroundMusic(false);  // keep the loaded track
  } else {
    // The second argument makes the track loop until it is stopped.
    audio->playBackgroundMusic(kMusic, true);
  }
  // The pictures show the new state, so the choice is the reverse of the one in buildElements().
  const char* const* pictures = on ? kMusicOff : kMusicOn;
  if (musicItem_ != nullptr) {
    musicItem_->setNormalImageFile(pictures[0]);
    musicItem_->setSelectedImageFile(pictures[1]);
  }
  // Stored even when there is no button to repaint, so the setting keeps matching what is heard
  // and the next title screen starts with the right pictures.
  shared->setIsPlayMusic(!on);
}
