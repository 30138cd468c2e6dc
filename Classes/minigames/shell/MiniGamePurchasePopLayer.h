// The gem-unlock pop-up: the gem balance (StoreKeys::kGems) and a price, with close, play (pushes the
// practice catalogue) and unlock, which spends the price and tells the delegate. Unlock is off
// while the balance is below the price, and the balance is read again at the press, so a change
// made elsewhere while the pop-up was open is neither lost nor overdrawn. Every button closes the
// pop-up with the button sound. The pop layer is a child; the delegate is not owned.
#pragma once

#include "engine/widgets/Layer.h"

namespace engine {
class MenuItem;
}  // namespace engine
namespace MINIGAMEUI {
class MiniGamePopLayer;
}  // namespace MINIGAMEUI
class MiniGamePurchaseFinishedDelegate;

class MiniGamePurchasePopLayer : public engine::Layer {
 public:
  // A scene node holding the pop-up at z 1, for the opener to add where it wants it.
  static engine::Node* scene(int price, MiniGamePurchaseFinishedDelegate* delegate);
  static MiniGamePurchasePopLayer* create();
  bool init() override;
  bool initInfo();

  void closeCallback(engine::Ref* sender);
  void playCallback(engine::Ref* sender);
  void unlockCallback(engine::Ref* sender);

  int getGems() const { return gems_; }
  engine::MenuItem* getUnlockButton() const { return unlock_; }

 private:
  void close();

  MINIGAMEUI::MiniGamePopLayer* popLayer_ = nullptr;  // child
  int price_ = 0;
  int gems_ = 0;
  MiniGamePurchaseFinishedDelegate* delegate_ = nullptr;  // not owned, may be null
  engine::MenuItem* unlock_ = nullptr;                    // on the panel
};
