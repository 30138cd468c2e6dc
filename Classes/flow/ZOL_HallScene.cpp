/*
 * Drives a car over a map from sign to sign and opens the intro of each level it reaches. The
 * stored car state steers it: 0 is not started, 1 to 6 is at that sign, 14 to 17 is at gift stop 1
 * to 4. carStatusCallBack() weighs it against the highest passed level and picks a drive, a talk
 * or a parked car. The callbacks that end a drive store the new state first, so a rebuilt hall
 * carries on from there. newestClient_ is the client being played, shownClient_ the one on screen;
 * drives start only while they are equal.
 */
#include "flow/ZOL_HallScene.h"

#include <cstdio>
#include <string>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZUtilities.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "flow/ZOL_MiniGameTipLayer.h"
#include "flow/ZOL_SelectLevelTipLayer.h"
#include "flow/ZOL_SelectPersonScene.h"
#include "state/GameSharedService.h"

using engine::Vec2;

namespace {

constexpr float kBlinkFrameSeconds = 0.2f;
// At stop 3 the state is 13 + 3 = 16. The code tells stops from signs by comparing with this base,
// so sign numbers must stay below it.
constexpr int kCarAtStopBase = 13;  // car state 13 + k: at stop k

// The text is cut at 63 characters, and the pattern must hold exactly one int conversion.
std::string format(const char* pattern, int a) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a);
  return text;
}

// Each sign has three pictures in a row: level n uses 3n - 2, 3n - 1 and 3n, so level 4 has
// numbers 10, 11 and 12.
std::string signFile(int number) { return format("map_gk_%d.png", number); }

GameSharedService* shared() { return GameSharedService::getGameInstance(); }

Vec2 scaled(float x, float y) { return Vec2(x * sizeScale, y * sizeScale); }

// Changes the texture of an existing sprite. When the file is missing the old texture stays, so
// the sprite keeps showing something.
void showPicture(engine::Sprite* sprite, const std::string& file) {
  if (sprite == nullptr) return;
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
  if (texture == nullptr) {
    engine::logError("ZOL_HallScene: picture %s is missing", file.c_str());
    return;
  }
  sprite->setTexture(texture);
}

}  // namespace

// --- Building ---

engine::Scene* ZOL_HallScene::scene() {
  // Runs before the new hall loads its pictures, so textures nobody uses any more are dropped
  // first.
  engine::TextureCache::getInstance()->removeUnusedTextures();
  engine::Scene* scene = engine::Scene::create();
  ZOL_HallScene* hall = create();
  if (scene == nullptr || hall == nullptr) {
    engine::logError("ZOL_HallScene: the hall could not be built");
    return nullptr;
  }
  scene->addChild(hall, 0);
  // The layers are siblings of the hall at a higher z, so buttons and talks lie over the map and
  // the ad strip lies over both. init() leaves them without a parent, so a hall from create()
  // alone has no buttons on screen.
  scene->addChild(hall->hallButtonLayer_, 10);
  scene->addChild(hall->adStripLayer_, 11);
  scene->addChild(hall->talkLayer_, 10);
  hall->unplaced_.clear();  // from here the scene holds them
  return scene;
}

ZOL_HallScene* ZOL_HallScene::create() { return engine::createAutoreleased<ZOL_HallScene>(); }

bool ZOL_HallScene::init() {
  if (!QZIAPScene::init()) return false;
  QKAD::logFlurryEvent("ZOL_HallScene");
  designSize_ = kSizeDevice;
  setTouchEnabled(true);

  for (engine::Layer** slot : {&hallButtonLayer_, &adStripLayer_, &talkLayer_}) {
    *slot = engine::Layer::create();
    if (*slot == nullptr) return false;  // unplaced_ lets go of what was made so far
    unplaced_.pushBack(*slot);
  }

  // The car picture and the route are made from it: a client the game does not have is clamped.
  newestClient_ = shared()->getCurrentPersonIndex(ZOL_SelectPersonScene::kClientCount);
  shownClient_ = shared()->getPeopleIndex();

  const engine::Size winSize = engine::Director::getInstance()->getWinSize();
  mapSprite_ = engine::Sprite::create(format("map_%d.jpg", shownClient_));
  if (mapSprite_ == nullptr) {
    // The route still needs its parent: an empty map of the design size.
    engine::logError("ZOL_HallScene: no map for client %d", shownClient_);
    mapSprite_ = engine::Sprite::create();
    if (mapSprite_ == nullptr) return false;
    mapSprite_->setContentSize(designSize_);
  }
  addChild(mapSprite_);
  const engine::Size mapSize = mapSprite_->getContentSize();
  // The map is stretched to the window on each axis separately. Signs, gifts and the car are its
  // children and stretch with it, so their map coordinates stay right. The test avoids a division
  // by zero for an empty picture.
  if (mapSize.width > 0 && mapSize.height > 0) {
    mapSprite_->setScaleX(winSize.width / mapSize.width);
    mapSprite_->setScaleY(winSize.height / mapSize.height);
  }
  mapSprite_->setPosition(winSize.width / 2, winSize.height / 2);

  if (engine::Sprite* ad = engine::Sprite::create("ui_ad.png")) {
    ad->setAnchorPoint(Vec2(0, 1));
    ad->setPosition(0, designSize_.height);
    if (ad->getContentSize().width > 0) ad->setScaleX(designSize_.width / ad->getContentSize().width);
    ad->setVisible(false);
    adStripLayer_->addChild(ad, 1);
  }

  // The order is needed: building the route reads the position tables and may already switch the
  // buttons for a drive.
  initMenu();
  initPostMenuPosition();
  initPostMenu();

  setTouchMode(engine::TouchMode::OneByOne);
  setTouchEnabled(true);
  return true;
}

