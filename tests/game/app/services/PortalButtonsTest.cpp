// The portal button (letters on a line or arc, their wave, the entrance, the tap) and the
// more-apps button (pulse, tap, visibility).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/services/QZMoreAppsSprite.h"
#include "app/services/QZZyphrSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string letterName(int k) { return "zyphr/" + std::to_string(k) + ".png"; }

// Every playEffect in the audio journal, with its arguments.
std::vector<engine::AudioCall> effectCalls() {
  std::vector<engine::AudioCall> out;
  for (const engine::AudioCall& c : engine::AudioEngine::getInstance()->journal())
    if (c.op == "playEffect") out.push_back(c);
  return out;
}

void expectClickSounds(std::size_t count) {
  const std::vector<engine::AudioCall> effects = effectCalls();
  ASSERT_EQ(effects.size(), count);
  for (const engine::AudioCall& c : effects) {
    EXPECT_EQ(c.file, "sub_button.mp3");
    EXPECT_FALSE(c.loop);
    EXPECT_FLOAT_EQ(c.pitch, 1.f);
    EXPECT_FLOAT_EQ(c.pan, 0.f);
    EXPECT_FLOAT_EQ(c.value, 1.f);
  }
}

// Angle of a letter's position about the portal's origin.
double angleOf(const engine::Node* letter) {
  return std::atan2(letter->getPositionY(), letter->getPositionX());
}

class Game_Portal : public engine::test::EngineTest {
 protected:
  // A running scene; a node added to it between frames starts its actions with the next step,
  // so after step(n) its actions have run exactly n frames.
  engine::Scene* runEmptyScene() {
    engine::Scene* scene = engine::Scene::create();
    driver().runScene(scene);
    return scene;
  }

  QZZyphrSprite* addPortal(const engine::Vec2& at = engine::Vec2(500, 300)) {
    engine::Scene* scene = runEmptyScene();
    QZZyphrSprite* portal = QZZyphrSprite::create();
    if (portal == nullptr) return nullptr;
    portal->setPosition(at);
    scene->addChild(portal);
    return portal;
  }

  std::vector<engine::Node*> letters() {
    std::vector<engine::Node*> out;
    for (int k = 1; k <= QZZyphrSprite::kLetterCount; ++k)
      out.push_back(driver().findByPicture(letterName(k)));
    return out;
  }
};

// Letter k (1-based) of a portal with start delay D pops at frame 60 D + 6 (k - 1) of every
// cycle of 60 (D + 1.1) frames: 0 -> 2 over 6 frames, 2 -> 1 over 6 frames, then rests at 1.
// Before its first pop it is at 0.
float expectedLetterScale(int k, int frame, int leadFrames, int cycleFrames) {
  const int cycle = frame / cycleFrames;
  const int local = frame % cycleFrames;
  const int popAt = leadFrames + 6 * (k - 1);
  const float rest = cycle == 0 ? 0.f : 1.f;
  if (local <= popAt) return rest;
  if (local <= popAt + 6) return rest + (2.f - rest) * (local - popAt) / 6.f;
  if (local <= popAt + 12) return 2.f - (local - popAt - 6) / 6.f;
  return 1.f;
}

