/*
 * Builds the rules screen and starts the game from it. scene() copies the game id into the layer
 * before initReminderLayer() runs, because the name and rules pictures are looked up by that id.
 * Both modes share the name bar, the start button and the board; practice stops there with the
 * board near the middle, while challenge hangs a smaller board under the bar and goes on to
 * addChallenger(). A press on start runs closeReminder(), which schedules closeScene() to make the
 * switch.
 */
#include "minigames/shell/MiniGameReminder.h"

#include <string>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameImageLabelSprite.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"

namespace {

constexpr float kStartDelay = 0.5f;
constexpr float kRulesScale = 0.9f;
constexpr float kChallengeBoardScale = 0.72f;
constexpr float kSlideTime = 0.3f;
constexpr float kBubbleDelay = 0.3f;
constexpr float kBubbleGrow = 0.2f;
// Above the z 0 of the board and the client figure, so the name bar is drawn over both where they
// overlap.
constexpr int kBarZ = 5;

// The number goes straight after the prefix, without padding: numbered("name", 3) gives
// "name3.png".
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n) + ".png"; }

}  // namespace

engine::Scene* MiniGameReminder::scene(int /*unused*/) {
  MiniGameReminder* layer = create();
  if (layer == nullptr) return nullptr;
  // closeScene() also uses this copy, so a later change of the global does not alter which game
  // this screen starts.
  layer->gameId_ = globle_GameId;
  if (!layer->initReminderLayer()) {
    engine::logError("MiniGameReminder: the rules of game %d could not be laid out", layer->gameId_);
    return nullptr;
  }
  return screenScene("tsbg.png", layer, layer->topLayer_);
}

MiniGameReminder* MiniGameReminder::create() { return engine::createAutoreleased<MiniGameReminder>(); }

bool MiniGameReminder::init() {
  QKAD::showAD(false);
  if (!MiniGameBaseLayer::init()) return false;
  design_ = kMiniGameSizeDevice;
  topLayer_ = engine::Layer::create();
  if (!topLayer_) return false;
  MiniGameUtil::scaleLayerToMiddleTop(topLayer_.get(), design_);
  scheduleUpdate();
  return true;
}

// A missing bar, start button, menu or board returns false, and scene() then gives up the whole
// screen. The name plate and the rules picture are optional: without them the screen is still
// built.
bool MiniGameReminder::initReminderLayer() {
  using namespace engine;
  const float w = design_.width;
  const float h = design_.height;
  Sprite* nameBar = MiniGameUtil::fullWidthBar("bar1.png", design_, 0);
  if (nameBar == nullptr) return false;
  const Size barSize = nameBar->getContentSize();
  if (Sprite* plate = MiniGameUtil::sprite("gamenamebar.png")) {
    plate->setPosition(plate->getContentSize().width / 2, barSize.height / 2);
    nameBar->addChild(plate);
    MiniGameUtil::placeOn(plate, MiniGameUtil::sprite(numbered("name", gameId_).c_str()), 0.5f, 0.5f);
  }
  MenuItemImage* start =
      MiniGameUtil::button("start.png", "start1.png", this, menuSelector(&MiniGameReminder::closeReminder));
  if (start == nullptr) return false;
  start_ = start;
  // Half its own width in from the right end puts the button flush with the edge: on a bar 640
  // wide, a button 100 wide is centred at x 590.
  start->setPosition(barSize.width - start->getContentSize().width / 2, barSize.height / 2);
  if (MiniGameUtil::addMenu(nameBar, {start}) == nullptr) return false;
  topLayer_->addChild(nameBar, kBarZ);

  Sprite* board = MiniGameUtil::sprite("tsbar.png");
  if (board == nullptr) return false;
  if (Sprite* rules = MiniGameUtil::sprite(numbered("remind", gameId_).c_str())) {
    rules->setScale(kRulesScale);
    MiniGameUtil::placeOn(board, rules, 0.5f, 0.5f);
  }
  if (isMiniGamePractice) {
    board->setPosition(w / 2, 0.45f * h);
    topLayer_->addChild(board, 0);
    return true;
  }
  // With the anchor at the top centre, the board hangs from the lower edge of the bar, and the
  // scale set below shrinks it towards that edge. A centre anchor would need a different y for
  // each scale.
  board->setAnchorPoint(Vec2(0.5f, 1.0f));
  board->setPosition(w / 2, h - barSize.height);
  topLayer_->addChild(board, 0);
  board->setScale(kChallengeBoardScale);
  return addChallenger();
}

bool MiniGameReminder::addChallenger() {
  using namespace engine;
  const int client = GameSharedService::getGameInstance()->getPeopleIndex();
  Sprite* figure = MiniGameUtil::sprite(numbered("ui_body_", client).c_str(), false);
  Sprite* bubble = MiniGameUtil::sprite("ui_dhk.png", false);
  Sprite* words = MiniGameUtil::sprite("ui_dhk_4.png", false);
  MiniGameImageLabelSprite* digits = MiniGameImageLabelSprite::digits("ui_szt_", false);
  // All four pieces are checked before the first one is attached, so a failure never leaves half a
  // client on the top layer.
  if (figure == nullptr || bubble == nullptr || words == nullptr || digits == nullptr) return false;
  const Vec2 place(0.28f * design_.width, 0);
  figure->setAnchorPoint(Vec2(0.5f, 0));
  // The figure starts exactly one design width to the left of its place: for a width of 640 it
  // slides from x -460.8 to 179.2.
  figure->setPosition(place.x - design_.width, place.y);
  topLayer_->addChild(figure);
  const Size figureSize = figure->getContentSize();
  bubble->setAnchorPoint(Vec2(0, 0.5f));
  // The bubble is a child of the figure, so it is placed in the figure's own coordinates and
  // slides in with it. On a figure of 200 by 400 its left middle point sits at (140, 240).
  bubble->setPosition(0.7f * figureSize.width, 0.6f * figureSize.height);
  figure->addChild(bubble);
  words->setAnchorPoint(Vec2(0, 0));
  words->setPosition(0, 0);
  bubble->addChild(words);
  digits->showNumber(targetScore, kVQImageLabelSpriteTextAlignmentCenter);
  MiniGameUtil::placeOn(words, digits, 160.0f / 369.0f, 0.536f);

  figure->runAction(MoveTo::create(kSlideTime, place));
  // Scale 0 hides the bubble, with its words and digits, during the slide. The delay equals
  // kSlideTime, so it starts to grow when the figure stops and is full size after 0.5 s.
  bubble->setScale(0);
  bubble->runAction(Sequence::create(DelayTime::create(kBubbleDelay), ScaleTo::create(kBubbleGrow, 1.0f)));
  return true;
}

void MiniGameReminder::closeReminder(engine::Ref* /*sender*/) {
  engine::AudioEngine::getInstance()->playEffect("button.wav");
  // A second press within the delay only re-times the one switch.
  scheduleOnce(&MiniGameReminder::closeScene, kStartDelay);
}

void MiniGameReminder::closeScene(float /*dt*/) { GameSwitch::replaceWith(gameId_); }