void ZOL_HallScene::initMenu() {
  const float w = designSize_.width;
  const float h = designSize_.height;
  // Each button gets a menu of its own. The menu carries the position and the item stays at its
  // origin.
  auto place = [this](engine::MenuItemImage* item, const Vec2& at) {
    engine::Menu* menu = engine::Menu::createWithItem(item);
    item->setPosition(0, 0);
    menu->setPosition(at);
    hallButtonLayer_->addChild(menu);
  };
  backItem_ = engine::MenuItemImage::create("ui_anz_1.png", "ui_anz_2.png", this,
                                            engine::menuSelector(&ZOL_HallScene::leftMenuCallBack));
  nextClientItem_ = engine::MenuItemImage::create("ui_any_1.png", "ui_any_2.png", this,
                                                  engine::menuSelector(&ZOL_HallScene::rightMenuCallBack));
  homeItem_ = engine::MenuItemImage::create("ui_home_1.png", "ui_home_2.png", this,
                                            engine::menuSelector(&ZOL_HallScene::leftMenuCallBack));
  if (backItem_ == nullptr || nextClientItem_ == nullptr || homeItem_ == nullptr) {
    engine::logError("ZOL_HallScene: button pictures are missing");
    // It is all three buttons or none. None has a parent yet, so the pointers are cleared rather
    // than kept to items about to be released; the other methods test them for null.
    backItem_ = nextClientItem_ = homeItem_ = nullptr;
    return;
  }
  const engine::Size back = backItem_->getContentSize();
  const engine::Size next = nextClientItem_->getContentSize();
  const engine::Size home = homeItem_->getContentSize();
  place(backItem_, Vec2(0.6f * back.width, h - 0.5f * back.height));
  place(nextClientItem_, Vec2(w - 0.5f * next.width, h - 0.5f * next.height));
  nextClientItem_->setVisible(false);
  place(homeItem_, Vec2(0.6f * home.width, h - 0.5f * back.height));
  homeItem_->setVisible(false);
}

// Fills the route tables. Pair 1 of the mini table is sign 1 to sign 2; each later pair leads from
// a stop to the next sign, so pair 2 is stop 1 to sign 3. The level-up table holds the other
// halves, from a sign to the stop after it: pair 1 is sign 2 to stop 1. Its last stretch has three
// points, sign 6 and the way out. The counts must add up to the table lengths, 5 x 2 = 10 and 4 x
// 2 + 3 = 11, because start indexes are sums of them.
void ZOL_HallScene::initPostMenuPosition() {
  static const float signs[kSignCount][2] = {{458, 94},  {288, 200}, {440, 316},
                                             {225, 456}, {456, 580}, {404, 774}};
  static const float stops[kStopCount][2] = {{344, 268}, {328, 386}, {346, 516}, {284, 704}};
  static const float mini[kMiniPointCount][2] = {{458, 94},  {288, 200}, {344, 268}, {440, 316}, {328, 386},
                                                 {225, 456}, {346, 516}, {456, 580}, {284, 704}, {404, 774}};
  static const float up[kLevelUpPointCount][2] = {{288, 200}, {344, 268}, {440, 316}, {328, 386},
                                                  {225, 456}, {346, 516}, {456, 580}, {284, 704},
                                                  {404, 774}, {532, 820}, {750, 860}};
  static const int miniCounts[kStretchCount] = {2, 2, 2, 2, 2};
  static const int upCounts[kStretchCount] = {2, 2, 2, 2, 3};
  for (int i = 0; i < kSignCount; ++i) postMenuPositionArray_[i] = scaled(signs[i][0], signs[i][1]);
  for (int i = 0; i < kStopCount; ++i) miniItemPositionArray_[i] = scaled(stops[i][0], stops[i][1]);
  for (int i = 0; i < kMiniPointCount; ++i) levelUpMiniPointArray_[i] = scaled(mini[i][0], mini[i][1]);
  for (int i = 0; i < kLevelUpPointCount; ++i) levelUpPointArray_[i] = scaled(up[i][0], up[i][1]);
  for (int i = 0; i < kStretchCount; ++i) {
    levelUpMiniPointCountArray_[i] = miniCounts[i];
    levelUpPointCountArray_[i] = upCounts[i];
  }
  carStartPoint_ = scaled(640, -25);
}