TEST_F(Game_Portal, DefaultPortalEntersThenPopsItsLettersInA150FrameWave) {
  QZZyphrSprite* portal = addPortal();
  ASSERT_NE(portal, nullptr);
  std::vector<engine::Node*> all = letters();
  for (engine::Node* l : all) ASSERT_NE(l, nullptr);
  engine::Node* button = driver().findByPicture("zyphr/ui_start.png");
  ASSERT_NE(button, nullptr);

  // The whole node: nothing for 1 s, 1.0 at 1.2 s, resting at 0.8 from 1.4 s.
  struct NodeSample {
    int frame;
    float scale;
  };
  const std::vector<NodeSample> entrance = {{0, 0.f},  {30, 0.f},  {60, 0.f},  {66, 0.5f},
                                            {72, 1.f}, {78, 0.9f}, {84, 0.8f}, {400, 0.8f}};
  // Key frames of the wave: which letters are popped (2), resting (1) or still hidden (0).
  struct WaveSample {
    int frame;
    std::vector<float> letters;
  };
  const std::vector<WaveSample> wave = {
      {84, {0, 0, 0, 0, 0, 0, 0, 0, 0}},   // 1.4 s: the first pop begins
      {90, {2, 0, 0, 0, 0, 0, 0, 0, 0}},   // letter 1 at its top
      {96, {1, 2, 0, 0, 0, 0, 0, 0, 0}},   // letter 2 at its top
      {132, {1, 1, 1, 1, 1, 1, 1, 2, 0}},  // 2.2 s: the ninth pop begins
      {138, {1, 1, 1, 1, 1, 1, 1, 1, 2}},  // letter 9 at its top
      {144, {1, 1, 1, 1, 1, 1, 1, 1, 1}},  // all resting
      {234, {1, 1, 1, 1, 1, 1, 1, 1, 1}},  // 3.9 s: second wave begins
      {240, {2, 1, 1, 1, 1, 1, 1, 1, 1}},  // 2.5 s after the first top
      {288, {1, 1, 1, 1, 1, 1, 1, 1, 2}},
  };

  std::size_t nextEntrance = 0;
  std::size_t nextWave = 0;
  for (int frame = 0; frame <= 620; ++frame) {
    if (frame > 0) driver().step(1);
    for (int k = 1; k <= 9; ++k) {
      EXPECT_NEAR(all[k - 1]->getScale(), expectedLetterScale(k, frame, 84, 150), 1e-4)
          << "letter " << k << " frame " << frame;
      EXPECT_EQ(all[k - 1]->getOpacity(), 255);  // the offset alpha fades nothing
    }
    if (nextEntrance < entrance.size() && entrance[nextEntrance].frame == frame) {
      EXPECT_NEAR(portal->getScale(), entrance[nextEntrance].scale, 1e-4) << "frame " << frame;
      EXPECT_NEAR(button->getParent()->getScale(), 1.f, 1e-6);  // the button scales with the node only
      ++nextEntrance;
    }
    if (nextWave < wave.size() && wave[nextWave].frame == frame) {
      for (int k = 1; k <= 9; ++k)
        EXPECT_NEAR(all[k - 1]->getScale(), wave[nextWave].letters[k - 1], 1e-4)
            << "letter " << k << " frame " << frame;
      ++nextWave;
    }
  }
  EXPECT_EQ(nextEntrance, entrance.size());
  EXPECT_EQ(nextWave, wave.size());
}

TEST_F(Game_Portal, DefaultPortalSetsItsLettersOnAnArcOf72OverTheStartButton) {
  QZZyphrSprite* portal = addPortal();
  ASSERT_NE(portal, nullptr);
  EXPECT_FLOAT_EQ(portal->getRadius(), 72.f);
  EXPECT_FLOAT_EQ(portal->getAnimStartDelay(), 1.4f);
  EXPECT_FLOAT_EQ(portal->getOffsetAlpha(), 0.f);
  EXPECT_EQ(portal->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

  // Nine letters 24 wide: W = 172.8, arc 2.4 rad, first step 24 / 144, then 0.8 x 48 / 144.
  const double A = 0.8 * 9 * 24 / 72.0;
  std::vector<engine::Node*> all = letters();
  for (int k = 1; k <= 9; ++k) {
    engine::Node* l = all[k - 1];
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getParent(), portal);
    const double expectedAngle = kPi / 2 + A / 2 - 24 / 144.0 - (k - 1) * 0.8 * 48 / 144.0;
    EXPECT_NEAR(angleOf(l), expectedAngle, 1e-5) << "letter " << k;
    EXPECT_NEAR(std::hypot(l->getPositionX(), l->getPositionY()), 72.0, 1e-3);
    EXPECT_GT(l->getPositionY(), 0.f);  // over the top
    // Standing on the circle: turned clockwise by 90 degrees minus its angle.
    EXPECT_NEAR(l->getRotation(), (kPi / 2 - angleOf(l)) * 180 / kPi, 1e-3);
    if (k > 1) {
      EXPECT_GT(l->getPositionX(), all[k - 2]->getPositionX()) << "left to right";
    }
  }
}

