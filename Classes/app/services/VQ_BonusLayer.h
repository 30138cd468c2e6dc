// The daily-bonus pop-up: three chests over a modal pop layer; the tapped one flies to the centre,
// opens and pays 100, 200 or 300 coins. It owns its layers, chest menu and opened chest, retains the
// chest buttons, stores the claim with its coins at the tap (announced when the chest has opened)
// and removes itself from its parent, with clean-up, once it has left.
#pragma once

#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

class VQ_BonusLayer : public engine::Layer {
 public:
  // Null when the set-up fails; the creator adds it to the running scene.
  static VQ_BonusLayer* create();
  bool init() override;

  // A random integer from min to max inclusive (min when max is below it).
  int createRandomInt(int min, int max);

  // --- Chests ---
  void InitBox();
  void OpenBox(engine::Ref* chest);  // the chest buttons' tap handler
  // Starts the next countdown and counts the bonus.
  void CountDownAgain();

  // --- Action ends (each gets the node that ran the action) ---
  void layerEnterActionEnd(engine::Node* node);
  void boxMoveEnd(engine::Node* node);
  void boxOpenEnd(engine::Node* node);
  void addCoinsMoveEnd(engine::Node* node);
  void boxLayerMoveEnd(engine::Node* node);

  int getReward() const { return reward_; }
  const engine::RefVector<engine::MenuItemImage>& getChestButtons() const { return chestButtons_; }

  static constexpr int kFirstChestTag = 10;

 public:
  VQ_BonusLayer() = default;  // use create()

 private:
  void setChestsEnabled(bool enabled);

  QZUI::QZPopLayer* popLayer_ = nullptr;                   // child
  engine::Layer* chestLayer_ = nullptr;                    // child
  engine::Menu* chestMenu_ = nullptr;                      // child of the chest layer
  engine::Sprite* openedChest_ = nullptr;                  // child of the chest layer
  engine::RefVector<engine::MenuItemImage> chestButtons_;  // retained, in creation order
  int chestCount_ = 0;
  int reward_ = 0;
  float layoutScale_ = 1.0f;
  int chosenTag_ = 0;
};
