/*
 * Runs a timed fishing game: a hook swings under a boat, a touch casts it, and it reels in on a
 * catch or at the screen's edge. Each frame of play, update moves the clock and the hook and may
 * add shells and bubbles, while fish update themselves. hookState is shared with the fish: 0 and 1
 * swing, 2 casts, 3 reels in. A fish sets 3 when it bites, flies off when the reel ends and
 * reports its points through landed. The layer must be in its scene before the countdown is added,
 * and goStart brings in the first fish.
 */
#include "minigames/fishing/MiniGameFishingScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameSizes.h"
#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "minigames/fishing/BubbleTag.h"
#include "minigames/fishing/FishTag.h"
#include "minigames/fishing/ShellTag.h"
#include "minigames/shell/MiniGameCommomBgLayer.h"
#include "minigames/shell/MiniGameCountDownLayer.h"
#include "minigames/shell/MiniGameUtil.h"
#include "state/MiniGameSharedService.h"

namespace {

constexpr int kOverlayZ = 10;
constexpr int kRodZ = 1;
constexpr int kCatchZ = 2;
constexpr int kTopZ = 10;  // bubbles and points
constexpr int kFirstFish = 5;
constexpr float kReelRepeat = 2.0f;
// Degrees to either side of straight down.
constexpr float kSwingLimit = 60;
constexpr float kPi = 3.14159265358979f;

std::string fishingPath(const std::string& file) { return MiniGameUtil::getFishingPath(file.c_str()); }

}  // namespace

engine::Scene* MiniGameFishingScene::scene() {
  MiniGameFishingScene* game = create();
  MiniGameCommomBgLayer* bar = MiniGameCommomBgLayer::creatUILayer(true, 45);
  engine::Scene* scene = gameScene("MiniGameFishingScene", game, 0, bar, "", 0);
  if (scene == nullptr) return nullptr;
  game->topBar = bar;
  // Needs the layer's parent, so it follows gameScene.
  game->initCountDownLayer();
  return scene;
}

MiniGameFishingScene* MiniGameFishingScene::create() {
  return engine::createAutoreleased<MiniGameFishingScene>();
}

// The waits are in frames: a draw of 5 gives 300, which is 5 s at 60 frames a second.
MiniGameFishingScene::MiniGameFishingScene()
    : bestScore(MiniGameSharedService::getGameInstance()->getBestScore(kGameId)),
      specialWait(createRandomInt(5, 15) * 60),
      shellWait(createRandomInt(3, 8) * 60),
      bubbleWait(createRandomInt(3, 6) * 60) {}

bool MiniGameFishingScene::init() {
  if (!MiniGameBaseLayer::init()) return false;
  const engine::Size design = kMiniGameSizeDevice;
  const float w = design.width;
  const float h = design.height;
  MiniGameUtil::scaleLayerToMiddleBottom(this, design);
  hdAssets = MiniGameUtil::shouldShowHighRetinaImages();
  // Multiplies speeds and fixed distances, so that motion keeps pace with the larger pictures.
  scaleFactor = hdAssets ? 2 : 1;

  engine::Sprite* sea = engine::Sprite::create(fishingPath("sea.png"));
  engine::Sprite* sky = engine::Sprite::create(fishingPath("bg.png"));
  engine::Sprite* boat = engine::Sprite::create(fishingPath("chuan.png"));
  line = engine::Sprite::create(fishingPath("xian.png"));
  hook = engine::Sprite::create(fishingPath("gou.png"));
  if (sea == nullptr || sky == nullptr || boat == nullptr || line == nullptr || hook == nullptr) return false;

  const engine::Size seaSize = sea->getContentSize();
  // Keeps at least 300 above the water for sky and boat: with a height of 1000, a sea picture 800
  // high still gives a level of 700.
  seaLevel = std::min(seaSize.height, static_cast<float>(static_cast<int>(h - 300)));
  const float across = seaSize.width > 0 ? w / seaSize.width : 1.f;
  sea->setScaleX(across);
  sea->setAnchorPoint(engine::Vec2(0.5f, 0));
  sea->setPosition(0.5f * w, 0);
  addChild(sea, 0);
  sky->setScaleX(across);
  sky->setAnchorPoint(engine::Vec2(0.5f, 0));
  sky->setPosition(0.5f * w, seaLevel);
  addChild(sky, 0);

  const engine::Size boatSize = boat->getContentSize();
  boat->setAnchorPoint(engine::Vec2(0, 0));
  // Sinks a fifth of the boat below the water line.
  boat->setPosition(0.5f * w, seaLevel - 0.2f * boatSize.height);
  addChild(boat, 0);
  // Adds that fifth back, so the point where catches land lies at sea level, 40% along the boat.
  boatPoint = boat->getPosition() + engine::Vec2(0.4f * boatSize.width, 0.2f * boatSize.height);

  lineSize = line->getContentSize();
  // Anchored at the top, so that turning and stretching leave the upper end fixed at linePivot.
  line->setAnchorPoint(engine::Vec2(0.5f, 1));
  line->setScaleY(lineScale);
  line->setRotation(0);
  linePivot = engine::Vec2(0.5f * w + 2 * scaleFactor, seaLevel + 0.63f * boatSize.height);
  line->setPosition(linePivot);
  // Height of the hook with the line straight down at its starting length; fishHookUpdate ends the
  // reel once the hook is above it.
  hookRestY = linePivot.y - lineSize.height * lineScale;
  addChild(line, kRodZ);
  // Where a catch goes first, up and to the left of the pivot, before it drops to the boat.
  liftPoint = engine::Vec2(linePivot.x - 0.1f * w, linePivot.y + 0.1f * h);

  hook->setAnchorPoint(engine::Vec2(0.5f, 1));
  hookSize = hook->getContentSize();
  hook->setPosition(linePivot.x, hookRestY);
  addChild(hook, kRodZ);

  reelSpeed = static_cast<float>(scaleFactor);
  scheduleUpdate();
  setTouchMode(engine::TouchMode::AllAtOnce);
  setTouchEnabled(true);
  return true;
}

