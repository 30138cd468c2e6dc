// The locked tool of a treatment scene: its unlock key in the store, the video badge on the tool
// (or its holder), the watch for the finished video, and the done button with its bobbing arrow,
// which ends the level while the tool waits. Owned by a treatment frame; the badge, the button and
// the arrow are children of the scene's layers (plain pointers), and the scene is the target of
// the button and of the observer.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Layer;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

class TreatmentLock {
 public:
  // The scene whose handlers the button and the video notice call.
  using Handler = void (engine::Ref::*)(engine::Ref*);
  TreatmentLock(engine::Ref* target, Handler onDone, Handler onVideo)
      : target_(target), onDone_(onDone), onVideo_(onVideo) {}
  TreatmentLock(const TreatmentLock&) = delete;
  TreatmentLock& operator=(const TreatmentLock&) = delete;

  // The hidden done button at the top right of `area`, `topInset` under its top, in a menu of
  // `menuLayer`. False when it cannot be made.
  bool buildDoneButton(engine::Layer* menuLayer, const engine::Size& area, float topInset);
  // Locks the tool of `step` under `key` (a bool, default false); the badge sits on `badgeOn` at z
  // `badgeZ` with `badgeTag`, at `badgeAt` of its own space (default its centre). No badge is made
  // when `badgeOn` is null: the key alone, for a tool the store already unlocked.
  void lock(int step, const char* key, engine::Node* badgeOn, int badgeZ,
            const engine::Vec2* badgeAt = nullptr, int badgeTag = -1);

  bool hasLockedTool() const { return step_ >= 0; }
  int lockedStep() const { return step_; }  // -1 without a locked tool
  bool isUnlocked() const;                  // the key's value (true without a locked tool)
  void setUnlocked();                       // stores the key true and flushes

  void showDoneButton(bool show);
  void hideDoneArrow();
  void setBadgeVisible(bool show);
  void removeBadge();  // for good; badge() is null afterwards
  // The video notice; entry may start it twice without an exit between (never doubled).
  void startObservingVideo();
  void stopObservingVideo();

  engine::MenuItemImage* doneButton() const { return doneButton_; }
  engine::Sprite* doneArrow() const { return doneArrow_; }
  engine::Sprite* badge() const { return badge_; }

 private:
  engine::Ref* target_;
  Handler onDone_;
  Handler onVideo_;
  int step_ = -1;
  std::string key_;
  engine::Sprite* badge_ = nullptr;              // child of the locked tool or its holder
  engine::MenuItemImage* doneButton_ = nullptr;  // in the menu layer's menu
  engine::Sprite* doneArrow_ = nullptr;          // child of the done button
  bool observing_ = false;
};
