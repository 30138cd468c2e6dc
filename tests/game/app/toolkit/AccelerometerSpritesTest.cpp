// The accelerometer sprites: the shake sprite's threshold per axis, its listener across switching,
// covering scenes and removal; the pour-out sprite's tilt rule, tap and listeners.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/toolkit/VQPourOutAccelerateSprite.h"
#include "app/toolkit/VQShakeAccelerateSprite.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Device.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::test::TestDriver;

// Feeds made-up accelerometer readings, taps and frames to two toolkit sprites and checks what
// their delegates hear. Each fixture runs an empty scene, notes how many listeners the dispatcher
// then holds, and judges a sprite by the listeners it adds to that baseline. The recorders are
// fixture members that the sprites reach through a delegate pointer, so a test reads its results
// from them after driving frames. A reading passed to the driver also runs one frame, which is why
// counts of reports and turned degrees can be exact.
std::size_t listenerCount() { return engine::Director::getInstance()->getEventDispatcher()->listenerCount(); }

// Counts reports; optionally switches the sprite off (as the leg scene does) or removes it.
struct ShakeRecorder final : VQShakeAccelerateSpriteDelegate {
  int reports = 0;
  // With this set, the first report turns the sprite off from inside its own callback, so the code
  // after the delegate call must cope with a changed state.
  bool switchOff = false;
  bool removeSprite = false;
  void startOrResumeShakeOutFlour(VQShakeAccelerateSprite* sprite) override {
    ++reports;
    if (switchOff) sprite->setAccelerometerEnabled(false);
    // Comes last because removal may drop the final reference to the sprite, after which the
    // pointer must not be used.
    if (removeSprite) sprite->removeFromParentAndCleanup(true);
  }
};

class Game_ShakeSprite : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    driver().runScene(scene_);
    // Taken once the scene runs, so that listeners belonging to the engine or the driver do not
    // count as the sprite's.
    baseListeners_ = listenerCount();
  }

  VQShakeAccelerateSprite* addSprite() {
    VQShakeAccelerateSprite* sprite = VQShakeAccelerateSprite::spriteWithFileName("zzgc_gj_jt_1.png");
    EXPECT_NE(sprite, nullptr);
    // The recorder is a fixture member and outlives the calls made during a test; the sprite
    // starts with its accelerometer off, so a test has to switch it on.
    sprite->setDelegate(&recorder_);
    sprite->setPosition(320, 480);
    scene_->addChild(sprite);
    return sprite;
  }

  // The subtraction is unsigned: if the count fell below the baseline, it would wrap to a huge
  // number and fail the comparison rather than pass as zero.
  std::size_t extraListeners() const { return listenerCount() - baseListeners_; }

  engine::Scene* scene_ = nullptr;
  std::size_t baseListeners_ = 0;
  ShakeRecorder recorder_;
};

// Each axis is compared by itself, by absolute value, and 1.5 exactly counts. The last case shows
// that the axes are not combined: 1.4, -1.4, 1.4 has a length of about 2.42, yet no single axis
// reaches 1.5, so nothing is reported.
TEST_F(Game_ShakeSprite, ReportsAReadingAtOrOverOneAndAHalfGOnAnyAxis) {
  struct Case {
    double x, y, z;
    bool reported;
  };
  const std::vector<Case> cases = {
      {0, 0, -1, false},       {0, 0, 1, false},     {1, 0, 0, false},  // lying or standing still
      {1.49, 0, 0, false},     {1.5, 0, 0, true},    {1.6, 0, 0, true},    {-1.49, 0, 0, false},
      {-1.5, 0, 0, true},      {-1.6, 0, 0, true},   {0, 1.49, 0, false},  {0, 1.5, 0, true},
      {0, 2.4, 0, true},       {0, -1.49, 0, false}, {0, -1.6, 0, true},   {0, 0, 1.49, false},
      {0, 0, 1.5, true},       {0, 0, 3, true},      {0, 0, -1.49, false}, {0, 0, -1.6, true},
      {1.4, -1.4, 1.4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z));
    // A new sprite for each case, since a sprite repeats its last reading on later frames and
    // would carry one case into the next.
    VQShakeAccelerateSprite* sprite = addSprite();
    sprite->setAccelerometerEnabled(true);
    recorder_.reports = 0;
    driver().accelerate(c.x, c.y, c.z);
    // Exactly one report is expected because the driver runs a single frame per reading; a longer
    // run would repeat it.
    EXPECT_EQ(recorder_.reports, c.reported ? 1 : 0);
    sprite->removeFromParentAndCleanup(true);
  }
}

