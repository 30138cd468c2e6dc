// One CardMemory card: a picture menu item that turns up to show its picture and back to show
// the card back, squeezing across as it turns. The card menu owns it; `previous` is a plain
// pointer to the card turned up before it in the same pair (a sibling in the same menu).
#pragma once

#include <functional>

#include "engine/widgets/MenuItem.h"
#include "minigames/cardmemory/CarTpye.h"

class MiniGameCardItem : public engine::MenuItemImage {
 public:
  static constexpr int kFaceUp = 0;
  static constexpr int kReady = 1;  // face down
  static constexpr int kTurning = 2;

  using Callback = std::function<void(MiniGameCardItem*)>;
  // A card showing `normal` (and `selected`, `disabled`) that calls `callback` when tapped; null
  // when the engine's item cannot be made.
  static MiniGameCardItem* createCardItem(const char* normal, const char* selected, const char* disabled,
                                          const Callback& callback);
  virtual void initSprite();  // ready, no previous card

  void initCardPicType(int picture);
  // Up: shows its picture 0.6 s later and, 0.5 s after that, judges the pair with `previous`
  // (turning both back when they differ, one point off the budget).
  void turnFrontWithPreItem(MiniGameCardItem* previous);
  void turnBack();  // down again, ready 0.6 s later
  bool isPair(const MiniGameCardItem* other) const;

  void turnFrontCallBack();
  void turnBackCallBack();
  void turnFrontCallBackEnd();
  void turnBackCallBackEnd();

  int getState() const { return state; }
  picType getPicture() const { return picture; }

 private:
  void showFile(int number);  // "p<number>.png" as both normal and selected picture

  MiniGameCardItem* previous = nullptr;  // not owned
  int state = kReady;
  picType picture = 0;
};