TEST_F(Game_Portal, TapsOnTheStartButtonOpenThePortalEveryTimeButLettersTakeNone) {
  QZZyphrSprite* portal = addPortal();
  ASSERT_NE(portal, nullptr);
  driver().stepSeconds(2.5);  // entrance over, first wave over
  driver().java().clearJournal();
  engine::AudioEngine::getInstance()->clearJournal();

  engine::Node* button = driver().findByPicture("zyphr/ui_start.png");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(driver().worldCenter(button), engine::Vec2(500, 300));
  driver().tap(button);
  EXPECT_EQ(driver().java().journal(), std::vector<std::string>{"openZyphrUrl()"});
  expectClickSounds(1);
  driver().tap(button);
  EXPECT_EQ(driver().java().journal(), (std::vector<std::string>{"openZyphrUrl()", "openZyphrUrl()"}));
  expectClickSounds(2);

  for (engine::Node* l : letters()) {
    ASSERT_NE(l, nullptr);
    driver().tap(l);
  }
  EXPECT_EQ(driver().java().callCount("openZyphrUrl"), 2);
  expectClickSounds(2);
}

TEST_F(Game_Portal, ContentSizeIsTheStartButtonsAndZeroWithoutOne) {
  QZZyphrSprite* portal = addPortal();
  ASSERT_NE(portal, nullptr);
  EXPECT_EQ(portal->getContentSize(), engine::Size(100, 100));
  // The node itself keeps no size, so its children sit about its position.
  EXPECT_EQ(static_cast<engine::Node*>(portal)->getContentSize(), engine::Size(0, 0));

  QZZyphrSprite* lettersOnly = QZZyphrSprite::create(0.5f, 40.f, 2.f);
  ASSERT_NE(lettersOnly, nullptr);
  EXPECT_EQ(lettersOnly->getContentSize(), engine::Size(0, 0));
  EXPECT_FLOAT_EQ(lettersOnly->getOffsetAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(lettersOnly->getRadius(), 40.f);
  EXPECT_FLOAT_EQ(lettersOnly->getAnimStartDelay(), 2.f);
  lettersOnly->setRadius(10.f);
  EXPECT_FLOAT_EQ(lettersOnly->getRadius(), 10.f);
}

TEST_F(Game_Portal, LettersOnlyPortalHasNoButtonNoEntranceAndItsOwnPeriod) {
  engine::Scene* scene = runEmptyScene();
  QZZyphrSprite* portal = QZZyphrSprite::create(0.f, 72.f, 2.f);
  ASSERT_NE(portal, nullptr);
  scene->addChild(portal);
  EXPECT_EQ(driver().findByClass<engine::Menu>(), nullptr);
  EXPECT_EQ(driver().findByPicture("zyphr/ui_start.png"), nullptr);
  EXPECT_FLOAT_EQ(portal->getScale(), 1.f);

  // D = 2 s: first pop at frame 120, period 3.1 s = 186 frames.
  std::vector<engine::Node*> all = letters();
  for (int frame = 0; frame <= 600; ++frame) {
    if (frame > 0) driver().step(1);
    for (int k = 1; k <= 9; ++k)
      ASSERT_NEAR(all[k - 1]->getScale(), expectedLetterScale(k, frame, 120, 186), 1e-4)
          << "letter " << k << " frame " << frame;
    ASSERT_FLOAT_EQ(portal->getScale(), 1.f);
  }
}

TEST_F(Game_Portal, MoreAppsButtonPulsesAtOnceEvery2_4sFromFullSize) {
  engine::Scene* scene = runEmptyScene();
  QZMoreAppsSprite* more = QZMoreAppsSprite::create();
  ASSERT_NE(more, nullptr);
  scene->addChild(more);
  engine::Node* picture = driver().findByPicture("common/ui_btnn_1.png");
  ASSERT_NE(picture, nullptr);
  engine::Node* item = picture->getParent();

  struct Sample {
    int frame;
    float scale;
  };
  const std::vector<Sample> samples = {{0, 1.f},    {3, 1.1f},  {6, 1.2f},  {12, 1.f},   {18, 0.8f},
                                       {24, 1.f},   {100, 1.f}, {144, 1.f}, {150, 1.2f}, {156, 1.f},
                                       {162, 0.8f}, {168, 1.f}, {288, 1.f}, {294, 1.2f}};
  int at = 0;
  for (const Sample& s : samples) {
    driver().step(s.frame - at);
    at = s.frame;
    EXPECT_NEAR(item->getScale(), s.scale, 1e-4) << "frame " << s.frame;
  }
}

TEST_F(Game_Portal, MoreAppsButtonIsCentredOnItsNodeAndOpensTheWallOnEveryTap) {
  engine::Scene* scene = runEmptyScene();
  QZMoreAppsSprite* more = QZMoreAppsSprite::create();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->getContentSize(), engine::Size(100, 100));
  // As the title places it: top-left corner.
  more->setPosition(engine::Vec2(more->getContentSize().width / 2, 960 - more->getContentSize().height / 2));
  scene->addChild(more);
  engine::Node* picture = driver().findByPicture("common/ui_btnn_1.png");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(driver().worldCenter(picture), engine::Vec2(50, 910));

  driver().java().clearJournal();
  engine::AudioEngine::getInstance()->clearJournal();
  driver().tap(picture);
  driver().stepSeconds(1);
  driver().tap(picture);
  EXPECT_EQ(driver().java().journal(), (std::vector<std::string>{"showMoreApp()", "showMoreApp()"}));
  expectClickSounds(2);
}