// Each switch is thrown twice, because a second call in the same state must neither add a second
// listener nor take away one that is not there.
TEST_F(Game_ShakeSprite, SwitchingOnStartsTheDeviceAndOneListener) {
  VQShakeAccelerateSprite* sprite = addSprite();
  EXPECT_FALSE(sprite->getAccelerometerStatu());
  EXPECT_EQ(extraListeners(), 0u);
  EXPECT_FALSE(engine::Device::isAccelerometerEnabled());

  sprite->setAccelerometerEnabled(true);
  sprite->setAccelerometerEnabled(true);
  EXPECT_TRUE(sprite->getAccelerometerStatu());
  EXPECT_EQ(extraListeners(), 1u);
  EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
  // The sprite asks for no interval of its own: the device keeps one reading per frame.
  EXPECT_FLOAT_EQ(engine::Device::getAccelerometerInterval(), 1.f / 60);

  sprite->setAccelerometerEnabled(false);
  sprite->setAccelerometerEnabled(false);
  EXPECT_EQ(extraListeners(), 0u);
  EXPECT_TRUE(engine::Device::isAccelerometerEnabled());  // never switched off by the sprite
  // The device still runs here, so the silence comes from the missing listener and not from a
  // stopped sensor.
  driver().accelerate(2, 0, 0);
  EXPECT_EQ(recorder_.reports, 0);
}

// The sprite tests its stored reading on each frame. One frame comes with the reading of 1.8 and
// two more with the step, which gives 3 reports; the calm reading then replaces the stored one and
// the count stands still.
TEST_F(Game_ShakeSprite, RepeatsEveryFrameUntilSwitchedOffAndForgetsTheOldShake) {
  VQShakeAccelerateSprite* sprite = addSprite();
  sprite->setAccelerometerEnabled(true);
  driver().accelerate(0, 1.8, 0);
  driver().step(2);
  EXPECT_EQ(recorder_.reports, 3);  // the last reading still counts on every frame
  driver().accelerate(0, 0.2, -1);
  driver().step(2);
  EXPECT_EQ(recorder_.reports, 3);

  // As the leg scene does: off inside the callback, so one shake is one report.
  recorder_.reports = 0;
  recorder_.switchOff = true;
  driver().accelerate(-1.7, 0, 0);
  driver().step(3);
  EXPECT_EQ(recorder_.reports, 1);
  // This is well over the threshold on three axes but arrives while the sprite is off, so it must
  // neither report nor be kept for later.
  driver().accelerate(-2, 2, 2);
  EXPECT_EQ(recorder_.reports, 1);

  // Switched on for the next step: the old shake is not taken for a new one.
  recorder_.switchOff = false;
  sprite->setAccelerometerEnabled(true);
  // Three frames without a new reading: if switching off or on left -1.7 stored, the first of them
  // would report again.
  driver().step(3);
  EXPECT_EQ(recorder_.reports, 1);
  driver().accelerate(1.5, 0, 0);
  EXPECT_EQ(recorder_.reports, 2);
}

// A covered sprite drops its listener but keeps its switch, and takes up one listener again when
// its scene returns. Three rounds are run so that a listener leaked per round would show as a
// growing count.
TEST_F(Game_ShakeSprite, ACoveringSceneLeavesItListeningWithOneListener) {
  VQShakeAccelerateSprite* sprite = addSprite();
  sprite->setAccelerometerEnabled(true);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    // The count is read after a frame, once the change of scene has taken effect.
    driver().step();
    EXPECT_EQ(extraListeners(), 0u);
    EXPECT_TRUE(sprite->getAccelerometerStatu());
    // A strong shake while covered; after the return, a calm reading of 0.5 must not bring it back
    // as a report.
    driver().accelerate(2, 0, 0);
    engine::Director::getInstance()->popScene();
    driver().step();
    EXPECT_EQ(extraListeners(), 1u);
  }
  recorder_.reports = 0;
  driver().accelerate(0, 0, 0.5);
  EXPECT_EQ(recorder_.reports, 0);
  // Switching off in the callback limits the shake to one report, so the count also shows that a
  // single listener delivered it.
  recorder_.switchOff = true;
  driver().accelerate(0, 0, 2.5);
  EXPECT_EQ(recorder_.reports, 1);
}

