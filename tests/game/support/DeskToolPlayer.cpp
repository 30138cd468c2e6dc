/*
 * Common ground for the desk tool players: a failed wait goes through stalled, whose false the
 * caller can return directly. The tool list is either whole or emptied.
 */
#include "game/support/DeskToolPlayer.h"

#include <gtest/gtest.h>

#include "engine/testing/TestDriver.h"
#include "flow/ZOL_DisplayScene.h"
#include "flow/state/GameSharedService.h"

VQTouchableSprite* DeskToolPlayer::tool(int step) const {
  // A negative step or one past the end gives null, which is also what an emptied list answers for
  // every step.
  return step >= 0 && step < static_cast<int>(tools_.size()) ? tools_[static_cast<std::size_t>(step)]
                                                             : nullptr;
}

void DeskToolPlayer::watchVideo() {
  // Set first, since the completion call carries no word of what was unlocked.
  GameSharedService::getGameInstance()->setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted_Tool);
  GameSharedService::getGameInstance()->onVideoCompleted();
  driver_.step();
}

bool DeskToolPlayer::waitForResult() {
  return framesUntil([&] { return driver_.findByClass<ZOL_DisplayScene>() != nullptr; }) >= 0 ||
         stalled("balloons");
}

bool DeskToolPlayer::keepToolsIfAllFound() {
  for (VQTouchableSprite* t : tools_) {
    if (t == nullptr) {
      tools_.clear();
      return false;
    }
  }
  return true;
}

bool DeskToolPlayer::stalled(const char* step) {
  ADD_FAILURE() << treatment_ << " player: the " << step << " stalled";
  return false;
}