TEST_F(Game_Portal, HiddenMoreAppsButtonTakesNoTapAndTheVisibilityHandlerShowsTheItem) {
  engine::Scene* scene = runEmptyScene();
  QZMoreAppsSprite* more = QZMoreAppsSprite::create();
  ASSERT_NE(more, nullptr);
  more->setPosition(engine::Vec2(320, 480));
  scene->addChild(more);
  more->setVisible(false);  // what the title does at once
  engine::Node* item = driver().findByPicture("common/ui_btnn_1.png")->getParent();
  driver().java().clearJournal();
  driver().tap(engine::Vec2(320, 480));
  EXPECT_EQ(driver().java().callCount("showMoreApp"), 0);
  EXPECT_TRUE(effectCalls().empty());

  // The handler only touches the item: it answers the facade, which always has more apps.
  item->setVisible(false);
  more->setMoreAppsMenu(0);
  EXPECT_TRUE(item->isVisible());
  EXPECT_FALSE(more->isVisible());
  EXPECT_TRUE(driver().java().journal().empty());
}

// Letters of widths 10, 20, ... 90 (and no buttons), to tell each letter's width apart.
class Game_PortalUnequalLetters : public Game_Portal {
 protected:
  virtual std::string pictures() const {
    std::string lines;
    for (int k = 1; k <= 9; ++k) lines += letterName(k) + " " + std::to_string(10 * k) + "x30\n";
    return lines;
  }
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.placeholders = pictures();
    o.draw = false;
    return o;
  }
  static float width(int k) { return 10.f * k; }
};