// Rebuilds everything on the map for shownClient_, at the start and after each change of client.
// The lists are emptied and the old children removed with clean-up, which also ends the old car's
// actions. Signs and gifts must stand before refreshlevels() and carStatusCallBack() look them up.
void ZOL_HallScene::initPostMenu() {
  const int s0 = shared()->getlevelIndexCarIn(shownClient_);
  postMenuItemArray_.clear();
  miniItemArray_.clear();
  lockedPostMenuArray_.clear();
  mapSprite_->removeAllChildrenWithCleanup(true);
  carSprite_ = nullptr;
  carArrow_ = nullptr;

  // Each client has two car numbers, odd for driving up and even for driving down: client 3 uses 5
  // and 6. If the picture is missing an empty sprite takes its place, because the drives need a
  // node to run their actions on.
  carSprite_ = engine::Sprite::create(format("map_qc_%d.png", 2 * newestClient_ - 1));
  if (carSprite_ == nullptr) {
    engine::logError("ZOL_HallScene: no car picture for client %d", newestClient_);
    carSprite_ = engine::Sprite::create();
  }
  if (carSprite_ != nullptr) {
    mapSprite_->addChild(carSprite_, 3);
    // Off the map until a drive or one of the parking methods places the car.
    carSprite_->setPosition(scaled(-100, -100));
    carArrow_ = engine::Sprite::create("jiantou.png");
    if (carArrow_ != nullptr) {
      carArrow_->setAnchorPoint(Vec2(0.5f, 0));
      const engine::Size car = carSprite_->getContentSize();
      carArrow_->setPosition(car.width / 2, car.height / 2);
      carSprite_->addChild(carArrow_, 5);
      carArrow_->runAction(engine::RepeatForever::create(engine::Sequence::create(
          engine::MoveBy::create(0.1f, Vec2(0, -15 * sizeScale)), engine::DelayTime::create(0.1f),
          engine::MoveBy::create(0.1f, Vec2(0, 15 * sizeScale)), engine::DelayTime::create(0.1f))));
    }
  }

  for (int level = 1; level <= kSignCount; ++level) {
    engine::Sprite* sign = engine::Sprite::create(signFile(3 * level - 2));
    if (sign == nullptr) {
      engine::logError("ZOL_HallScene: no sign picture for level %d", level);
      continue;
    }
    sign->setPosition(postMenuPositionArray_[level - 1]);
    // Level 1 gets tag 100, so selectedLevel() subtracts 100 to get a route index that starts at
    // 0.
    sign->setTag(99 + level);
    // The sign itself is transparent and serves as the tap area. What the player sees is the child
    // added below, the one that refreshlevels() and blinkSign() change.
    sign->setOpacity(0);
    mapSprite_->addChild(sign, 2);
    postMenuItemArray_.pushBack(sign);
    if (engine::Sprite* picture = engine::Sprite::create(signFile(3 * level - 2))) {
      const engine::Size size = sign->getContentSize();
      picture->setPosition(size.width / 2, size.height / 2);
      sign->addChild(picture, 0, kSignPictureTag);
    }
  }

  engine::Menu* gifts = engine::Menu::create();
  if (gifts != nullptr) {
    gifts->setPosition(0, 0);
    gifts->setAnchorPoint(Vec2(0, 0));
    mapSprite_->addChild(gifts, 2);
    for (int stop = 1; stop <= kStopCount; ++stop) {
      engine::MenuItemImage* gift =
          engine::MenuItemImage::create("map_lw_1.png", "map_lw_1.png", "map_lw_2.png", this,
                                        engine::menuSelector(&ZOL_HallScene::miniItemSelected));
      if (gift == nullptr) {
        engine::logError("ZOL_HallScene: no gift picture");
        continue;
      }
      gift->setPosition(miniItemPositionArray_[stop - 1]);
      // miniItemSelected() gets the stop back by subtracting 99 from this tag.
      gifts->addChild(gift, 1, 99 + stop);
      miniItemArray_.pushBack(gift);
      if (newestClient_ > shownClient_) gift->setVisible(false);
    }
  }

  refreshlevels();
  initWelcomePeopleSp();
  if (s0 >= 1) carStatusCallBack();
}

// Returns the visible child of a sign, not the sign. Level 1 is entry 0 of the list; callers must
// accept null.
engine::Sprite* ZOL_HallScene::signPicture(int level) const {
  engine::Sprite* sign = postMenuItemArray_.at(static_cast<std::size_t>(level - 1));
  if (sign == nullptr) return nullptr;
  return dynamic_cast<engine::Sprite*>(sign->getChildByTag(kSignPictureTag));
}