void MiniGameFishingScene::initCountDownLayer() {
  getParent()->addChild(MiniGameCountDownLayer::scene(this), kOverlayZ);
  gameState = -1;
}

void MiniGameFishingScene::goStart() {
  gameState = 0;
  // Fish are added here and not in init, so none swim during the countdown.
  for (int i = 0; i < kFirstFish; ++i) addOneFishToScene();
}

void MiniGameFishingScene::onTouchesBegan(const std::vector<engine::Touch*>& /*touches*/,
                                          engine::Event* /*event*/) {
  // Touches during a cast or a reel are ignored, so the line can be cast only while it swings.
  if (hookState > 1) return;
  // Remembers the direction of the swing, 0 or 1; the angle does not change during the cast, so
  // the swing goes on from where it stopped.
  savedSwing = hookState;
  hookState = 2;
}

void MiniGameFishingScene::onTouchesMoved(const std::vector<engine::Touch*>& /*touches*/,
                                          engine::Event* /*event*/) {}

void MiniGameFishingScene::onTouchesEnded(const std::vector<engine::Touch*>& /*touches*/,
                                          engine::Event* /*event*/) {}

void MiniGameFishingScene::onTouchesCancelled(const std::vector<engine::Touch*>& /*touches*/,
                                              engine::Event* /*event*/) {}

void MiniGameFishingScene::playSoundLagan() {
  // Stops the running sound first, so that a restart does not lay two over each other.
  if (reelSoundId >= 0) {
    engine::AudioEngine::getInstance()->stopEffect(static_cast<unsigned>(reelSoundId));
    reelSoundId = -1;
  }
  _playSoundLagan();
  // Clears an earlier timer, so a second call leaves just one repeat running.
  unschedule(&MiniGameFishingScene::_playSoundLagan);
  schedule(&MiniGameFishingScene::_playSoundLagan, kReelRepeat);
}

void MiniGameFishingScene::_playSoundLagan(float /*dt*/) {
  // An id of 0 or more means that a reel sound was started, and -1 means none; the other methods
  // rely on this.
  reelSoundId = static_cast<int>(engine::AudioEngine::getInstance()->playEffect("lagan.mp3"));
}

void MiniGameFishingScene::stopSoundLagan() {
  if (reelSoundId >= 0) engine::AudioEngine::getInstance()->stopEffect(static_cast<unsigned>(reelSoundId));
  reelSoundId = -1;
  // Without this the repeat would start the sound again within two seconds.
  unschedule(&MiniGameFishingScene::_playSoundLagan);
}

void MiniGameFishingScene::update(float /*dt*/) {
  if (gameState != 0) {
    // Play can end in the middle of a reel, and the sound would otherwise go on repeating.
    if (reelSoundId >= 0) stopSoundLagan();
    return;
  }
  if (topBar != nullptr && topBar->isPaused) {
    // The first frame that finds the flag only notes it. The next that still finds it restarts the
    // reel sound if there was one and clears both flags, so each pause is handled once.
    if (!pauseSeen) {
      pauseSeen = true;
    } else {
      // Back from the pause screen, which stopped every effect.
      if (reelSoundId >= 0) playSoundLagan();
      topBar->isPaused = false;
      pauseSeen = false;
    }
  }
  if (!catchOnLine && reelSoundId >= 0) stopSoundLagan();
  // Counted every frame but tested only in addOneFishToScene, so a special fish appears with the
  // first fish added after the wait is over.
  ++specialTick;
  GameTimeUpdate();
  fishHookUpdate();
  addShelleToScene();
  addBubbleToScene();
}

