// The pause screen, the one shell screen run as a scene of its own: pushed over the game by the
// top bar, it offers resume (0.5 s later), restart (a new game of the same id through the game
// switch) and quit (back past the game; in practice onto a new catalogue page). The layer retains
// its top layer until scene() has placed it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "state/ShellGlobals.h"

namespace engine {
class Scene;
}  // namespace engine

class MiniGamePause : public MiniGameBaseLayer {
 public:
  static engine::Scene* scene();  // null (logged) when a layer cannot be made
  static MiniGamePause* create();
  bool init() override;

  // --- Buttons ---
  void closePause(engine::Ref* sender);  // resume
  void Restart(engine::Ref* sender);
  void Quit(engine::Ref* sender);
  void closePage(float dt);  // the resume step

  int getGameId() const { return gameId_; }

 private:
  engine::Size design_;
  engine::RefPtr<engine::Layer> topLayer_;  // until scene() places it
  int gameId_ = globle_GameId;              // the game to restart, as it was when the pause was made
};
