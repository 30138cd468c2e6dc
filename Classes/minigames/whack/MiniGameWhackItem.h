// One item of the whack board: a picture button that rises out of its hole when a wave gives it
// a kind, waits to be tapped and sinks back; a tap removes it with a small burst (an explosion
// for a bomb) and pops its score up above it. The tap itself is judged by the board's handler;
// the item keeps its own state and changes the game's score when its pop-up starts. The pop-up
// node is a child; nothing else is held.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/widgets/MenuItem.h"

// The kinds of item; kWhackNone marks an item that carries none.
enum whackType {
  kWhackCoin = 0,
  kWhackDoubleCoin = 1,
  kWhackShieldCoin = 2,
  kWhackClock = 3,
  kWhackBomb = 4,
  kWhackNone = 255,
};

constexpr int kWhackKinds = 5;
// The item picture of each kind, a file of the WhackBoo folder. Lives for the process.
extern const char* const picName[kWhackKinds];

class MiniGameWhackItem : public engine::MenuItemImage {
 public:
  enum State { kUp = 0, kDown = 1, kMoving = 2 };

  // Null (nothing kept) when the menu item cannot be set up with the pictures.
  static MiniGameWhackItem* createCardItem(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, const engine::MenuCallback& callback);
  // Down, no kind, shield intact, not busy, both after-tap animations done.
  virtual void initSprite();

  void initCardPicType(int kind);  // the kind for the next wave, shield intact again
  void setInitPosition(const engine::Vec2& home) { home_ = home; }
  // Both pictures of the item.
  void setPictures(const std::string& file);

  // Shows the item and moves it by `rise`; it is up after 0.3 s, waits 2 s (1.5 s past 20 s of
  // play, or for a clock or a bomb), then sinks back by the same distance.
  void goOut(const engine::Vec2& rise, int elapsedSeconds);
  void goOutCallBack();
  void goOutCallBackEnd();
  void goIn(const engine::Vec2& fall);
  void goInCallBack();

  // The removal after a tap; a bomb explodes instead. Both end in bSelectedAndFadeOutCallBack.
  void bSelectedAndFadeOut();
  void displayBoomAction();
  void bSelectedAndFadeOutCallBack();
  // The score pop-up of the kind, and the score change, at once.
  void displayScore();
  void displayScoreEndCallBack();

  bool isPair(const MiniGameWhackItem* other) const { return other != nullptr && other->kind_ == kind_; }
  static float dynamicValue(float x) { return x; }

  // The value a tap on a kind adds to the score; 0 for no kind.
  static int scoreOf(int kind);

  // --- For the board and tests ---
  const engine::Vec2& getInitPosition() const { return home_; }
  int getState() const { return state_; }
  void setState(int state) { state_ = state; }
  int getKind() const { return kind_; }
  bool isBusy() const { return busy_; }
  void setBusy(bool busy) { busy_ = busy; }
  bool isShieldIntact() const { return shieldIntact_; }
  void breakShield() { shieldIntact_ = false; }
  engine::Node* getPopUp() const { return popUp_; }

 public:
  MiniGameWhackItem() = default;  // use createCardItem()

 private:
  void resetWhenBothDone();
  // The two-step burst and fade every removal ends with.
  void runRemoval(float burstScale);

  engine::Vec2 home_;
  int state_ = kDown;
  int kind_ = kWhackNone;
  bool busy_ = false;
  bool shieldIntact_ = true;
  bool popUpDone_ = true;
  bool fadeDone_ = true;
  engine::Vec2 rise_;
  engine::Node* popUp_ = nullptr;  // child while it shows
};