void MiniGameFishingScene::GameTimeUpdate() {
  // A special fish lowers elapsedFrames when it bites, which gives back playing time.
  if (tickClock(elapsedFrames, totalFrames, score, topBar, this)) gameState = 1;
}

void MiniGameFishingScene::fishHookUpdate() {
  const float width = kMiniGameSizeDevice.width;
  switch (hookState) {
    case 0:
      // One degree a frame, so a full swing from -60 to 60 takes 120 frames.
      swingAngle += 1;
      if (swingAngle >= kSwingLimit) hookState = 1;
      line->setRotation(swingAngle);
      break;
    case 1:
      swingAngle -= 1;
      if (swingAngle <= -kSwingLimit) hookState = 0;
      line->setRotation(swingAngle);
      break;
    case 2: {
      // This is a scale and not a length: each frame adds reelSpeed times the height of the line's
      // picture.
      lineScale += reelSpeed;
      line->setScaleY(lineScale);
      // The hook is moved only at the end of this method, so this is its position from the frame
      // before.
      const engine::Vec2 at = hook->getPosition();
      if (at.x < 0 || at.x > width || at.y < 0) hookState = 3;
      break;
    }
    case 3:
      lineScale -= reelSpeed;
      line->setScaleY(lineScale);
      // Only the height is compared, so a slanted cast comes back with a longer line.
      if (hook->getPositionY() > hookRestY) {
        // Leaving state 3 is also the signal for a hooked fish to let go and fly to the boat.
        hookState = savedSwing;
        // A heavy fish may have halved the speed, and the next cast must run at the normal one.
        reelSpeed = static_cast<float>(scaleFactor);
        // Lets the next fish bite.
        catchOnLine = false;
        stopSoundLagan();
      }
      break;
    default:
      break;
  }
  const float length = lineSize.height * lineScale;
  const float a = swingAngle * kPi / 180.f;
  // Done in every state so that the hook stays on the line's end. Positive angles lean left: with
  // length 100 and 30 degrees the hook is 50 to the left and about 87 below the pivot.
  hook->setPosition(linePivot - engine::Vec2(length * std::sin(a), length * std::cos(a)));
  hook->setRotation(swingAngle);
}

void MiniGameFishingScene::addOneFishToScene() {
  const float w = kMiniGameSizeDevice.width;
  const float h = kMiniGameSizeDevice.height;
  const int k = createRandomInt(1, 16);
  FishTag* fish = FishTag::create(fishingPath("y" + std::to_string(k) + ".png"));
  if (fish == nullptr) return;
  fish->fishSize = fish->getContentSize();
  fish->kind = k;
  const float direction = createRandomInt(0, 9) > 4 ? 1.f : -1.f;
  const int r = createRandomInt(0, 10);
  // From 1 to 2 times scaleFactor per frame, negative towards the left: a draw of 5 at factor 2
  // gives 3.
  fish->speed = (r / 10.f + 1) * scaleFactor * direction;
  const int y =
      createRandomInt(static_cast<int>(0.1f * h), static_cast<int>(seaLevel - 2 * fish->fishSize.height));
  const int m = createRandomInt(0, 5);
  // Starts 1 to 1.5 widths beyond the right edge, or beyond the left one if it heads right, which
  // is inside the 2 widths at which FishTag removes a fish.
  float x = fish->fishSize.width * (m / 10.f + 1) + w;
  if (direction > 0) {
    // Fish heading right are mirrored; FishTag sets the scale back to 1 when they bite.
    fish->setScaleX(-1);
    x = -fish->fishSize.width * (m / 10.f + 1);
  }
  fish->setAnchorPoint(engine::Vec2(0.3f, 0.5f));
  fish->setPosition(x, static_cast<float>(y));
  fish->scheduleUpdate();
  addChild(fish, kCatchZ);

  // The usual way out; past it, the fish just added is turned into a special one.
  if (specialTick <= specialWait) return;
  const int s = createRandomInt(11, 12);
  const std::string first = "y" + std::to_string(s) + "_";
  // Only the look changes: kind and fishSize stay those of the first picture, so points and reel
  // speed still follow k.
  fish->setTexture(engine::TextureCache::getInstance()->addImage(fishingPath(first + "1.png")));
  fish->special = true;
  // Replaces the drawn speed but keeps the direction, which the mirroring and the starting side
  // depend on.
  fish->speed = dynamicValue(2.1f) * direction;
  engine::Animation* swim = engine::Animation::create();
  if (swim != nullptr) {
    for (int frame = 1; frame <= 4; ++frame)
      swim->addSpriteFrameWithFile(fishingPath(first + std::to_string(frame) + ".png"));
    swim->setDelayPerUnit(0.1f);
    fish->runAction(engine::RepeatForever::create(engine::Animate::create(swim)));
  }
  specialTick = 0;
  specialWait = createRandomInt(5, 15) * 60;
}

