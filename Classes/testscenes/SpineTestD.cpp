/*
 * Turns the handle's position into a fraction of the track and feeds the change in that fraction
 * to the skeleton as time. Start and move reports run the same step, which limits the handle,
 * undoes a move in the wrong direction, then advances the pose. Position and progress are kept
 * from one step to the next.
 */
#include "testscenes/SpineTestD.h"

#include <algorithm>
#include <cmath>

#include "app/GameSizes.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "testscenes/TestSceneFrame.h"

engine::Scene* SpineTestD::createScene() { return TestSceneFrame::createScene<SpineTestD>(); }

SpineTestD* SpineTestD::create() { return engine::createAutoreleased<SpineTestD>(); }

bool SpineTestD::init() {
  if (!engine::Layer::init()) return false;
  skeleton = TestSceneFrame::loadScrubbedFigure(this);
  if (skeleton == nullptr) return false;

  handle = VQTouchableSprite::create("kzt_ui_get_1.png");
  if (handle == nullptr) return false;
  handle->setPosition(engine::Director::getInstance()->getWinSize().width * 0.5f, 100);
  handle->setDelegate(this);
  addChild(handle, 0);
  handleY = handle->getPositionY();
  halfHandleWidth = handle->getContentSize().width * 0.5f;
  // The x set above was provisional; the handle starts at the left end, which matches progress 0.
  handle->setPositionX(halfHandleWidth);
  lastHandlePosition = handle->getPosition();
  direction = 0;
  progress = 0;
  lastProgress = 0;
  TestSceneFrame::claimTouches(this);
  return true;
}

void SpineTestD::didStartMovingSprite(VQTouchableSprite*) {
  const float h = halfHandleWidth;
  const float track = kSizeDevice.width - 2 * h;
  handle->setPositionY(handleY);
  // Limiting x first keeps the fraction between 0 and 1. With a width of 1000 and a half handle of
  // 50 the track is 900 long, x stays within 50 to 950, and 500 gives 0.5.
  handle->setPositionX(std::min(std::max(handle->getPositionX(), h), kSizeDevice.width - h));
  const float f = (handle->getPositionX() - h) / track;
  if ((direction == 0 && progress > f) || (direction == 1 && progress < f))
    handle->setPositionX(lastHandlePosition.x);
  // Measured again because the handle may just have been put back; the change is then zero and the
  // figure stands still.
  progress = (handle->getPositionX() - h) / track;
  lastHandlePosition = handle->getPosition();
  engine::log(">>>: %f", static_cast<double>(progress));
  if (direction == 0 && progress == 1)
    direction = 1;
  else if (direction == 1 && progress == 0)
    direction = 0;
  // Progress falls on the way left, but time must still run forward. From 0.2 to 0.6, or back,
  // advances 0.2 seconds.
  skeleton->advance(std::fabs(progress - lastProgress) * 0.5f);
  lastProgress = progress;
}

void SpineTestD::didMoveSprite(VQTouchableSprite* sprite) { didStartMovingSprite(sprite); }

void SpineTestD::toMiniMainPage(engine::Ref*) {
  engine::Director::getInstance()->pushScene(MiniGameMainPage::scene(4, true));
}
