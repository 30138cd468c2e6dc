/*
 * Hands the game switch four pairs of a game id and a pointer to that game's scene function;
 * registering builds no scene here, since the functions are passed and not called.
 */
#include "minigames/HallRoadGames.h"

#include "minigames/birdfly/MiniGameBirdFlyScene.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/jump/MiniGameJumpScene.h"
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"
#include "minigames/shell/MiniGameSwitch.h"

void registerHallRoadGames() {
  MiniGameSwitch::registerGame(MiniGameJumpLadderScene::kGameId, &MiniGameJumpLadderScene::scene);
  MiniGameSwitch::registerGame(MiniGameJumpScene::kGameId, &MiniGameJumpScene::scene);
  MiniGameSwitch::registerGame(MiniGameBirdFlyScene::kGameId, &MiniGameBirdFlyScene::scene);
  MiniGameSwitch::registerGame(MiniGameBreakOutScene::kGameId, &MiniGameBreakOutScene::scene);
}
