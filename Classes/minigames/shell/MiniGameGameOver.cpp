/*
 * Shows the game-over panel over a touch blocker and, on OK, passes control to the game through
 * ToResult() before removing itself. init() builds the panel, starts its animations and books a
 * delayed full-screen advert. That advert hangs on the process-wide service and not on this layer,
 * so it comes up even if the player has already pressed OK. The delegate is a plain pointer and
 * has to stay valid until then.
 */
#include "minigames/shell/MiniGameGameOver.h"

#include <cstdint>
#include <string>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Menu.h"
#include "minigames/shell/MiniGameGameOverDelegate.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

namespace {

// Longer than the pop of about 0.31 s, so the panel has reached full size before the advert is
// asked for.
constexpr float kInterstitialDelay = 0.7f;
constexpr float kPopTime = 0.3f;
constexpr uint8_t kDim = 150;

}  // namespace

MiniGameGameOver* MiniGameGameOver::create() { return engine::createAutoreleased<MiniGameGameOver>(); }

engine::Node* MiniGameGameOver::scene(MiniGameGameOverDelegate* delegate) {
  MiniGameGameOver* popup = create();
  if (popup != nullptr) popup->setDelegate(delegate);
  return MiniGameUtil::holdInScene(popup, 1);
}

bool MiniGameGameOver::init() {
  using namespace engine;
  QKAD::showAD(false);
  if (!Layer::init()) return false;
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(this);
  if (popLayer_ == nullptr) return false;

  Sprite* panel = MiniGameUtil::sprite("newpannel.png");
  MenuItemImage* ok =
      MiniGameUtil::button("ok1.png", "ok2.png", this, menuSelector(&MiniGameGameOver::clickOk));
  if (panel == nullptr || ok == nullptr) return false;
  panel->setPosition(kMiniGameSizeDevice.width / 2, kMiniGameSizeDevice.height / 2);
  panel->setScale(0.01f);
  popLayer_->addChild(panel);
  MiniGameUtil::placeOn(panel, MiniGameUtil::sprite("gameOver.png"), 0.5f, 0.8f);
  MiniGameUtil::placeOn(panel, MiniGameUtil::sprite("newzi.png"), 0.5f, 0.6f);
  // The content size takes no account of the 0.01 scale set above, so the button is placed for the
  // full-size panel and grows with it.
  const Size panelSize = panel->getContentSize();
  ok->setPosition(0.5f * panelSize.width, 0.3f * panelSize.height);
  if (MiniGameUtil::addMenu(panel, {ok}) == nullptr) return false;

  panel->runAction(Sequence::create(DelayTime::create(0.01f), ScaleTo::create(kPopTime, 1.0f)));
  // Only the backdrop fades, from clear to 150 of 255, in step with the panel's growth.
  popLayer_->setOpacity(0);
  popLayer_->runAction(FadeTo::create(kPopTime, kDim));

  // OK's close cleans this pop-up's own timers up; the service lives for the process. The key
  // is the pop-up's own, so a second game over never merely re-times the first request.
  const std::string key =
      "MiniGameGameOver.interstitial." + std::to_string(reinterpret_cast<std::uintptr_t>(this));
  // Zero interval and zero repeats make this a single call after the delay.
  Director::getInstance()->getScheduler()->schedule(&MiniGameGameOver::loadADInterstitial,
                                                    MiniGameSharedService::getGameInstance(), key, 0, 0,
                                                    kInterstitialDelay, false);
  return true;
}

// Uses no member, so it can run after the pop-up has been destroyed.
void MiniGameGameOver::loadADInterstitial(float /*dt*/) { QKAD::showInterstritial(); }

void MiniGameGameOver::close() { removeFromParentAndCleanup(true); }

void MiniGameGameOver::clickOk(engine::Ref* sender) {
  // Disabled first, so a second press cannot ask for the result twice. A sender that is no menu
  // item is accepted and just skips this.
  if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
  engine::AudioEngine::getInstance()->playEffect("button.wav");
  engine::RefPtr<MiniGameGameOver> keep(this);  // ToResult may change the scene around us
  if (delegate_ != nullptr) delegate_->ToResult();
  close();
}
