// The layer every mini-game and every full shell screen is built on: the back key asks the Java
// side for the app's exit confirmation and does nothing else (it never pauses or leaves a game).
// Also the one end of play every game shares (finishGame). Holds nothing.
#pragma once

#include <string>

#include "app/base/QZKeyPadScence.h"
#include "engine/base/Ref.h"

namespace engine {
class Scene;
}  // namespace engine

class MiniGameCommomBgLayer;
class MiniGameGameOverDelegate;

class MiniGameBaseLayer : public QZKeyPadScence {
 public:
  bool init() override;

  // The end of a game's ToResult: the best score of `gameId` written when `score` beats it (or
  // equals it, with bestOnEqual), the coins counted, and the result screen of the mode added to
  // the running scene at z 10. Returns the best score handed to the result screen.
  static int finishGame(int gameId, int score, bool bestOnEqual = false);

 protected:
  // A game's scene: the background layer of the picture `background` at `backgroundZ` (none for
  // an empty path), `game` at `gameZ` and its top bar at z 3, added in that order. Null, logged
  // with `name`, when the scene, the game or the bar is missing.
  static engine::Scene* gameScene(const char* name, MiniGameBaseLayer* game, int gameZ,
                                  MiniGameCommomBgLayer* bar, const std::string& background, int backgroundZ);

  // One frame of a timed game's clock: counts the frame, hands `bar` (when there is one) the
  // whole seconds left with the score, and on the frame the limit is reached adds the game-over
  // pop-up for `delegate` to the layer's parent at z 10. True on that frame.
  bool tickClock(int& elapsedFrames, int totalFrames, int score, MiniGameCommomBgLayer* bar,
                 MiniGameGameOverDelegate* delegate);

  // A full shell screen: the UICommon picture `background` at z 0, the layer at z 1 and its top
  // layer at z 4; the scene then holds the top layer and `top` lets go. Null when no scene.
  static engine::Scene* screenScene(const char* background, MiniGameBaseLayer* layer,
                                    engine::RefPtr<engine::Layer>& top);

 private:
  int unused_ = 0;  // cleared at set-up; read by nothing
};