void MiniGameFishingScene::addShelleToScene() {
  ++shellTick;
  // No shell is added while two are counted, but the tick runs on, so the next can come as soon as
  // the count drops.
  if (shellTick <= shellWait || shellCount > 1) return;
  // Reset before the shell is made, so a failed picture also waits a full interval before the next
  // try.
  shellTick = 0;
  shellWait = createRandomInt(3, 8) * 60;
  ShellTag* shell = ShellTag::create(fishingPath("beike1.png"));
  if (shell == nullptr) return;
  const float w = kMiniGameSizeDevice.width;
  const float h = kMiniGameSizeDevice.height;
  shell->lifetime = createRandomInt(4, 6) * 60;
  // Keeps shells between 20% and 80% of the width.
  const float x = w * createRandomInt(2, 8) / 10;
  const float y = h * engine::Random::instance().nextFloat() / 10 + 25 * scaleFactor;
  shell->setPosition(x, y);
  shell->scheduleUpdate();
  // Set before the shell is added, so that it is not seen at full strength ahead of its fade-in.
  shell->setOpacity(0);
  addChild(shell, kCatchZ);
  shell->runAction(engine::FadeIn::create(1.5f));
  ++shellCount;
}

void MiniGameFishingScene::addBubbleToScene() {
  ++bubbleTick;
  if (bubbleTick < bubbleWait) return;
  bubbleTick = 0;
  bubbleWait = createRandomInt(3, 6) * 60;
  const int n = createRandomInt(1, 4);
  const float w = kMiniGameSizeDevice.width;
  for (int i = 0; i < n; ++i) {
    BubbleTag* bubble = BubbleTag::create(fishingPath("pao.png"));
    if (bubble == nullptr) return;
    const float bh = bubble->getContentSize().height;
    // Starts one picture height below the bottom edge, out of sight.
    bubble->setPosition(w * createRandomInt(2, 8) / 10, -bh);
    bubble->setScale(createRandomInt(0, 10) / 10.f);
    // Each bubble ends at its own depth, 30 to 100 times scaleFactor plus its picture height below
    // the water line.
    bubble->topY = seaLevel - createRandomInt(30, 100) * scaleFactor - bh;
    addChild(bubble, kTopZ);
    // Rise per half second: a draw of 5 at factor 1 gives 45, or 90 a second.
    const float v = (createRandomInt(0, 10) / 10.f + 1) * 30 * scaleFactor;
    // Has no end of its own; BubbleTag stops it once the bubble reaches topY.
    bubble->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, v)),
                                 engine::MoveBy::create(0.5f, engine::Vec2(0, v)), nullptr)));
    bubble->scheduleUpdate();
  }
}

// Flies in two legs of one second, up to liftPoint and then down to boatPoint, shrinking and
// turning on the way. The second move must end on boatPoint, since FishTag takes reaching that
// point as the landing.
void MiniGameFishingScene::flyToBoat(engine::Node* caught, float endScale) {
  caught->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(1.f, liftPoint), engine::ScaleTo::create(1.f, 0.6f),
                            engine::RotateBy::create(1.f, 360), nullptr),
      engine::Spawn::create(engine::MoveTo::create(1.f, boatPoint), engine::ScaleTo::create(1.f, endScale),
                            engine::RotateBy::create(1.f, 480), nullptr),
      nullptr));
}

void MiniGameFishingScene::showPoints(const char* file) {
  engine::Sprite* points = engine::Sprite::create(fishingPath(file));
  if (points == nullptr) return;
  points->setPosition(boatPoint);
  addChild(points, kTopZ);
  // Gone once faded, so that a long game does not pile up invisible pictures.
  points->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, 50)),
                                             engine::FadeOut::create(0.5f), engine::RemoveSelf::create(),
                                             nullptr));
}

void MiniGameFishingScene::landed(int points) {
  score += points;
  // The number picks the picture, so 2 points show j2.png and 5 show j5.png; any new value needs a
  // picture of its own.
  showPoints(("j" + std::to_string(points) + ".png").c_str());
  engine::AudioEngine::getInstance()->playEffect("WhackBoo_normal.mp3");
}

void MiniGameFishingScene::ToResult() { bestScore = MiniGameBaseLayer::finishGame(kGameId, score); }
