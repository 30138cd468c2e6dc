// What the stage- and tool-unlock tip layers share: the panel "unlock/xiaobanzi1.png" in the
// middle of the screen over a dimming layer, its title and action button (the video way or the
// mini-game way, chosen once at set-up), the close button, a pop-in that the first touch cuts
// short, the video observer, and the re-entry test after a won challenge. The panel and the
// menu are children; nothing is owned beyond them.
#pragma once

#include <string>

#include "app/base/QZIAPScene.h"
#include "engine/widgets/MenuItem.h"

namespace engine {
class Event;
class Sprite;
class Touch;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

class UnlockTipLayer : public QZIAPScene {
 public:
  ~UnlockTipLayer() override;
  void onEnter() override;
  void onExit() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  void bgDisplayFinishCallBack();
  void lockDisapareCallBack();

  // --- State, for tests ---
  bool isPanelShown() const { return panelShown_; }
  engine::Sprite* getPanel() const { return panel_; }
  engine::MenuItemImage* getActionButton() const { return action_; }
  engine::MenuItemImage* getCloseButton() const { return close_; }

 public:
  UnlockTipLayer() = default;

 protected:
  struct Look {
    std::string title;
    std::string buttonNormal;
    std::string buttonPressed;
    engine::SEL_MenuHandler action = nullptr;
    engine::SEL_MenuHandler close = nullptr;
    float wait = 0;                      // before the pop-in
    const char* videoNotification = "";  // observed with onVideoNotification
  };
  // The frame after QZIAPScene's set-up; false (logged) when a part cannot be made.
  bool buildTip(const Look& look);
  // The video way: a rewarded video and its two analytics events; the layer waits for the video.
  static void askForVideo();
  // Click sound, then the layer off its parent.
  void closeTip();
  // Forgets the panel after removing it; false when it was already gone.
  bool dropPanel();

  virtual void onVideoNotification() = 0;
  virtual void onChallengeWon() = 0;  // back on the stage with miniGameUnlockState 2
  virtual void removeSp(engine::Ref* sender) = 0;

  QZUI::QZPopLayer* popLayer_ = nullptr;  // child at z -1
  bool panelShown_ = false;
  engine::Sprite* panel_ = nullptr;  // child at z 1; null once an unlock has succeeded

 private:
  engine::MenuItemImage* action_ = nullptr;
  engine::MenuItemImage* close_ = nullptr;
  std::string observed_;
};