// Brings signs and gifts in line with the stored progress. Levels 1 and 2 have no stop before
// them; from level 3 on, level n is locked until stop n - 2 is won, so level 5 needs stop 3. The
// locked list is rebuilt in rising level order, which onTouchBegan() relies on.
void ZOL_HallScene::refreshlevels() {
  const int s = shared()->getlevelIndexCarIn(shownClient_);
  lockedPostMenuArray_.clear();
  for (int level = 1; level <= kSignCount; ++level) {
    engine::Sprite* picture = signPicture(level);
    if (level == 1) {
      if (!shared()->getIsPassLevelFirst(shownClient_)) showPicture(picture, signFile(3));
    } else if (level == 2) {
      if (!shared()->getIsPassLevelSecond(shownClient_)) showPicture(picture, signFile(6));
    } else if (!bMiniGameLevelUnlocked(level - 2)) {
      showPicture(picture, signFile(3 * level));
      lockedPostMenuArray_.pushBack(postMenuItemArray_.at(static_cast<std::size_t>(level - 1)));
    } else {
      showPicture(picture, signFile(3 * level - 2));
    }
  }
  maxLevelPassed_ = getMaxLevelPassed();
  for (int stop = 1; stop <= kStopCount; ++stop) {
    const int j = stop - 1;
    engine::MenuItemImage* gift = miniItemArray_.at(static_cast<std::size_t>(j));
    if (gift == nullptr) continue;
    if (bMiniGameLevelUnlocked(stop)) {
      gift->setVisible(false);
      continue;
    }
    // A gift can be tapped once the car has reached its stop. With m = 3 and the car at stop 2, j
    // < 2 leaves stops 1 and 2 alone and disables the rest; with the car still at sign 3, j < 1
    // leaves only stop 1.
    const int m = maxLevelPassed_;
    if (s >= kCarAtStopBase) {
      if (!(j < m - 1)) gift->setEnabled(false);
    } else {
      gift->setEnabled(j < m - 2);
    }
  }
}

// Tests from the top down, so the highest flag set wins even if a lower one is missing.
int ZOL_HallScene::getMaxLevelPassed() {
  GameSharedService* g = shared();
  const int c = shownClient_;
  if (g->getIsPassLevelSeventh(c)) return 7;
  if (g->getIsPassLevelSixth(c)) return 6;
  if (g->getIsPassLevelFifth(c)) return 5;
  if (g->getIsPassLevelFourth(c)) return 4;
  if (g->getIsPassLevelThird(c)) return 3;
  if (g->getIsPassLevelSecond(c)) return 2;
  if (g->getIsPassLevelFirst(c)) return 1;
  return 0;
}

bool ZOL_HallScene::bMiniGameLevelUnlocked(int stop) { return shared()->getIsStopWon(stop, shownClient_); }

// --- Talks ---

void ZOL_HallScene::initWelcomePeopleSp() {
  const int s = shared()->getlevelIndexCarIn(newestClient_);
  int client = 0;
  bool welcome = true;
  // A client who has not started yet gets the welcome; a client beyond the newest gets the other
  // talk, and closing that one leads to the client selection. Other maps get none. talkShown_
  // keeps a rebuild of the route from stacking a second talk.
  if (shownClient_ == newestClient_ && s == 0 && !talkShown_) {
    client = newestClient_;
  } else if (shownClient_ > newestClient_ && !talkShown_) {
    client = shownClient_;
    welcome = false;
  } else {
    return;
  }
  setTouchEnabled(false);
  setButtonsForDrive(true);
  talkShown_ = true;
  talk_ = ZOL_WelcomePlepleTalk::create(client, welcome, false);
  if (talk_ == nullptr) {
    engine::logError("ZOL_HallScene: the talk could not be built");
    return;
  }
  talkLayer_->addChild(talk_, 20);
  talk_->setWelcomePlepleTalkDelegate(this);
}

// Played once the stop the car waits at is won; m is the highest passed level. For m = 2, start is
// 2: the car stands at stop 1 and the key is given the position of entry 3, sign 3, which blinks
// as the next goal. The drive itself begins in closeLevelTipAlert().
void ZOL_HallScene::showKeyTalk(int m) {
  setTouchEnabled(false);
  setButtonsForDrive(true);
  talkShown_ = true;
  const int start = levelUpMiniPointArrayStartIndex(m - 1);
  talk_ = ZOL_WelcomePlepleTalk::create(newestClient_, true, true);
  if (talk_ != nullptr) {
    talkLayer_->addChild(talk_, 20);
    talk_->setWelcomePlepleTalkDelegate(this);
    talk_->setKeyMovePosition(levelUpMiniPointArray_[start + 1]);
  } else {
    engine::logError("ZOL_HallScene: the key talk could not be built");
  }
  routeIndex_ = m;
  stepCount_ = 0;
  blinkSign(m + 1, 3 * m + 1, 3 * m + 2);
  if (carSprite_ != nullptr) {
    carSprite_->setPosition(levelUpMiniPointArray_[start]);
    carSprite_->setVisible(true);
    headCar(levelUpMiniPointArray_[start], levelUpMiniPointArray_[start + 1]);
  }
}

