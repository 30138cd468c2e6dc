/*
 * Turns a memory card over by squeezing its width, changing the picture while it is narrow and
 * widening it again. The layer starts a turn with the card opened before it, or null for the first
 * of a pair. When the turn ends, the card compares itself with that one, and two that differ both
 * turn back. state follows this from kReady through kTurning to kFaceUp, and returns to kReady
 * when a card is face down again.
 */
#include "minigames/cardmemory/MiniGameCardItem.h"

#include <string>

#include "engine/actions/Actions.h"
#include "minigames/cardmemory/MiniGameCardMemoryLayer.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

constexpr float kHalfTurn = 0.3f;
constexpr float kSqueeze = 0.2f;
constexpr float kShowPause = 0.5f;
// Pictures 0 to 17 show as p1 to p18, so the back takes the next number.
constexpr int kBackNumber = 19;

}  // namespace

MiniGameCardItem* MiniGameCardItem::createCardItem(const char* normal, const char* selected,
                                                   const char* disabled, const Callback& callback) {
  return engine::createAutoreleased<MiniGameCardItem>([&](MiniGameCardItem* card) {
    // The callback is copied because the lambda outlives this call, while the card is held by
    // plain pointer, so the card's own callback doesn't keep it alive.
    const engine::MenuCallback call = [card, callback](engine::Ref*) {
      if (callback) callback(card);
    };
    if (!card->initWithFiles(normal, selected, disabled, call)) return false;
    card->initSprite();
    return true;
  });
}

void MiniGameCardItem::initSprite() {
  state = kReady;
  previous = nullptr;
}

void MiniGameCardItem::initCardPicType(int value) { picture = value; }

bool MiniGameCardItem::isPair(const MiniGameCardItem* other) const {
  return other != nullptr && other->picture == picture;
}

void MiniGameCardItem::showFile(int number) {
  const std::string file = "p" + std::to_string(number) + ".png";
  const std::string path = MiniGameUtil::getCardMemoryPath(file.c_str());
  // Both images get the same file, so pressing a card doesn't reveal or hide its face.
  setNormalImageFile(path);
  setSelectedImageFile(path);
}

void MiniGameCardItem::turnFrontWithPreItem(MiniGameCardItem* before) {
  previous = before;
  state = kTurning;
  // The face appears after 0.3 s, at a fifth of the width, and the card is full width at 0.6 s.
  // The pause leaves it in view until 1.1 s, when the comparison runs.
  runAction(engine::Sequence::create(
      engine::ScaleTo::create(kHalfTurn, kSqueeze, 1.f),
      engine::CallFunc::create(this, &MiniGameCardItem::turnFrontCallBack),
      engine::ScaleTo::create(kHalfTurn, 1.f, 1.f), engine::DelayTime::create(kShowPause),
      engine::CallFunc::create(this, &MiniGameCardItem::turnFrontCallBackEnd), nullptr));
}

void MiniGameCardItem::turnFrontCallBack() { showFile(picture + 1); }

void MiniGameCardItem::turnFrontCallBackEnd() {
  state = kFaceUp;
  // The first card of a pair and a matching second one stay face up. A mismatch costs one point,
  // taken once because just the second card gets here with a card to compare.
  if (previous == nullptr || isPair(previous)) return;
  --MiniGameCardMemoryLayer::score;
  previous->turnBack();
  turnBack();
}

// Also called on the earlier card by the later one. The card remains kTurning for the whole 0.6 s
// and is kReady only when its back is fully shown.
void MiniGameCardItem::turnBack() {
  state = kTurning;
  runAction(engine::Sequence::create(engine::ScaleTo::create(kHalfTurn, kSqueeze, 1.f),
                                     engine::CallFunc::create(this, &MiniGameCardItem::turnBackCallBack),
                                     engine::ScaleTo::create(kHalfTurn, 1.f, 1.f),
                                     engine::CallFunc::create(this, &MiniGameCardItem::turnBackCallBackEnd),
                                     nullptr));
}

void MiniGameCardItem::turnBackCallBack() { showFile(kBackNumber); }

void MiniGameCardItem::turnBackCallBackEnd() { state = kReady; }