TEST_F(Game_ShakeSprite, SwitchedOnBeforeTheStageItListensOnEntry) {
  VQShakeAccelerateSprite* sprite = VQShakeAccelerateSprite::spriteWithFileName("zzgc_gj_jt_1.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setDelegate(&recorder_);
  // Off the stage the switch is only remembered. The listener is added by entering the running
  // scene, at once and without waiting for a frame.
  sprite->setAccelerometerEnabled(true);
  EXPECT_EQ(extraListeners(), 0u);
  scene_->addChild(sprite);
  EXPECT_EQ(extraListeners(), 1u);
  EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
  driver().accelerate(1.6, 0, 0);
  EXPECT_GE(recorder_.reports, 1);

  // Switched off while off the stage: nothing comes back on entry.
  sprite->retain();
  // The retain above keeps the sprite alive once the scene lets go of it. Its matching release
  // comes only after the scene holds the sprite again.
  sprite->removeFromParentAndCleanup(false);
  sprite->setAccelerometerEnabled(false);
  scene_->addChild(sprite);
  sprite->release();
  EXPECT_EQ(extraListeners(), 0u);
}

// The sprite leaves the scene while its own report is still on the call stack. Neither further
// frames nor a second shake may reach the delegate after that, and the listener has to go with the
// sprite.
TEST_F(Game_ShakeSprite, RemovedInsideItsReportItIsNotCalledAgain) {
  addSprite()->setAccelerometerEnabled(true);
  recorder_.removeSprite = true;
  driver().accelerate(2, 0, 0);
  driver().step(2);
  driver().accelerate(2, 0, 0);
  EXPECT_EQ(recorder_.reports, 1);
  EXPECT_EQ(extraListeners(), 0u);
  EXPECT_EQ(driver().findByClass<VQShakeAccelerateSprite>(), nullptr);
}

TEST_F(Game_ShakeSprite, WithoutADelegateAShakeIsLoggedNotReported) {
  VQShakeAccelerateSprite* sprite = addSprite();
  // Clears the recorder that addSprite has set, so that the shake finds a null delegate and takes
  // the logging path.
  sprite->setDelegate(nullptr);
  sprite->setAccelerometerEnabled(true);
  driver().accelerate(2, 0, 0);
  EXPECT_TRUE(driver().logContains("VQShakeAccelerateSprite: shake without a delegate"));
}

TEST_F(Game_ShakeSprite, MissingPictureGivesNull) {
  EXPECT_EQ(VQShakeAccelerateSprite::spriteWithFileName("no_such_tool.png"), nullptr);
  // A null name must give the same null result as a missing picture, so callers need one check for
  // both.
  EXPECT_EQ(VQShakeAccelerateSprite::spriteWithFileName(nullptr), nullptr);
}

TEST_F(Game_ShakeSprite, TipArrowsBobBesideTheSpriteAndHide) {
  VQShakeAccelerateSprite* sprite = addSprite();  // 40 x 50 at (320, 480)
  sprite->startAccelerateTipAction();
  sprite->startAccelerateTipAction();  // replaces, does not pile up
  // The left arrow uses the same picture as the sprite, so the search finds both, and the pointer
  // comparison below tells them apart whatever their order.
  const std::vector<engine::Node*> left = driver().findAllByPicture("zzgc_gj_jt_1.png");
  ASSERT_EQ(left.size(), 2u);  // the sprite and one arrow
  engine::Node* leftTip = left[0] == sprite ? left[1] : left[0];
  ASSERT_EQ(driver().findAllByPicture("zzgc_gj_jt_2.png").size(), 1u);
  engine::Node* rightTip = driver().findByPicture("zzgc_gj_jt_2.png");
  // The arrows are siblings of the sprite, so their positions are in scene coordinates: 24 to each
  // side is 4 beyond half the sprite's width of 40. The right arrow starts 10 higher than the
  // left.
  EXPECT_EQ(leftTip->getParent(), scene_);
  EXPECT_EQ(leftTip->getLocalZOrder(), 2);
  EXPECT_FLOAT_EQ(leftTip->getPositionX(), 320 - 24);
  EXPECT_FLOAT_EQ(rightTip->getPositionX(), 320 + 24);
  EXPECT_FLOAT_EQ(rightTip->getPositionY(), 480 + 10);

  driver().step(30);  // one tick a frame: sunk all the way
  EXPECT_FLOAT_EQ(leftTip->getPositionY(), 480 - 30);
  EXPECT_FLOAT_EQ(rightTip->getPositionY(), 490 - 30);
  // The arrow turns round at 30 below its start and rises one unit a frame, so ten frames later it
  // is 20 below.
  driver().step(10);
  EXPECT_FLOAT_EQ(leftTip->getPositionY(), 480 - 20);

  sprite->stopAccelerateTipAction();
  driver().step(5);
  EXPECT_FALSE(leftTip->isVisible());
  EXPECT_FALSE(rightTip->isVisible());
  // Hiding alone would leave the bob running; the unchanged height after five frames shows that
  // the movement has stopped too.
  EXPECT_FLOAT_EQ(leftTip->getPositionY(), 480 - 20);
}

// --- Pour-out sprite ---

struct PourRecorder final : VQPourOutAccelerateSpriteDelegate {
  // Gets one entry per tilt reading, even if the angle did not change, so its length also tells
  // how many readings were handled before the pour.
  std::vector<float> angles;
  int pours = 0;
  void didChangePourOutAngle(float angle) override { angles.push_back(angle); }
  void didStartPourOut(VQPourOutAccelerateSprite* /*sprite*/) override { ++pours; }
};

class Game_PourOutSprite : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = engine::Scene::create();
    driver().runScene(scene_);
    baseListeners_ = listenerCount();
  }

  VQPourOutAccelerateSprite* addSprite(float start, float minimum, float maximum) {
    VQPourOutAccelerateSprite* sprite = VQPourOutAccelerateSprite::spriteWithFileName("zzgc_gj_zsjt.png");
    EXPECT_NE(sprite, nullptr);
    sprite->setDelegate(&recorder_);
    // In the default orientation this also turns the sprite to the start angle at once. The start
    // may lie outside the range, which one case below relies on.
    sprite->setPourOutAngleRange(start, minimum, maximum);
    sprite->setPosition(320, 480);
    scene_->addChild(sprite);
    return sprite;
  }

  std::size_t extraListeners() const { return listenerCount() - baseListeners_; }

  engine::Scene* scene_ = nullptr;
  std::size_t baseListeners_ = 0;
  PourRecorder recorder_;
};