void ZOL_HallScene::closeLevelTipAlert() {
  talkShown_ = false;
  talk_ = nullptr;  // it removes itself right after this report
  if (newestClient_ < shownClient_) {
    if (engine::Scene* next = ZOL_SelectPersonScene::scene())
      engine::Director::getInstance()->replaceScene(next);
    return;
  }
  setButtonsForDrive(carMoving_);
  setTouchEnabled(true);
  // At a stop the drive is started directly. Going through carStatusCallBack() would find the stop
  // won and talkShown_ cleared, and would open the key talk again.
  if (shared()->getlevelIndexCarIn(newestClient_) >= kCarAtStopBase) {
    targetLevel_ = maxLevelPassed_ + 1;
    carStartMove();
  } else {
    carStatusCallBack();
  }
}

// --- State machine ---

void ZOL_HallScene::onEnter() {
  QZIAPScene::onEnter();
  // In state 0 the car waits for the welcome talk to close, so nothing is started here.
  if (shared()->getlevelIndexCarIn(newestClient_) > 0) carStatusCallBack();
}

void ZOL_HallScene::onExit() { QZIAPScene::onExit(); }

// Locks the back and next buttons and hides the arrow during a drive or a talk, and undoes both
// with false. The home button is left as it is.
void ZOL_HallScene::setButtonsForDrive(bool moving) {
  if (backItem_ != nullptr) backItem_->setEnabled(!moving);
  if (nextClientItem_ != nullptr) nextClientItem_->setEnabled(!moving);
  if (carArrow_ != nullptr) carArrow_->setVisible(!moving);
}

// Picks the next step from m, the highest passed level, and s, the car state. At a sign just
// passed (s == m) the car drives on: from sign 1 straight to sign 2, from sign 3 to stop 2. At a
// sign not yet passed, as with s = 3 and m = 2, it stays parked. At a stop it waits until the stop
// is won, then the key talk leads on. Repeated calls do no harm to a drive under way, since
// carMoving_ keeps a second one from starting.
void ZOL_HallScene::carStatusCallBack() {
  if (shownClient_ != newestClient_) return;
  setButtonsForDrive(carMoving_);
  // The last client's route is finished, so there is nowhere left to drive.
  if (newestClient_ == 4 && getMaxLevelPassed() == 7) return;
  const int m = maxLevelPassed_ = getMaxLevelPassed();
  refreshlevels();
  if (m == 6) {
    // There is no sign 7. The value makes carMoveToMiniGame() compute route 7 - 2 = 5, the way out
    // after sign 6.
    targetLevel_ = 7;
    carMoveToMiniGame();
    return;
  }
  if (m > 5) return;
  const int s = shared()->getlevelIndexCarIn(newestClient_);
  if (s == 0) {
    targetLevel_ = m + 1;
    carStartMove();
  } else if (s >= kCarAtStopBase) {
    if (!bMiniGameLevelUnlocked(m - 1)) {
      displayCarInMiniGamewithOutMove();
    } else if (!talkShown_) {
      showKeyTalk(m);
    }
  } else if (s == m && m == 1) {
    targetLevel_ = 2;
    carStartMove();
  } else if (s == m) {
    targetLevel_ = m + 1;
    carMoveToMiniGame();
  } else {
    displayCarwithOutMove();
  }
}

// --- Drives ---

int ZOL_HallScene::levelUpPointArrayStartIndex(int k) {
  // Adds up the points of the k stretches before the wanted one: k = 4 gives 2 + 2 + 2 + 2 = 8,
  // the entry where the way out begins.
  int start = 0;
  for (int i = 0; i < k && i < kStretchCount; ++i) start += levelUpPointCountArray_[i];
  return start;
}

int ZOL_HallScene::levelUpMiniPointArrayStartIndex(int k) {
  int start = 0;
  for (int i = 0; i < k && i < kStretchCount; ++i) start += levelUpMiniPointCountArray_[i];
  return start;
}

// Four headings share two numbers and a suffix. For client 1, up-left is map_qc_1.png, down-right
// map_qc_2.png, up-right map_qc_1_1.png and down-left map_qc_2_1.png.
void ZOL_HallScene::setCarTexture(bool left, bool up) {
  const int c = newestClient_;
  const char* pattern = (left == up) ? "map_qc_%d.png" : "map_qc_%d_1.png";
  showPicture(carSprite_, format(pattern, up ? 2 * c - 1 : 2 * c));
}

