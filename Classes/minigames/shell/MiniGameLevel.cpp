/*
 * Builds a panel over a blocking layer that shows the level needed by the game globle_GameId names
 * while the pop-up is being made. The blocker carries the panel, and the panel carries the digits
 * and the button, so removing this layer takes the whole pop-up with it.
 */
#include "minigames/shell/MiniGameLevel.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/MenuItem.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/ShellGlobals.h"

namespace {

constexpr int kTableGames = 8;
constexpr int kLevelNeeded[kTableGames] = {1, 3, 5, 6, 7, 8, 9, 10};
constexpr float kPanelFrom = 0.2f;
constexpr float kPopTime = 0.3f;

}  // namespace

int MiniGameLevel::levelNeededBy(int gameId) {
  // Ids start at 1 and the table at 0: game 4 reads entry 3 and gives 6. The range test keeps id 0
  // and negative ids from indexing outside the table.
  if (gameId >= 1 && gameId <= kTableGames) return kLevelNeeded[gameId - 1];
  // The last game has no entry in the table by design, so its 0 is returned without a log line;
  // other ids outside the table are logged first.
  if (gameId != kMiniGameCount) engine::logError("MiniGameLevel: no game %d, shows level 0", gameId);
  return 0;
}

engine::Node* MiniGameLevel::scene() { return MiniGameUtil::holdInScene(create(), 1); }

MiniGameLevel* MiniGameLevel::create() { return engine::createAutoreleased<MiniGameLevel>(); }

MiniGameLevel::~MiniGameLevel() = default;

bool MiniGameLevel::init() {
  using namespace engine;
  QKAD::showAD(true);
  if (!MiniGameBaseLayer::init()) return false;
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(this);
  if (popLayer_ == nullptr) return false;
  Sprite* panel = MiniGameUtil::sprite("tanchukuang1.png");
  if (panel == nullptr) return false;
  panel->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  popLayer_->addChild(panel);
  const Size size = panel->getContentSize();
  MiniGameUtil::placeOn(panel, MiniGameUtil::sprite("lzi.png"), 0.5f, 0.7f);
  levelLabel_ = MiniGameImageLabelSprite::digits("shuzi2-");
  if (levelLabel_ == nullptr) return false;
  // The id is read once, here; a later change of globle_GameId does not alter the number shown.
  levelLabel_->showNumber(levelNeededBy(globle_GameId), kVQImageLabelSpriteTextAlignmentLeft);
  MiniGameUtil::placeOn(panel, levelLabel_, 0.64f, 0.39f);
  MenuItemImage* ok =
      MiniGameUtil::button("mok1.png", "mok2.png", this, menuSelector(&MiniGameLevel::actionEndCallback));
  if (ok == nullptr) return false;
  ok->setPosition(size.width / 2, 0.2f * size.height);
  if (MiniGameUtil::addMenu(panel, {ok}) == nullptr) return false;
  MiniGameUtil::popIn(panel, kPanelFrom, kPopTime);
  MiniGameUtil::dimIn(popLayer_, 0, kPopTime);
  return true;
}

void MiniGameLevel::actionEndCallback(engine::Ref* /*sender*/) { close(); }

void MiniGameLevel::close() { removeFromParentAndCleanup(true); }