// Lists the angles including the end when a step lands on it; the sign of by picks the comparison.
// It must not be zero, or a list that starts at or above its end would never finish. Whole degrees
// are exact in a float, so the results can be compared for equality.
std::vector<float> steps(float from, float to, float by) {
  std::vector<float> out;
  for (float a = from; by > 0 ? a <= to : a >= to; a += by) out.push_back(a);
  return out;
}

TEST_F(Game_PourOutSprite, StartsTheDeviceAtOneReadingPerFrame) {
  // Set to another value first, so the check shows that creating the sprite sets the interval
  // itself and does not merely find it right.
  engine::Device::setAccelerometerInterval(0.5f);
  VQPourOutAccelerateSprite* sprite = VQPourOutAccelerateSprite::spriteWithFileName("zzgc_gj_zsjt.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(engine::Device::isAccelerometerEnabled());
  EXPECT_FLOAT_EQ(engine::Device::getAccelerometerInterval(),
                  static_cast<float>(engine::Director::getInstance()->getAnimationInterval()));
  // Unlike the shake sprite, this one has its accelerometer and touch switched on from creation,
  // before it is on a stage.
  EXPECT_TRUE(sprite->getAccelerometerStatu());
  EXPECT_TRUE(sprite->isTouchEnabled());
  EXPECT_EQ(VQPourOutAccelerateSprite::spriteWithFileName("no_such_vessel.png"), nullptr);
}

// The figures fit a target of 300 * x degrees, with zero for x of 0 or more. A new target is taken
// only if it differs from the last by more than 20, is clamped into the range, and is approached
// by 2 degrees per reading while more than 2 away.
TEST_F(Game_PourOutSprite, TurnsTwoDegreesPerReadingTowardsTheTilt) {
  struct Case {
    const char* name;
    float start, minimum, maximum;
    std::vector<double> xs;  // one reading each (y 0, z -1)
    std::vector<float> angles;
    int pours;
    float finalRotation;
  };
  // From -10 the first reading gives -12, and -86 is the 38th. The 39th reaches -88, within 2 of
  // the minimum, and pours instead of reporting an angle, so -88 is not in the list. The six
  // readings left over must change nothing.
  std::vector<float> toPour = steps(-12, -86, -2);
  std::vector<float> oddToPour = steps(-11, -87, -2);
  // Some traces: from -70 with x -0.1 the target is -30, clamped to -50, so turning stops 2 short
  // at -52. In the noise case the target -30 is kept when -45 arrives, as the change is only 15;
  // taking it would have turned -38 back to -40. From -6, a full step would give -4, so the angle
  // is cut to the maximum of -5.
  const std::vector<Case> cases = {
      {"steady tilt pours at -88", -10, -90, 0, std::vector<double>(45, -0.5), toPour, 1, -88},
      {"odd range still pours", -9, -90, 0, std::vector<double>(45, -0.5), oddToPour, 1, -89},
      {"x >= 0 keeps the target at 0", -10, -90, 0, {0.5, 0, 0.3}, {-8, -6, -4}, 0, -4},
      {"close enough does not move", -1, -90, 0, {0.4, 0.4}, {-1, -1}, 0, -1},
      {"a change of 20 degrees is noise", -10, -90, 0, {-20.0 / 300}, {-8}, 0, -8},
      {"a change of 20.5 degrees is taken", -10, -90, 0, {-20.5 / 300}, {-12}, 0, -12},
      {"the target is clamped into the range",
       -70,
       -90,
       -50,
       std::vector<double>(12, -0.1),
       {-68, -66, -64, -62, -60, -58, -56, -54, -52, -52, -52, -52},
       0,
       -52},
      {"small change after a taken one is noise",
       -40,
       -90,
       0,
       {-0.1, -0.1 - 15.0 / 300, 0.2},
       {-38, -36, -34},
       0,
       -34},
      {"never past the maximum", -6, -90, -5, {0.1, 0.1}, {-5, -5}, 0, -5},
      {"outside the range nothing turns", 10, -90, 0, {-0.5, -0.5}, {10, 10}, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned over rather than replaced, so the address given to the sprites as their delegate
    // stays the same.
    recorder_ = PourRecorder();
    VQPourOutAccelerateSprite* sprite = addSprite(c.start, c.minimum, c.maximum);
    for (double x : c.xs) driver().accelerate(x, 0, -1);
    EXPECT_EQ(recorder_.angles, c.angles);
    EXPECT_EQ(recorder_.pours, c.pours);
    EXPECT_FLOAT_EQ(sprite->getRotation(), c.finalRotation);
    if (c.pours > 0) {
      EXPECT_FALSE(sprite->getAccelerometerStatu());
      EXPECT_FALSE(sprite->isTouchEnabled());
      // A pour by tilt switches both inputs off but leaves the mode at tilt, whereas a tap changes
      // the mode to off.
      EXPECT_EQ(sprite->getSpritePourOutMode(), kPourOutModeTilt);
      EXPECT_EQ(extraListeners(), 0u);
    }
    sprite->removeFromParentAndCleanup(true);
  }
}

TEST_F(Game_PourOutSprite, OnlyOrientationZeroAndModeZeroTilt) {
  VQPourOutAccelerateSprite* turned = VQPourOutAccelerateSprite::spriteWithFileName("zzgc_gj_zsjt.png");
  ASSERT_NE(turned, nullptr);
  turned->setDelegate(&recorder_);
  // Set before the range, because in this orientation setting the range must leave the rotation at
  // 0 instead of turning to -10.
  turned->setPourOutOrientationEnum(static_cast<PourOutOrientationEnum>(1));
  turned->setPourOutAngleRange(-10, -90, 0);
  EXPECT_FLOAT_EQ(turned->getRotation(), 0);
  scene_->addChild(turned);
  driver().accelerate(-0.5, 0, -1);
  driver().accelerate(0.5, 0, -1);
  EXPECT_TRUE(recorder_.angles.empty());
  turned->removeFromParentAndCleanup(true);

  VQPourOutAccelerateSprite* idle = addSprite(-10, -90, 0);
  // The start angle was applied before the mode changed, so the sprite rests at -10 and the
  // reading must leave it there.
  idle->setSpritePourOutMode(static_cast<PourOutModeEnum>(2));
  driver().accelerate(-0.5, 0, -1);
  EXPECT_TRUE(recorder_.angles.empty());
  EXPECT_FLOAT_EQ(idle->getRotation(), -10);

  idle->setSpritePourOutMode(kPourOutModeTilt);  // tilt again, taps off
  EXPECT_FALSE(idle->isTouchEnabled());
  EXPECT_EQ(extraListeners(), 1u);
  // A single step from -10 gives -12, which shows that the reading sent in the idle mode had not
  // moved the sprite.
  driver().accelerate(-0.5, 0, -1);
  EXPECT_EQ(recorder_.angles, std::vector<float>{-12});
  driver().tap(idle);
  // Longer than the 0.8 s a tapped turn from -10 would take, so a tap that was wrongly accepted
  // would have poured by now.
  driver().stepSeconds(1.5);
  EXPECT_EQ(recorder_.pours, 0);

  idle->setSpritePourOutMode(kPourOutModeOff);
  EXPECT_EQ(extraListeners(), 0u);
  driver().accelerate(-0.5, 0, -1);
  EXPECT_EQ(recorder_.angles.size(), 1u);
}

TEST_F(Game_PourOutSprite, ATapInsideTurnsToTheMinimumThenPours) {
  VQPourOutAccelerateSprite* sprite = addSprite(-10, -90, 0);
  // A miss must cost nothing: touch stays on and no turn starts, so a later tap on the sprite
  // still works.
  driver().tap(TestDriver::worldCenter(sprite) + engine::Vec2(60, 0));  // beside it
  driver().step(2);
  EXPECT_FLOAT_EQ(sprite->getRotation(), -10);
  EXPECT_TRUE(sprite->isTouchEnabled());
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

  driver().tap(sprite);
  // The mode and both switches change as soon as the tap lands, before the turn has run, so
  // neither tilt nor a second tap can disturb it.
  EXPECT_EQ(sprite->getSpritePourOutMode(), kPourOutModeOff);
  EXPECT_FALSE(sprite->isTouchEnabled());
  EXPECT_FALSE(sprite->getAccelerometerStatu());
  EXPECT_EQ(extraListeners(), 0u);
  driver().accelerate(-0.5, 0, -1);  // tilt no longer counts
  EXPECT_TRUE(recorder_.angles.empty());

  driver().stepSeconds(0.7);  // 80 degrees at 100 a second take 0.8 s
  EXPECT_EQ(recorder_.pours, 0);
  // An even turn stands near -80 after 0.7 s; the wide bounds ask only that it is under way and
  // not finished.
  EXPECT_LT(sprite->getRotation(), -60);
  EXPECT_GT(sprite->getRotation(), -90);
  driver().stepSeconds(0.2);
  EXPECT_EQ(recorder_.pours, 1);
  EXPECT_FLOAT_EQ(sprite->getRotation(), -90);
  driver().tap(sprite);
  driver().stepSeconds(1);
  EXPECT_EQ(recorder_.pours, 1);
}

TEST_F(Game_PourOutSprite, RemovedDuringTheTurnItNeverPours) {
  VQPourOutAccelerateSprite* sprite = addSprite(-10, -90, 0);
  driver().tap(sprite);
  driver().stepSeconds(0.3);
  // Cleanup stops the running turn, and with it the pour that would follow. The second stepped
  // afterwards is more than the 0.5 s that remained.
  sprite->removeFromParentAndCleanup(true);
  driver().stepSeconds(1);
  EXPECT_EQ(recorder_.pours, 0);
}

// Leaving the stage drops both listeners while the two switches keep their state, and entering
// restores just those that are on.
TEST_F(Game_PourOutSprite, ListenersFollowTheSwitchesAcrossTheStage) {
  VQPourOutAccelerateSprite* sprite = addSprite(-10, -90, 0);
  EXPECT_EQ(extraListeners(), 2u);  // touch and accelerometer
  for (int round = 0; round < 3; ++round) {
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    driver().step();
    EXPECT_EQ(extraListeners(), 0u);
    engine::Director::getInstance()->popScene();
    driver().step();
    EXPECT_EQ(extraListeners(), 2u);
  }

  // Switched off and on again while off the stage: one of each on entry.
  sprite->retain();
  sprite->removeFromParentAndCleanup(false);
  sprite->setTouchEnabled(false);
  sprite->setTouchEnabled(true);
  sprite->setAccelerometerEnabled(false);
  sprite->setAccelerometerEnabled(true);
  EXPECT_EQ(extraListeners(), 0u);
  scene_->addChild(sprite);
  sprite->release();
  EXPECT_EQ(extraListeners(), 2u);

  sprite->setTouchEnabled(false);
  EXPECT_EQ(extraListeners(), 1u);
  // With touch off the tap finds no listener, so no turn starts, although the accelerometer
  // listener is still there.
  driver().tap(sprite);
  driver().stepSeconds(1.5);
  EXPECT_EQ(recorder_.pours, 0);
  sprite->setTouchEnabled(true);
  // Switching on twice must leave a single touch listener; the count below would otherwise be 3.
  sprite->setTouchEnabled(true);
  EXPECT_EQ(extraListeners(), 2u);
  driver().tap(sprite);
  driver().stepSeconds(1.5);
  EXPECT_EQ(recorder_.pours, 1);
}

TEST_F(Game_PourOutSprite, WithoutADelegateTiltIsLogged) {
  VQPourOutAccelerateSprite* sprite = addSprite(-84, -90, 0);
  sprite->setDelegate(nullptr);
  // From -84 the readings give -86 and then -88, where the pour ends the tilting. The last two
  // arrive with the accelerometer already off.
  for (int i = 0; i < 4; ++i) driver().accelerate(-0.5, 0, -1);
  EXPECT_TRUE(driver().logContains("VQPourOutAccelerateSprite: no delegate"));
  EXPECT_FALSE(sprite->getAccelerometerStatu());  // it still reached the end and stopped
}

TEST_F(Game_PourOutSprite, TipArrowRocksOverTheSpriteAndGoes) {
  VQPourOutAccelerateSprite* sprite = addSprite(-10, -90, 0);
  sprite->startAccelerateTipAction();
  sprite->startAccelerateTipAction();  // replaces, does not pile up
  std::vector<engine::Node*> arrows = driver().findAllByPicture("zzgc_gj_zsjt.png");
  ASSERT_EQ(arrows.size(), 2u);  // the sprite and its arrow
  engine::Node* arrow = arrows[0] == sprite ? arrows[1] : arrows[0];
  EXPECT_EQ(arrow->getParent(), scene_);
  EXPECT_EQ(arrow->getLocalZOrder(), 15);
  // The arrow is a sibling lying over the sprite, with its own rotation: it starts from 0 and not
  // from the sprite's -10.
  EXPECT_EQ(arrow->getPosition(), sprite->getPosition());
  // One degree a frame: 40 frames reach -40, where the arrow turns back, and 15 more bring it to
  // -25.
  driver().step(40);
  EXPECT_FLOAT_EQ(arrow->getRotation(), -40);
  driver().step(15);
  EXPECT_FLOAT_EQ(arrow->getRotation(), -25);
  sprite->stopAccelerateTipAction();
  // Stopping takes the arrow out of the scene, where the shake sprite only hides its arrows, so
  // the arrow pointer must not be used from here on.
  EXPECT_EQ(driver().findAllByPicture("zzgc_gj_zsjt.png").size(), 1u);
}

}  // namespace