void ZOL_HallScene::setCarAnchpoint(bool left) {
  if (carSprite_ == nullptr) return;
  // The two anchors mirror each other, 24 + 83 = 107, so the car sits on the same spot of the road
  // whichever way it faces.
  carSprite_->setAnchorPoint(left ? Vec2(24.0f / 107, 68.0f / 99) : Vec2(83.0f / 107, 68.0f / 99));
}

// A leg with no change in x counts as right, and one with no change in y counts as down.
void ZOL_HallScene::headCar(const Vec2& from, const Vec2& to) {
  const bool left = to.x < from.x;
  const bool up = to.y > from.y;
  setCarTexture(left, up);
  setCarAnchpoint(left);
}

// Runs one straight leg and then the callback, which decides whether another leg follows. Each leg
// takes the same time whatever its length. The heading is taken from where the car stands, so
// callers must position it first.
void ZOL_HallScene::startSegment(const Vec2& to, bool towardSign) {
  if (carSprite_ == nullptr) return;
  headCar(carSprite_->getPosition(), to);
  engine::FiniteTimeAction* done =
      towardSign ? static_cast<engine::FiniteTimeAction*>(
                       engine::CallFuncN::create(this, &ZOL_HallScene::carAutoMoveToTargetCall))
                 : engine::CallFunc::create(this, &ZOL_HallScene::carMoveToMiniGameCallBack);
  carSprite_->runAction(engine::Sequence::create(engine::MoveTo::create(kSegmentSeconds, to), done));
}

void ZOL_HallScene::blinkSign(int level, int firstPicture, int secondPicture) {
  engine::Sprite* picture = signPicture(level);
  if (picture == nullptr) return;
  picture->setVisible(true);
  engine::Animation* frames = engine::Animation::create();
  if (frames == nullptr) return;
  frames->addSpriteFrameWithFile(signFile(firstPicture));
  frames->addSpriteFrameWithFile(signFile(secondPicture));
  frames->setDelayPerUnit(kBlinkFrameSeconds);
  frames->setRestoreOriginalFrame(false);
  // An earlier blink repeats forever, so it is stopped first; otherwise two animations would fight
  // over the same picture.
  picture->stopAllActions();
  picture->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
}

// Starts the drive to sign targetLevel_. State 0 comes in from the edge of the map, state 1 goes
// from sign 1 to sign 2, and a stop leads to the sign after it. A drive under way, another
// client's map or a level without a sign makes it return at once.
void ZOL_HallScene::carStartMove() {
  if (carMoving_ || shownClient_ != newestClient_ || carSprite_ == nullptr) return;
  const int level = targetLevel_;
  if (level < 1 || level > kSignCount) return;
  routeIndex_ = level - 1;
  stepCount_ = 0;
  blinkSign(level, 3 * level, 3 * level - 1);
  const int s = shared()->getlevelIndexCarIn(newestClient_);
  Vec2 from;
  Vec2 to;
  if (s == 0) {
    from = carStartPoint_;
    to = postMenuPositionArray_[level - 1];
  } else if (s == 1) {
    if (level < 2) return;
    from = levelUpMiniPointArray_[level - 2];
    to = levelUpMiniPointArray_[level - 1];
  } else {
    if (level < 2) return;
    // For level 3 the start is entry 2, so the car goes from stop 1 (entry 2) to sign 3 (entry 3).
    const int start = levelUpMiniPointArrayStartIndex(level - 2);
    from = levelUpMiniPointArray_[start];
    to = levelUpMiniPointArray_[start + 1];
  }
  carSprite_->setPosition(from);
  startSegment(to, true);
  if (carArrow_ != nullptr) carArrow_->setVisible(false);
  carMoving_ = true;
}

// Ends each leg toward a sign. The first drive has a single leg; other stretches are over after
// one leg fewer than they have points, so a pair of points ends at stepCount_ 1. A longer stretch
// would start its next leg from here.
void ZOL_HallScene::carAutoMoveToTargetCall(engine::Node* car) {
  ++stepCount_;
  if (car != nullptr) car->stopAllActions();
  const int s = shared()->getlevelIndexCarIn(newestClient_);
  bool arrived = false;
  if (s == 0) {
    arrived = stepCount_ == 1;
  } else {
    const int stretch = routeIndex_ - 1;
    arrived =
        stretch < 0 || stretch >= kStretchCount || stepCount_ == levelUpMiniPointCountArray_[stretch] - 1;
    if (!arrived) {
      const int next = levelUpMiniPointArrayStartIndex(stretch) + stepCount_ + 1;
      if (next >= kMiniPointCount) {
        arrived = true;
      } else {
        startSegment(levelUpMiniPointArray_[next], true);
        return;
      }
    }
  }
  if (!arrived) return;
  carMoving_ = false;
  // Stored before the scene changes, so the next hall finds the car at this sign instead of
  // driving there again. Route indexes start at 0, hence the + 1.
  shared()->setLevelIndexCarIn(routeIndex_ + 1, newestClient_);
  goToLevelScene();
}

