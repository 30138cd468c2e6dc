// The hall: one client's map with six level signs, four mini-game stops and the car that drives
// itself between them; it decides what follows a finished level or stop and keeps the car's place
// in the store. The scene graph owns every node (plain pointers here); the hall holds its three
// extra layers until scene() placed them in the scene, and retains its sign and gift lists.
#pragma once

#include "app/base/QZIAPScene.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"
#include "flow/LevelSwitch.h"
#include "flow/ZOL_WelcomePlepleTalk.h"

namespace engine {
class Event;
class MenuItem;
class MenuItemImage;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class ZOL_HallScene : public QZIAPScene, public ZOL_WelcomePlepleTalkDelegate {
 public:
  // A new scene: the hall at z 0, its button layer (z 10), ad strip (z 11) and talk layer (z 10).
  static engine::Scene* scene();
  static ZOL_HallScene* create();
  bool init() override;
  void onEnter() override;
  void onExit() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // sign taps

  // The talk was closed.
  void closeLevelTipAlert() override;

  // --- Buttons and gifts ---
  void leftMenuCallBack(engine::Ref* sender);   // back and home
  void rightMenuCallBack(engine::Ref* sender);  // next client (never shown in play)
  void miniItemSelected(engine::Ref* sender);   // a gift

  // --- Read by tests and tools ---
  int getNewestClient() const { return newestClient_; }
  int getShownClient() const { return shownClient_; }
  bool isCarMoving() const { return carMoving_; }
  bool isTalkShown() const { return talkShown_; }
  engine::Sprite* getMapSprite() const { return mapSprite_; }
  engine::Sprite* getCarSprite() const { return carSprite_; }
  engine::Sprite* getCarArrow() const { return carArrow_; }
  engine::MenuItemImage* getBackItem() const { return backItem_; }
  engine::MenuItemImage* getNextClientItem() const { return nextClientItem_; }
  engine::MenuItemImage* getHomeItem() const { return homeItem_; }
  const engine::RefVector<engine::Sprite>& getPostMenuItemArray() const { return postMenuItemArray_; }
  const engine::RefVector<engine::Sprite>& getLockedPostMenuArray() const { return lockedPostMenuArray_; }
  const engine::RefVector<engine::MenuItemImage>& getMiniItemArray() const { return miniItemArray_; }

  // Route points, in the map picture's coordinates.
  static constexpr int kSignCount = LevelSwitch::kLevelCount;
  static constexpr int kStopCount = 4;
  static constexpr int kMiniPointCount = 10;
  static constexpr int kLevelUpPointCount = 11;
  static constexpr int kStretchCount = 5;
  static constexpr float kSegmentSeconds = 1.2f;
  static constexpr int kSignPictureTag = 2010;

 public:
  ZOL_HallScene() = default;  // use create()

 private:
  void initMenu();
  void initPostMenuPosition();
  void initPostMenu();
  void initWelcomePeopleSp();
  void refreshlevels();
  int getMaxLevelPassed();
  bool bMiniGameLevelUnlocked(int stop);
  void carStatusCallBack();
  void carStartMove();
  void carAutoMoveToTargetCall(engine::Node* car);
  void carMoveToMiniGame();
  void carMoveToMiniGameCallBack();
  void displayCarwithOutMove();
  void displayCarInMiniGamewithOutMove();
  void setCarTexture(bool left, bool up);
  void setCarAnchpoint(bool left);
  int levelUpPointArrayStartIndex(int k);
  int levelUpMiniPointArrayStartIndex(int k);
  void selectedLevel(engine::Sprite* sign);
  void goToLevelScene();

  void showKeyTalk(int m);
  void setButtonsForDrive(bool moving);  // buttons off and arrow hidden while the car drives
  void headCar(const engine::Vec2& from, const engine::Vec2& to);
  void startSegment(const engine::Vec2& to, bool towardSign);
  void blinkSign(int level, int firstPicture, int secondPicture);
  void setMapPicture();
  engine::Sprite* signPicture(int level) const;  // the visible child of a sign

  int newestClient_ = 1;  // StoreKeys::kCurrentPerson: the client whose car is on the road
  int shownClient_ = -1;  // the client whose map is shown
  engine::Size designSize_;
  engine::Sprite* mapSprite_ = nullptr;
  engine::Sprite* carSprite_ = nullptr;
  engine::Sprite* carArrow_ = nullptr;                      // child of the car
  engine::RefVector<engine::Sprite> postMenuItemArray_;     // signs in level order
  engine::RefVector<engine::Sprite> lockedPostMenuArray_;   // signs whose stop is not won
  engine::RefVector<engine::MenuItemImage> miniItemArray_;  // gifts in stop order
  engine::MenuItemImage* backItem_ = nullptr;
  engine::MenuItemImage* nextClientItem_ = nullptr;
  engine::MenuItemImage* homeItem_ = nullptr;
  engine::Layer* hallButtonLayer_ = nullptr;   // owned by the engine scene once scene() placed it
  engine::Layer* talkLayer_ = nullptr;         // likewise
  engine::Layer* adStripLayer_ = nullptr;      // likewise
  engine::RefVector<engine::Layer> unplaced_;  // made by init(), not yet placed by scene()
  int maxLevelPassed_ = 0;
  int targetLevel_ = 0;  // the level whose sign a drive aims at; 7 off the map
  int routeIndex_ = 0;   // sign index or stop number of the current drive
  int stepCount_ = 0;    // segments done in the current drive
  bool carMoving_ = false;
  bool talkShown_ = false;
  ZOL_WelcomePlepleTalk* talk_ = nullptr;  // the talk on screen, not retained

  engine::Vec2 postMenuPositionArray_[kSignCount];
  engine::Vec2 miniItemPositionArray_[kStopCount];
  engine::Vec2 levelUpMiniPointArray_[kMiniPointCount];
  int levelUpMiniPointCountArray_[kStretchCount] = {};
  engine::Vec2 levelUpPointArray_[kLevelUpPointCount];
  int levelUpPointCountArray_[kStretchCount] = {};
  engine::Vec2 carStartPoint_;
};
