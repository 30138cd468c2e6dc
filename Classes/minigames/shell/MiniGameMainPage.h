// The practice catalogue: a top bar with a close button over a grid of the nine game cells, two
// per row, opened on the page's first frame. A cell's tap selects its game for practice and pushes
// its rules screen; close pops the catalogue 0.6 s after the press. Building a page sets practice
// mode.
//
// When built while getCoin is not 0 (coins still to count in), a coin leaves the cell of
// globle_GameId, flies to the coin plate with a sparkle and the plate's number counts up to
// StoreKeys::kCoins; cells and close are inert until the count ends. The plate itself stays hidden.
// The layer retains its top layer until scene() placed it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "minigames/shell/MiniGameBaseLayer.h"
#include "minigames/shell/MiniGameScrollViewDelegate.h"

namespace engine {
class MenuItem;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

class MiniGameImageLabelSprite;

class MiniGameMainPage : public MiniGameBaseLayer, private MiniGameScrollViewDelegate {
 public:
  // The int is not read. keepProp false clears the shell's prize record, true keeps it.
  static engine::Scene* scene(int unused, bool keepProp);
  static MiniGameMainPage* create();
  MiniGameMainPage();
  ~MiniGameMainPage() override;
  bool init() override;
  void update(float dt) override;

  // --- Buttons ---
  void selectCellInScrollItemMenuCallFunc(engine::Ref* sender);
  void closeMainPage(engine::Ref* sender);
  void goBack(float dt);

  // --- Coin count-up ---
  void moveCoinToAim(float dt);
  void addCoinUpdate(float dt);
  // Coins added per count-up step for `coins` to count in: 1 up to 30, one more per 20 after, 10
  // above 190.
  static int countStepFor(int coins);

  // Accepts every touch and swallows none: the page blocks nothing.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  bool isSettled() const { return settled_; }
  bool isGridOpened() const { return gridOpened_; }
  int getShownCoins() const { return shownCoins_; }
  void setCellCount(int count) { cellCount_ = count; }

 private:
  int numberOfCellInScrollView(MiniGameScrollView* view) override;
  int numberOfCellInARow(MiniGameScrollView* view) override;
  engine::Size sizeOfCellInScrollView(MiniGameScrollView* view) override;
  engine::MenuItemImage* itemInScrollViewAtIndex(MiniGameScrollView* view, int index) override;

  bool initTopBar();

  engine::Size design_;
  engine::RefPtr<engine::Layer> topLayer_;  // until scene() places it
  engine::Layer* top_ = nullptr;            // the same layer, owned by the scene once placed
  int cellCount_ = 0;
  bool gridOpened_ = false;
  int shownCoins_ = 0;
  MiniGameImageLabelSprite* coinLabel_ = nullptr;  // on the hidden coin plate
  engine::Vec2 coinAim_;                           // in the top layer's space
  engine::Sprite* cellCoin_ = nullptr;             // on the cell of the last game
  engine::Sprite* flyingCoin_ = nullptr;           // on the top layer
  engine::ParticleSystem* sparkle_ = nullptr;      // on the flying coin, removes itself
  bool settled_ = true;
  int countStep_ = 1;
  bool closing_ = false;  // close was pressed: cells no longer push
};