// Starts the drive from a sign to the stop after it. Target 3 gives k = 1, from sign 2 (entry 0)
// to stop 1 (entry 1); target 7 gives k = 5, which starts at entry 8.
void ZOL_HallScene::carMoveToMiniGame() {
  if (carMoving_ || carSprite_ == nullptr) return;
  const int k = routeIndex_ = targetLevel_ - 2;
  if (k < 1 || k > kStretchCount) return;
  stepCount_ = 0;
  const int start = levelUpPointArrayStartIndex(k - 1);
  carSprite_->setPosition(levelUpPointArray_[start]);
  carSprite_->setVisible(true);
  startSegment(levelUpPointArray_[start + 1], false);
  if (carArrow_ != nullptr) carArrow_->setVisible(false);
  carMoving_ = true;
}

void ZOL_HallScene::carMoveToMiniGameCallBack() {
  ++stepCount_;
  // The drive's own action is over; building the next client's route below removes the car.
  engine::RefPtr<engine::Sprite> car(carSprite_);
  if (carSprite_ != nullptr) carSprite_->stopAllActions();
  const int k = routeIndex_;
  if (k < 1 || k > kStretchCount) return;
  const int start = levelUpPointArrayStartIndex(k - 1);
  // On the way out, with three points, the first leg gives 1 != 2 and the next point is 8 + 1 + 1
  // = 10; the second leg gives 2 and the drive is over.
  if (stepCount_ != levelUpPointCountArray_[k - 1] - 1) {
    const int next = start + stepCount_ + 1;
    if (next < kLevelUpPointCount) {
      startSegment(levelUpPointArray_[next], false);
      return;
    }
  }
  if (carArrow_ != nullptr) carArrow_->setVisible(true);
  carMoving_ = false;
  if (k <= kStopCount) {
    // The new state is stored before the tip opens. The gift is enabled here because
    // refreshlevels() disabled it while the car was still at the sign.
    shared()->setLevelIndexCarIn(kCarAtStopBase + k, newestClient_);
    if (engine::MenuItemImage* gift = miniItemArray_.at(static_cast<std::size_t>(k - 1)))
      gift->setEnabled(true);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ZOL_MiniGameTipLayer* tip = ZOL_MiniGameTipLayer::create(k);
    if (running != nullptr && tip != nullptr) {
      running->addChild(tip, 10);
    } else {
      engine::logError("ZOL_HallScene: the tip of stop %d could not be shown", k);
    }
    setButtonsForDrive(false);
    return;
  }
  // After the last client nobody follows. The seventh flag marks the route as finished, and
  // carStatusCallBack() then returns early instead of repeating the way out.
  if (newestClient_ >= 4) {
    setButtonsForDrive(false);
    shared()->setIsPassLevelSeventh(true, shownClient_);
    return;
  }
  // Moves on to the next client. Both indexes are stored and the map is changed before
  // initPostMenu(), which reads them to choose the car, the signs and the welcome talk.
  ++newestClient_;
  shownClient_ = newestClient_;
  shared()->setPeopleIndex(shownClient_);
  // Made durable by the store's next flush.
  shared()->setCurrentPersonIndex(newestClient_);
  setMapPicture();
  if (newestClient_ == 4 && nextClientItem_ != nullptr) nextClientItem_->setVisible(false);
  carMoving_ = false;
  initPostMenu();
}

// Changes only the texture, so the map sprite keeps its children and the scale set in init().
void ZOL_HallScene::setMapPicture() { showPicture(mapSprite_, format("map_%d.jpg", shownClient_)); }

// --- Parking ---

void ZOL_HallScene::displayCarwithOutMove() {
  carMoving_ = false;
  const int s = shared()->getlevelIndexCarIn(newestClient_);
  if (s < 1 || s > kSignCount || carSprite_ == nullptr) return;
  // Parks the car at sign s and lets that sign blink. Nothing moves, but the car is turned as if
  // it had just arrived: for s = 4 the start is 4, so it stands at entry 5 (sign 4) and faces away
  // from entry 4 (stop 2).
  blinkSign(s, 3 * s - 1, 3 * s);
  routeIndex_ = s - 1;
  Vec2 at;
  Vec2 from;
  if (s == 1) {
    at = postMenuPositionArray_[0];
    from = carStartPoint_;
  } else if (s == 2) {
    at = postMenuPositionArray_[1];
    from = postMenuPositionArray_[0];
  } else {
    const int start = levelUpMiniPointArrayStartIndex(s - 2);
    at = levelUpMiniPointArray_[start + 1];
    from = levelUpMiniPointArray_[start];
  }
  carSprite_->setPosition(at);
  carSprite_->setVisible(true);
  headCar(from, at);
}

