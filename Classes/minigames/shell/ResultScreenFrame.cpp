/*
 * Opens a result screen in two stages: init sets up the blocking layer and the update counter,
 * then hold fills in the result, has the subclass lay out its panel and wraps the layer in a scene
 * node. The game id and target are read from the shell's globals inside hold, so both must still
 * belong to the finished game at that time.
 */
#include "minigames/shell/ResultScreenFrame.h"

#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGamePopLayer.h"
#include "minigames/shell/MiniGameUtil.h"

namespace {

constexpr int kReadyAt = 29;
constexpr float kPopTime = 0.3f;
constexpr float kPopFrom = 0.3f;

}  // namespace

bool ResultScreenFrame::init() {
  QKAD::showAD(false);
  if (!engine::Layer::init()) return false;
  popLayer_ = MINIGAMEUI::MiniGamePopLayer::createBlocker(nullptr);
  if (popLayer_ == nullptr) return false;
  scheduleUpdate();
  addChild(popLayer_);
  return true;
}

void ResultScreenFrame::update(float /*dt*/) {
  const int before = frames_++;
  // The 30th update sees 29, sets ready_ and winds frames_ back from 30 to 29. The 31st sees 29
  // again, but ready_ now blocks a second rewind and the count runs on.
  if (before == kReadyAt && ready_ == 0) {
    ready_ = 1;
    frames_ = kReadyAt;
  }
}

engine::Node* ResultScreenFrame::hold(ResultScreenFrame* layer, int score, int coins, int best) {
  if (layer == nullptr) return nullptr;
  layer->gameId_ = globle_GameId;
  layer->coins_ = coins;
  layer->score_ = score;
  layer->best_ = best;
  layer->passed_ = score >= targetScore;
  // Runs after the fields are set, so that the layout can read them.
  if (!layer->initResultLayer()) return nullptr;
  return MiniGameUtil::holdInScene(layer, 0);
}

void ResultScreenFrame::click() { engine::AudioEngine::getInstance()->playEffect("button.wav"); }

MiniGameImageLabelSprite* ResultScreenFrame::numberOn(engine::Node* panel, const char* family, int value,
                                                      float x, float y) {
  MiniGameImageLabelSprite* digits = MiniGameImageLabelSprite::digits(family);
  if (digits == nullptr) return nullptr;
  digits->showNumber(value, kVQImageLabelSpriteTextAlignmentCenter);
  MiniGameUtil::placeOn(panel, digits, x, y);
  return digits;
}

void ResultScreenFrame::popIn(engine::Node* panel) { MiniGameUtil::popIn(panel, kPopFrom, kPopTime); }