TEST_F(Game_PortalUnequalLetters, RadiusZeroLaysARowEachLetterOverlappingAFifthOfItsLeftNeighbour) {
  engine::Scene* scene = runEmptyScene();
  QZZyphrSprite* portal = QZZyphrSprite::create(0.f, 0.f, 1.4f);
  ASSERT_NE(portal, nullptr);
  portal->setPosition(engine::Vec2(320, 480));
  scene->addChild(portal);
  const float W = 0.8f * 450;
  std::vector<engine::Node*> all = letters();
  for (int k = 1; k <= 9; ++k) {
    engine::Node* l = all[k - 1];
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->getContentSize().width, width(k));
    EXPECT_FLOAT_EQ(l->getPositionY(), 0.f) << "through the node's position";
    EXPECT_FLOAT_EQ(l->getRotation(), 0.f);
    const float left = l->getPositionX() - width(k) / 2;
    if (k == 1) {
      EXPECT_NEAR(left, -W / 2, 1e-4);
    } else {
      const float neighbourRight = all[k - 2]->getPositionX() + width(k - 1) / 2;
      EXPECT_NEAR(neighbourRight - left, width(k - 1) / 5, 1e-4) << "letter " << k;
    }
  }
}

TEST_F(Game_PortalUnequalLetters, ArcStepsFollowNeighbouringWidths) {
  engine::Scene* scene = runEmptyScene();
  const float r = 150.f;  // an arc of 2.4 rad, so no angle wraps past pi
  QZZyphrSprite* portal = QZZyphrSprite::create(0.f, r, 1.4f);
  ASSERT_NE(portal, nullptr);
  scene->addChild(portal);
  const double A = 0.8 * 450 / r;
  std::vector<engine::Node*> all = letters();
  for (int k = 1; k <= 9; ++k) {
    engine::Node* l = all[k - 1];
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(std::hypot(l->getPositionX(), l->getPositionY()), r, 1e-3);
    EXPECT_NEAR(l->getRotation(), (kPi / 2 - angleOf(l)) * 180 / kPi, 1e-3);
    if (k == 1) {
      EXPECT_NEAR(angleOf(l), kPi / 2 + A / 2 - width(1) / (2 * r), 1e-5);
    } else {
      EXPECT_NEAR(angleOf(all[k - 2]) - angleOf(l), 0.8 * (width(k - 1) + width(k)) / (2 * r), 1e-5)
          << "letter " << k;
    }
  }
}

TEST_F(Game_PortalUnequalLetters, MissingButtonPicturesLeaveWorkingNodesWithoutButtons) {
  engine::Scene* scene = runEmptyScene();
  QZZyphrSprite* portal = QZZyphrSprite::create();
  ASSERT_NE(portal, nullptr);
  QZMoreAppsSprite* more = QZMoreAppsSprite::create();
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(driver().logContains("zyphr/ui_start.png"));
  EXPECT_TRUE(driver().logContains("common/ui_btnn_1.png"));
  EXPECT_EQ(portal->getContentSize(), engine::Size(0, 0));
  EXPECT_EQ(more->getContentSize(), engine::Size(0, 0));
  scene->addChild(portal);
  scene->addChild(more);
  more->setMoreAppsMenu(0);
  driver().stepSeconds(3);
  // Letters still pop; the node still enters.
  EXPECT_NEAR(portal->getScale(), 0.8f, 1e-4);
  ASSERT_NE(driver().findByPicture(letterName(1)), nullptr);
  EXPECT_NEAR(driver().findByPicture(letterName(1))->getScale(), 1.f, 1e-4);
}

// No letter pictures at all: the row closes up around nothing and the node still builds.
class Game_PortalWithoutPictures : public Game_PortalUnequalLetters {
 protected:
  std::string pictures() const override { return "# nothing"; }
};

TEST_F(Game_PortalWithoutPictures, PortalBuildsAndRunsWithNoLetters) {
  engine::Scene* scene = runEmptyScene();
  QZZyphrSprite* portal = QZZyphrSprite::create();
  ASSERT_NE(portal, nullptr);
  EXPECT_TRUE(driver().logContains("zyphr/9.png"));
  scene->addChild(portal);
  EXPECT_TRUE(portal->getChildren().empty());
  driver().stepSeconds(3);
  EXPECT_NEAR(portal->getScale(), 0.8f, 1e-4);
}

}  // namespace