void ZOL_HallScene::displayCarInMiniGamewithOutMove() {
  const int s = shared()->getlevelIndexCarIn(newestClient_);
  if (s <= 1 || carSprite_ == nullptr) return;
  const int k = s - kCarAtStopBase;
  if (k < 1 || k > kStopCount) return;
  // For stop 2 the start is 2: the car stands at entry 4, the stop, and is turned as if coming
  // from entry 3, sign 3. The stop is the first point of the following pair, hence the + 2.
  const int start = levelUpMiniPointArrayStartIndex(k - 1);
  carSprite_->setPosition(levelUpMiniPointArray_[start + 2]);
  carSprite_->setVisible(true);
  headCar(levelUpMiniPointArray_[start + 1], levelUpMiniPointArray_[start + 2]);
}

// --- Taps ---

bool ZOL_HallScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
  // Taps on the map do nothing while the car drives or when the shown client has not been reached
  // yet.
  if (carMoving_ || shownClient_ > newestClient_) return true;
  bool ended = false;
  for (engine::Sprite* sign : postMenuItemArray_) {
    engine::log("-----------postMenuItemArray->count()=%d---------",
                static_cast<int>(postMenuItemArray_.size()));
    // Signs are tried in level order, so the first locked one ends the search and no later sign
    // can be opened.
    if (lockedPostMenuArray_.contains(sign)) return true;
    // The point is converted to map space, where the signs' boxes lie, so the stretch of the map
    // does not matter.
    const Vec2 p = QZUtilities::getPointInParentNode(touch, mapSprite_);
    if (sign->getBoundingBox().containsPoint(p)) {
      // The tap may replace this scene, so the hall is held until the branch is done.
      engine::RefPtr<ZOL_HallScene> keep(this);
      selectedLevel(sign);
      ended = true;
      break;
    }
  }
  if (!ended && talkShown_ && talk_ != nullptr) talk_->welcomePlepleCompleteCallBack();
  return true;
}

// Opens a sign up to the shown client's car state. At a stop the state is 14 or more and lets each
// sign through; there the lock test in onTouchBegan() holds the locked ones back.
void ZOL_HallScene::selectedLevel(engine::Sprite* sign) {
  routeIndex_ = sign->getTag() - 100;
  const int level = routeIndex_ + 1;
  const int a = shared()->getlevelIndexCarIn(newestClient_);
  const int b = shared()->getlevelIndexCarIn(shownClient_);
  const int limit = shownClient_ == newestClient_ ? a : b;
  if (level <= limit) goToLevelScene();
}

// Opens the intro of level routeIndex_ + 1, so callers set routeIndex_ first. If the scene cannot
// be made, the hall stays.
void ZOL_HallScene::goToLevelScene() {
  if (carArrow_ != nullptr) carArrow_->setVisible(true);
  engine::Scene* next = ZOL_SelectLevelTipLayer::scene(routeIndex_ + 1);
  if (next == nullptr) {
    engine::logError("ZOL_HallScene: the intro of level %d could not be built", routeIndex_ + 1);
    return;
  }
  engine::Director::getInstance()->replaceScene(next);
}

void ZOL_HallScene::miniItemSelected(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (item == nullptr) return;
  const int stop = item->getTag() - 99;
  // A stop already won does not open its tip again.
  if (bMiniGameLevelUnlocked(stop)) return;
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  ZOL_MiniGameTipLayer* tip = ZOL_MiniGameTipLayer::create(stop);
  if (running != nullptr && tip != nullptr) running->addChild(tip, 10);
}

// --- Buttons ---

void ZOL_HallScene::leftMenuCallBack(engine::Ref* /*sender*/) {
  // Serves both the back and the home button; both lead to the client selection.
  engine::AudioEngine::getInstance()->playEffect("sub_button.wav", false);
  if (engine::Scene* next = ZOL_SelectPersonScene::scene())
    engine::Director::getInstance()->replaceScene(next);
}

void ZOL_HallScene::rightMenuCallBack(engine::Ref* /*sender*/) {
  // Steps to the next client's map, up to client 4. Going past the newest client is allowed:
  // initPostMenu() then shows the talk that leads back to the selection.
  if (shownClient_ <= 3) ++shownClient_;
  if (shownClient_ >= 4 && nextClientItem_ != nullptr) nextClientItem_->setVisible(false);
  if (shownClient_ > 1) {
    if (homeItem_ != nullptr) homeItem_->setVisible(false);
    if (backItem_ != nullptr) backItem_->setVisible(true);
  }
  setMapPicture();
  shared()->setPeopleIndex(shownClient_);
  initPostMenu();
  // The rebuild removed the old car together with its actions, so no callback would clear the flag
  // on an earlier client's map.
  if (newestClient_ > shownClient_) carMoving_ = false;
}
