// The video banner: a bar that slides in at the right edge, over any scene, inviting the player to
// watch a rewarded video. The Java side shows and removes it from its own threads; the work runs
// on the engine thread at the next frame. One instance per engine session, made on first use;
// the banner node belongs to the notification node (and is retained here while set).
#pragma once

#include <atomic>

#include "engine/base/Ref.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class QZAutoWarnVideo : private engine::Ref {
 public:
  static QZAutoWarnVideo* getInstance();

  // --- From any thread: each only hands its deferred call to the engine thread's next frame ---
  void showWarnVideo();  // while no banner exists; a second request before that frame is dropped
  void removeWarn();     // while the banner exists; likewise

  // While true a deferred show builds nothing; nothing sets it.
  virtual bool getManuallyCloseWarn() const { return manuallyCloseWarn_; }
  virtual void setManuallyCloseWarn(bool closed) { manuallyCloseWarn_ = closed; }

  // Largest global drawing order for the node and everything under it.
  static void visitNode(engine::Node* node);

  // --- Engine thread ---
  void _showWarnVideo(float dt);
  void _removeWarnSchedule(float dt);
  void _removeWarn();
  void menuPlayVideoCallback(engine::Ref* sender);
  void menuCloseCallback(engine::Ref* sender);

  // Whether the banner node is set; safe to read from any thread.
  bool hasBanner() const { return bannerNode_.load() != nullptr; }

 public:
  QZAutoWarnVideo() = default;  // use getInstance()

 private:
  static void dropSession();

  // Retained while set; child of the notification node. Read from other threads, hence atomic.
  std::atomic<engine::Node*> bannerNode_{nullptr};
  engine::Sprite* bar_ = nullptr;  // child of bannerNode_
  bool manuallyCloseWarn_ = false;
  bool leaving_ = false;                    // the bar is sliding out
  std::atomic<bool> showPending_{false};    // a deferred show is handed over and has not run
  std::atomic<bool> removePending_{false};  // likewise for the deferred removal
};
