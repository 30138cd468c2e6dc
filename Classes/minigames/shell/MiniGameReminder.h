// The rules screen before every game: the game's name, its rules picture and a start button; in
// challenge also the client who set it, sliding in with the target in a speech bubble. Start
// replaces the screen, 0.5 s later, by the game of globle_GameId through the game switch (an id
// without a row stays here, logged). The layer retains its top layer until scene() placed it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "minigames/shell/MiniGameBaseLayer.h"

namespace engine {
class MenuItem;
class Scene;
}  // namespace engine

class MiniGameReminder : public MiniGameBaseLayer {
 public:
  // The int is not read: the screen shows the game of globle_GameId. Callers push the scene.
  static engine::Scene* scene(int unused);
  static MiniGameReminder* create();
  bool init() override;
  bool initReminderLayer();

  // --- Start ---
  void closeReminder(engine::Ref* sender);
  void closeScene(float dt);

  int getGameId() const { return gameId_; }
  engine::MenuItem* getStartButton() const { return start_; }

 private:
  bool addChallenger();  // the client figure, the bubble and the target

  engine::Size design_;
  engine::RefPtr<engine::Layer> topLayer_;  // until scene() places it
  int gameId_ = 0;
  engine::MenuItem* start_ = nullptr;  // on the name bar
};
