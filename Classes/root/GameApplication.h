// The one object through which the engine hands the process to the game: launch, trips to the
// background and back. It is the composition root, the one file that includes every part (every
// game, every level, the title) and fills the switches the lower floors read. The host owns it for the whole
// run; it retains the WeakListener it creates at launch and lets it go only when it is itself destroyed.
// Going to the background flushes the key-value store.
#pragma once

#include "engine/host/Application.h"

class WeakListener;

class GameApplication : private engine::Application {
 public:
  GameApplication() = default;
  ~GameApplication() override;

  // Offers the home-screen shortcut when the app was away for more than 45 s (always at launch).
  void showAddShortcutDialog();

  // Gives the lower floors their ways into the rest of the game (the gift button's catalogue, the
  // game and level switches), for this engine session. Launch runs it; tests that build scenes without
  // launching run it in their set-up.
  static void installRoutes();

 private:
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  int backgroundTime_ = 0;  // whole seconds of the time of day, at the last trip to the background
  bool inBackground_ = false;
  WeakListener* configListener_ = nullptr;  // retained
};
