/*
 * Does the work the mini-games share: putting a scene together, counting down the clock and
 * closing a game. A game's scene comes from gameScene() and other screens from screenScene().
 * During play tickClock() advances the caller's own frame counter and opens the game-over pop-up
 * at the limit, and finishGame() then updates the best score and lays the result over the running
 * scene.
 */
#include "minigames/shell/MiniGameBaseLayer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "minigames/shell/MiniGameBgLayer.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameGameOver.h"
#include "minigames/shell/MiniGameResult.h"
#include "minigames/shell/MiniGameResultLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"
#include "state/ShellGlobals.h"

namespace {

constexpr int kResultZ = 10;
constexpr int kTopBarZ = 3;

}  // namespace

bool MiniGameBaseLayer::init() {
  if (!QZKeyPadScence::init()) return false;
  unused_ = 0;
  return true;
}

engine::Scene* MiniGameBaseLayer::screenScene(const char* background, MiniGameBaseLayer* layer,
                                              engine::RefPtr<engine::Layer>& top) {
  engine::Scene* scene = engine::Scene::create();
  if (scene == nullptr || layer == nullptr || !top) return nullptr;
  const std::string picture = MiniGameUtil::getUICommonPath(background);
  if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(picture.c_str())) scene->addChild(bg, 0);
  scene->addChild(layer, 1);
  scene->addChild(top.get(), 4);
  // The scene now holds the layer, so the caller's own pointer is emptied; on the early return
  // above it is left as it was.
  top.reset();
  return scene;
}

engine::Scene* MiniGameBaseLayer::gameScene(const char* name, MiniGameBaseLayer* game, int gameZ,
                                            MiniGameCommomBgLayer* bar, const std::string& background,
                                            int backgroundZ) {
  engine::Scene* scene = engine::Scene::create();
  if (scene == nullptr || game == nullptr || bar == nullptr) {
    engine::logError("%s: the game could not be built", name);
    return nullptr;
  }
  // An empty name means the game draws its own background, so no layer is added.
  if (!background.empty()) {
    if (MiniGameBgLayer* bg = MiniGameBgLayer::layerWithFile(background.c_str()))
      scene->addChild(bg, backgroundZ);
  }
  scene->addChild(game, gameZ);
  scene->addChild(bar, kTopBarZ);
  // The end's panels are cached now, so that they are made ahead, not in the frame the pop-up opens.
  for (const char* panel : {"newpannel.png", isMiniGamePractice ? "resultBar.png" : "ui_jstkt.png"})
    engine::TextureCache::getInstance()->addImage(MiniGameUtil::getUICommonPath(panel));
  return scene;
}

bool MiniGameBaseLayer::tickClock(int& elapsedFrames, int totalFrames, int score, MiniGameCommomBgLayer* bar,
                                  MiniGameGameOverDelegate* delegate) {
  ++elapsedFrames;
  if (bar != nullptr) bar->getScoreAndTimer(static_cast<int>((totalFrames - elapsedFrames) / 60.0), score);
  // Equality makes this true in a single call: with a limit of 2700 the 2700th call opens the
  // pop-up, and a 2701st would return false without a second one.
  if (elapsedFrames != totalFrames) return false;
  if (getParent() != nullptr) getParent()->addChild(MiniGameGameOver::scene(delegate), kResultZ);
  return true;
}

// Returns the best score after this game. With a stored best of 50, a score of 60 replaces it, 40
// leaves it, and 50 is written again only when bestOnEqual is set. For an unknown id nothing is
// stored and the score itself counts as the best.
int MiniGameBaseLayer::finishGame(int gameId, int score, bool bestOnEqual) {
  int best = score;
  if (isMiniGameId(gameId)) {
    MiniGameSharedService* service = MiniGameSharedService::getGameInstance();
    best = service->getBestScore(gameId);
    if (score > best || (bestOnEqual && score == best)) {
      best = score;
      service->setBestScore(gameId, best);
    }
  } else {
    engine::logError("MiniGameBaseLayer: no game %d, best score not kept", gameId);
  }
  const int coins = miniGameCoinsForScore(gameId, score);
  // Practice and challenge end on different screens, chosen by the same flag that picked the panel
  // cached in gameScene().
  engine::Node* result = isMiniGamePractice ? MiniGameResult::scene(score, coins, best)
                                            : MiniGameResultLayer::scene(score, coins, best);
  engine::Scene* running = engine::Director::getInstance()->getRunningScene();
  if (result == nullptr || running == nullptr) {
    engine::logError("MiniGameBaseLayer: the result screen could not be shown");
    // The best score was already stored above, so it survives even when no result can be shown.
    return best;
  }
  running->addChild(result, kResultZ);
  return best;
}
