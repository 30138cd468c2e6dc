// Particle systems and their property-list reader: finite systems finish and remove themselves,
// endless ones keep going, a seeded session repeats, our effect files load as the game expects,
// broken files are refused, and what is drawn follows the particles, in gravity and in radius
// mode, with a picture file or the picture embedded in the effect.
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Counters.h"
#include "engine/render/Image.h"
#include "engine/render/PropertyList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/services/Random.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/ParticleSystem.h"

using namespace engine;

namespace {

// Runs particle systems in a fresh 640 x 960 scene and compares their state, log lines and pixels
// with values worked out by hand. A test builds a system in code or from a plist written to the
// writable folder, adds it to the scene, steps the driver frame by frame and reads the result.
// Frames count as 1/60 s, so an emission rate of 60 gives one particle a frame. Log checks in
// loops clear the log first, since it is shared by all the cases of a test. The property-list
// tests at the end call the parser directly and use no scene.
class Engine_Particles : public engine::test::EngineTest {
 protected:
  // The base set-up comes first, because the lines after it already use the driver and the
  // Director's view.
  void SetUp() override {
    EngineTest::SetUp();
    // The pixel checks below turn a y measured from the bottom into an image row by subtracting it
    // from 960, so they depend on this height.
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    scene_ = Scene::create();
    driver().runScene(scene_);
  }

  // A code-set system: straight up at 100 points a second, no variance unless asked.
  static ParticleSystem* simpleSystem(int total, float duration, float life, float rate) {
    // The end size and the colours keep their defaults. The system is returned without a parent,
    // so the caller still has to add it to the scene.
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(total);
    p->setDuration(duration);
    p->setLife(life);
    p->setEmissionRate(rate);
    p->setAngle(90);
    p->setSpeed(100);
    p->setStartSize(10);
    return p;
  }

  // Steps until the system has left its parent; the number of frames, or -1 past `limit`.
  int framesUntilRemoved(ParticleSystem* p, int limit) {
    // Frames are counted from 1 and the limit is inclusive. The parent is read after each step, so
    // the caller must hold a reference: once the scene lets go of the system, nothing else here
    // keeps it alive.
    for (int frame = 1; frame <= limit; ++frame) {
      driver().step();
      if (p->getParent() == nullptr) return frame;
    }
    return -1;
  }

  // Writes the text under the writable path and returns the full path. Binary mode keeps bytes
  // such as "\r\n" as given, and the temporary stream closes at the end of its statement, so the
  // file is complete before anyone reads it. A second call with the same name replaces the file.
  std::string writeFile(const std::string& name, const std::string& text) {
    std::string path = driver().writablePath() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  Scene* scene_ = nullptr;
};

// --- Finishing ---

TEST_F(Engine_Particles, FiniteSystemRemovesItselfOnceItsLastParticleDies) {
  // At 40 a second and at most 0.6 s of life, about 24 particles are alive at once, so the
  // capacity of 50 does not hold back emission.
  ParticleSystem* p = simpleSystem(50, 0.5f, 0.5f, 40);
  p->setLifeVar(0.1f);
  p->setAutoRemoveOnFinish(true);
  // This reference outlives the removal from the scene, so the parent, the active flag and the
  // count can still be read afterwards.
  RefPtr<ParticleSystem> keep(p);
  scene_->addChild(p);

  // 15 frames are 0.25 s, half the duration, so the system must still be emitting.
  driver().step(15);
  EXPECT_TRUE(p->isActive());
  EXPECT_GT(p->getParticleCount(), 0);
  // Gone by duration + the longest life; not before the last particle (born near the end of the
  // duration, living at least life - variance) has died.
  const int latest = static_cast<int>(std::ceil((0.5 + 0.5 + 0.1) * 60));
  // 0.9 s is 54 frames; one is taken off as an allowance for frame rounding, which gives 53.
  const int earliest = static_cast<int>((0.5 + 0.4) * 60) - 1;
  int frames = framesUntilRemoved(p, latest);
  ASSERT_GT(frames, 0) << "not removed within duration + max life";
  // The 15 frames stepped above count towards the total. The search itself may run for the full 66
  // frames, so the upper bound below is what really holds the removal to duration plus longest
  // life.
  EXPECT_GE(15 + frames, earliest);
  EXPECT_LE(15 + frames, latest);
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(Engine_Particles, FiniteSystemWithoutAutoRemoveStaysStoppedAndCanRestart) {
  ParticleSystem* p = simpleSystem(20, 0.2f, 0.3f, 50);
  scene_->addChild(p);
  // Emission ends after 0.2 s and the last particle dies by about 0.5 s, so a full second is well
  // past the finish.
  driver().stepSeconds(1.0);
  EXPECT_EQ(p->getParent(), scene_);
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->getParticleCount(), 0);

  // The restart must work on the same object, still in its scene, with no particles left over from
  // the first run.
  p->resetSystem();
  EXPECT_TRUE(p->isActive());
  // Three frames at 50 a second are worth 2.5 particles, enough for at least one birth.
  driver().step(3);
  EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(Engine_Particles, EndlessSystemKeepsRunningEvenWhenStopped) {
  // The capacity of 30 equals rate times life, 60 * 0.5, so the system can just stay full.
  ParticleSystem* p = simpleSystem(30, ParticleSystem::kDurationInfinity, 0.5f, 60);
  p->setAutoRemoveOnFinish(true);
  RefPtr<ParticleSystem> keep(p);
  scene_->addChild(p);
  // 12 s is 24 particle lives, long enough to show that dead particles are replaced again and
  // again.
  driver().stepSeconds(12);
  EXPECT_EQ(p->getParent(), scene_);
  EXPECT_TRUE(p->isActive());
  // About full: 60 a second, each living half a second.
  EXPECT_GE(p->getParticleCount(), 28);

  // Stopping lets the particles die, but an endless system never removes itself.
  p->stopSystem();
  // One second is twice the life of a particle, so the last one born before the stop is gone too.
  driver().stepSeconds(1);
  EXPECT_EQ(p->getParticleCount(), 0);
  EXPECT_EQ(p->getParent(), scene_);
}

TEST_F(Engine_Particles, StopFromOutsideFinishesAFiniteSystemEarly) {
  // The 5 s duration would keep the system emitting for 300 frames, so an early removal can come
  // only from the stop below.
  ParticleSystem* p = simpleSystem(40, 5.0f, 0.3f, 40);
  p->setAutoRemoveOnFinish(true);
  RefPtr<ParticleSystem> keep(p);
  scene_->addChild(p);
  driver().stepSeconds(0.5);
  p->stopSystem();
  // A particle born just before the stop lives 0.3 s, which is 18 frames; the limit of 19 leaves
  // one frame for rounding.
  EXPECT_GT(framesUntilRemoved(p, 19), 0);
}

// --- Repeatability ---

TEST_F(Engine_Particles, SeededSourceGivesTheSameParticlesTwice) {
  // Seeds the shared random source, runs one system for 40 frames and flattens its state into a
  // list of floats. The seed is set before the system is made, so whatever it draws from the
  // source starts at a known point.
  auto run = [this](std::uint64_t seed) {
    Random::instance().seed(seed);
    ParticleSystem* p = simpleSystem(60, 1.0f, 0.6f, 80);
    p->setLifeVar(0.3f);
    p->setAngleVar(45);
    p->setSpeedVar(40);
    p->setPosVar(Vec2(20, 5));
    p->setStartSizeVar(4);
    p->setGravity(Vec2(0, -50));
    p->setPosition(200, 300);
    scene_->addChild(p);
    driver().step(40);
    // The count goes first, so runs with different numbers of particles differ even before
    // positions are compared.
    std::vector<float> out{static_cast<float>(p->getParticleCount())};
    for (int i = 0; i < p->getParticleCount(); ++i) {
      out.push_back(p->getParticlePosition(i).x);
      out.push_back(p->getParticlePosition(i).y);
      out.push_back(p->getParticleSize(i));
    }
    // Without this the system would stay in the scene and go on emitting during the next run,
    // drawing from the same random source and spoiling the comparison.
    p->removeFromParent();
    return out;
  };
  std::vector<float> first = run(7);
  std::vector<float> second = run(7);
  std::vector<float> other = run(8);
  // More than one entry means at least one particle was recorded; two empty runs would match and
  // prove nothing.
  ASSERT_GT(first.size(), 1u);
  EXPECT_EQ(first, second);
  // Another seed has to change the outcome, otherwise the equality above could hold simply because
  // the variances were ignored.
  EXPECT_NE(first, other);
}

// --- Position types ---

TEST_F(Engine_Particles, FreeParticlesStayInTheWorldWhileGroupedOnesFollowTheEmitter) {
  struct Case {
    ParticleSystem::PositionType type;
    float expectedShiftX;  // of a particle in the node's space after the node moves +100 in x
  };
  // Free and Relative give the same shift here because the node moves while its parent, the scene,
  // stays put. A particle left at world x 100 is at 0 in the node's space before the move and at
  // -100 once the node is at 200. A Grouped one moves along and stays at 0.
  for (Case c :
       {Case{ParticleSystem::PositionType::Free, -100}, Case{ParticleSystem::PositionType::Relative, -100},
        Case{ParticleSystem::PositionType::Grouped, 0}}) {
    // One particle with a 10 s life and no speed set keeps index 0 on the same motionless
    // particle, so any shift comes from the node.
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(1);
    p->setLife(10);
    p->setEmissionRate(60);
    p->setStartSize(8);
    p->setPositionType(c.type);
    p->setPosition(100, 100);
    scene_->addChild(p);
    driver().step();
    ASSERT_EQ(p->getParticleCount(), 1);
    Vec2 before = p->getParticlePosition(0);
    // No frame is stepped between the move and the next read, so the reported position has to take
    // the node's new place into account at once.
    p->setPosition(200, 100);
    EXPECT_NEAR(p->getParticlePosition(0).x - before.x, c.expectedShiftX, 1e-3) << static_cast<int>(c.type);
    p->removeFromParent();
  }
}

// --- Files ---

TEST_F(Engine_Particles, OurEffectFilesLoadAsFiniteOrEndless) {
  struct Case {
    const char* file;
    bool endless;
  };
  for (Case c : {Case{"jilu_ok.plist", false}, Case{"water.plist", true}, Case{"penwu.plist", false},
                 Case{"pop.plist", false}, Case{"gold.plist", false}}) {
    SCOPED_TRACE(c.file);
    // Messages left by the previous file would otherwise be found by the checks below.
    driver().clearLog();
    ParticleSystem* p = ParticleSystem::create(c.file);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->getTexture(), nullptr) << "its picture must load";
    EXPECT_FALSE(driver().logContains("missing"));
    EXPECT_FALSE(driver().logContains("cut to"));
    // A negative duration is how an endless effect is told from a finite one.
    EXPECT_EQ(p->getDuration() < 0, c.endless);
    EXPECT_GT(p->getEmissionRate(), 0);
    RefPtr<ParticleSystem> keep(p);
    p->setAutoRemoveOnFinish(true);
    p->setPosition(320, 480);
    scene_->addChild(p);
    if (c.endless) {
      driver().stepSeconds(8);
      EXPECT_EQ(p->getParent(), scene_);
      EXPECT_GT(p->getParticleCount(), 0);
      // An endless system does not leave by itself, so it is taken out before the next file is
      // tried.
      p->removeFromParent();
    } else {
      const float maxLife = p->getLife() + p->getLifeVar();
      // The last birth comes by the end of the duration and lives at most maxLife. For example, a
      // 0.5 s duration with a longest life of 1 s gives 90 frames, plus one for rounding, 91.
      const int limit = static_cast<int>(std::ceil((p->getDuration() + maxLife) * 60)) + 1;
      driver().step(3);
      EXPECT_GT(p->getParticleCount(), 0);
      EXPECT_GT(framesUntilRemoved(p, limit), 0);
    }
  }
}

TEST_F(Engine_Particles, FileKeysReachTheSystem) {
  // The text starts right after the opening bracket because XML allows its declaration only at the
  // very beginning of a document.
  std::string path = writeFile("keys.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>50</integer>
  <key>duration</key><real>2.5</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>particleLifespanVariance</key><real>0.25</real>
  <key>angle</key><real>45</real>
  <key>gravityx</key><real>3</real><key>gravityy</key><real>-9</real>
  <key>startParticleSize</key><real>12</real>
  <key>finishParticleSize</key><real>-1</real>
  <key>startColorRed</key><real>0.5</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>sourcePositionVariancex</key><real>7</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>emitterType</key><integer>1</integer>
  <key>textureImageData</key><string>H4sIAAAA</string>
</dict></plist>)");
  ParticleSystem* p = ParticleSystem::create(path);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getTotalParticles(), 50);
  EXPECT_FLOAT_EQ(p->getDuration(), 2.5f);
  EXPECT_FLOAT_EQ(p->getEmissionRate(), 100.0f);  // maxParticles / particleLifespan
  EXPECT_FLOAT_EQ(p->getLifeVar(), 0.25f);
  EXPECT_FLOAT_EQ(p->getAngle(), 45);
  EXPECT_EQ(p->getGravity(), Vec2(3, -9));
  // The -1 in the file is kept as the marker for "same as the start size". Other negative sizes
  // are cut to 0, as the limits test shows with -7.
  EXPECT_FLOAT_EQ(p->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
  EXPECT_FLOAT_EQ(p->getStartColor().r, 0.5f);
  EXPECT_FLOAT_EQ(p->getStartColor().g, 1.0f);  // absent keys default to white
  EXPECT_FLOAT_EQ(p->getEndColor().a, 0.0f);
  EXPECT_FLOAT_EQ(p->getEndColor().r, 0.5f);  // an absent finish colour follows the start
  EXPECT_EQ(p->getPosVar(), Vec2(7, 0));
  EXPECT_EQ(p->getBlendMode(), BlendMode::Additive);
  // The file names no picture and its embedded data cannot be unpacked, so there is no texture;
  // the effect is still created and its other keys still apply.
  EXPECT_EQ(p->getTexture(), nullptr);
  EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Radius);
  EXPECT_TRUE(driver().logContains("textureImageData does not inflate"));
}

TEST_F(Engine_Particles, BrokenOrMissingFilesGiveNullWithALogLine) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
  };
  for (Case c :
       {Case{"unclosed.plist", "<plist><dict><key>maxParticles</key><integer>5</integer>"},
        Case{"array.plist", "<plist><array><integer>5</integer></array></plist>"},
        Case{"nomax.plist", "<plist><dict><key>duration</key><real>1</real></dict></plist>"},
        Case{"badnumber.plist", "<plist><dict><key>maxParticles</key><integer>many</integer></dict></plist>"},
        Case{"notxml.plist", "\x89PNG\r\n"}, Case{"absent.plist", nullptr}}) {
    SCOPED_TRACE(c.name);
    driver().clearLog();
    // For the case without text just the path is built and nothing is written, so the loader meets
    // a file that does not exist.
    std::string path = c.text ? writeFile(c.name, c.text) : driver().writablePath() + c.name;
    EXPECT_EQ(ParticleSystem::create(path), nullptr);
    // The log line has to contain the file's name, so that a failed load can be traced to its
    // file.
    EXPECT_TRUE(driver().logContains(c.name));
  }
}

// Each number an effect file gives is cut to what a phone can show, with a log line naming the
// key; before, 2e8 particles were allocated (17 GB) and out-of-range casts were undefined.
TEST_F(Engine_Particles, FileNumbersBeyondTheirLimitsAreCutWithALogLine) {
  struct Case {
    const char* key;
    const char* value;
    // A plain function pointer is enough because the lambdas below capture nothing. Each returns
    // float, so integer and float properties can share one table.
    float (*read)(const ParticleSystem&);
    float expected;
  };
  // The table covers huge positive and negative values, values beyond the range of float such as
  // 1e300, and negative variances and sizes, which end at 0. A signed quantity such as speed is
  // cut to minus its limit instead.
  const Case cases[] = {
      {"maxParticles", "<integer>200000000</integer>",
       [](const ParticleSystem& p) { return float(p.getTotalParticles()); },
       float(ParticleSystem::kMaxParticles)},
      {"maxParticles", "<real>1e300</real>",
       [](const ParticleSystem& p) { return float(p.getTotalParticles()); },
       float(ParticleSystem::kMaxParticles)},
      {"startParticleSize", "<real>1e30</real>", [](const ParticleSystem& p) { return p.getStartSize(); },
       ParticleSystem::kMaxParticleSize},
      {"finishParticleSize", "<real>-7</real>", [](const ParticleSystem& p) { return p.getEndSize(); }, 0},
      {"speed", "<real>-1e39</real>", [](const ParticleSystem& p) { return p.getSpeed(); },
       -ParticleSystem::kMaxSpeed},
      {"gravityy", "<real>1e20</real>", [](const ParticleSystem& p) { return p.getGravity().y; },
       ParticleSystem::kMaxAcceleration},
      {"particleLifespan", "<real>1e-30</real>", [](const ParticleSystem& p) { return p.getEmissionRate(); },
       ParticleSystem::kMaxEmissionRate},
      {"duration", "<real>1e12</real>", [](const ParticleSystem& p) { return p.getDuration(); },
       ParticleSystem::kMaxSeconds},
      {"startColorAlpha", "<real>40</real>", [](const ParticleSystem& p) { return p.getStartColor().a; }, 1},
      {"maxRadius", "<real>1e30</real>", [](const ParticleSystem& p) { return p.getStartRadius(); },
       ParticleSystem::kMaxDistance},
      {"maxRadiusVariance", "<real>-3</real>", [](const ParticleSystem& p) { return p.getStartRadiusVar(); },
       0},
      {"minRadius", "<real>1e7</real>", [](const ParticleSystem& p) { return p.getEndRadius(); },
       ParticleSystem::kMaxDistance},
      {"minRadiusVariance", "<real>1e300</real>", [](const ParticleSystem& p) { return p.getEndRadiusVar(); },
       ParticleSystem::kMaxDistance},
      {"rotatePerSecond", "<real>-1e39</real>",
       [](const ParticleSystem& p) { return p.getRotatePerSecond(); }, -ParticleSystem::kMaxDegrees},
      {"rotatePerSecondVariance", "<real>1e9</real>",
       [](const ParticleSystem& p) { return p.getRotatePerSecondVar(); }, ParticleSystem::kMaxDegrees},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    driver().clearLog();
    // The two keys every case needs are written first and the tested key last. When the case is
    // itself maxParticles or particleLifespan the key appears twice, and the later value is the
    // one that counts.
    const std::string path = writeFile("cut.plist", std::string("<plist><dict>") +
                                                        "<key>maxParticles</key><integer>10</integer>"
                                                        "<key>particleLifespan</key><real>1</real><key>" +
                                                        c.key + "</key>" + c.value + "</dict></plist>");
    ParticleSystem* p = ParticleSystem::create(path);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(c.read(*p), c.expected);
    // A life that short makes the rate the value cut.
    const std::string logged = std::string(c.key) == "particleLifespan" ? "emission rate" : c.key;
    // The space after the key keeps "maxRadius" from matching a message about "maxRadiusVariance".
    EXPECT_TRUE(driver().logContains(logged + " ") && driver().logContains("cut to"));
  }
}

// Modes and GL factors far outside an int fall back instead of overflowing a cast.
TEST_F(Engine_Particles, OutOfRangeModesFallBack) {
  const std::string path = writeFile("modes.plist", R"(<plist><dict>
  <key>maxParticles</key><integer>10</integer>
  <key>positionType</key><real>1e300</real>
  <key>blendFuncSource</key><real>-1e300</real>
  <key>blendFuncDestination</key><integer>99999999999</integer>
</dict></plist>)");
  ParticleSystem* p = ParticleSystem::create(path);
  ASSERT_NE(p, nullptr);
  // 1e300 fits no integer type, so the position type ends at Free. The two blend factors are out
  // of range for an int as well and together end at Alpha.
  EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::Free);
  EXPECT_EQ(p->getBlendMode(), BlendMode::Alpha);
}

TEST_F(Engine_Particles, CodeAsksForTooManyParticlesGetTheLimit) {
  ParticleSystem* p = ParticleSystem::createWithTotalParticles(50000000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxParticles);
  // 1 << 30 still fits an int. The setter has to apply the same limit as creation, or a system
  // could be enlarged past it later.
  p->setTotalParticles(1 << 30);
  EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxParticles);
  EXPECT_TRUE(driver().logContains("particles cut to 2000"));
}

// --- Drawing ---

TEST_F(Engine_Particles, DrawsOneTintedQuadPerLiveParticle) {
  Director::getInstance()->setClearColor(Color4B(0, 0, 0, 255));
  ParticleSystem* p = ParticleSystem::createWithTotalParticles(5);
  p->setLife(10);
  p->setEmissionRate(60);  // one a frame
  p->setStartSize(20);
  p->setStartColor(ParticleColor(1, 0, 0, 1));
  // With start and end colours equal the tint does not drift with age, so the pixels can be
  // compared exactly.
  p->setEndColor(ParticleColor(1, 0, 0, 1));
  p->setPosition(100, 100);
  scene_->addChild(p);
  driver().step(3);
  ASSERT_EQ(p->getParticleCount(), 3);
  // The three quads lie exactly on top of each other, so the picture could not tell one from
  // three; the draw-call count can.
  EXPECT_EQ(Director::getInstance()->getRenderer()->drawCalls(), 3);

  // Speed 0: every particle sits on the emitter, a 20-point red square around (100, 100).
  Image frame = driver().frame();
  ASSERT_FALSE(frame.empty());
  // Image rows count from the top and scene points from the bottom, hence 960 - y. The square
  // spans 90 to 110 on both axes: (108, 92) is just inside a corner, and (114, 100) is 4 points
  // outside.
  auto at = [&](float x, float y) { return frame.pixel(static_cast<int>(x), static_cast<int>(960 - y)); };
  EXPECT_EQ(at(100, 100), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(108, 92), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(114, 100), Color4B(0, 0, 0, 255));

  // Grown to their full count, they are still one quad each.
  driver().step(5);
  EXPECT_EQ(p->getParticleCount(), 5);
  EXPECT_EQ(Director::getInstance()->getRenderer()->drawCalls(), 5);
}

TEST_F(Engine_Particles, ParticlesMoveGrowAndFadeOverTheirLife) {
  // With a capacity of one, index 0 stays the same particle for the whole test.
  ParticleSystem* p = ParticleSystem::createWithTotalParticles(1);
  p->setLife(1);
  p->setEmissionRate(60);
  p->setAngle(0);  // to the right
  p->setSpeed(60);
  p->setStartSize(10);
  p->setEndSize(30);
  p->setPositionType(ParticleSystem::PositionType::Grouped);
  scene_->addChild(p);
  driver().step();
  ASSERT_EQ(p->getParticleCount(), 1);
  driver().step(30);                                   // half its life later
  EXPECT_NEAR(p->getParticlePosition(0).x, 31, 0.01);  // 31 frames at 1 point a frame
  EXPECT_NEAR(p->getParticlePosition(0).y, 0, 1e-4);
  // The size runs evenly from 10 to 30 over the 60 frames of life. The birth frame counts too, so
  // after 31 frames it is 10 + 20 * 31 / 60, about 20.33.
  EXPECT_NEAR(p->getParticleSize(0), 10 + 20 * 31 / 60.0, 0.01);
}

// --- Radius mode and embedded pictures ---

// A plist effect of one particle at a time, living `life` seconds, with the given extra keys.
std::string effect(const std::string& keys, float life = 10) {
  // The rate follows from maxParticles / particleLifespan: one particle over 10 s is 0.1 a second,
  // too slow for a test, so callers that need a particle at once set the emission rate to 60 after
  // loading. The extra keys go last, so they replace any default given here with the same name.
  return "<plist><dict><key>maxParticles</key><integer>1</integer><key>particleLifespan</key><real>" +
         std::to_string(life) +
         "</real><key>duration</key><real>-1</real><key>positionType</key><integer>2</integer>"
         "<key>startParticleSize</key><real>8</real>"
         "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real>"
         "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
         "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>"
         "<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>" +
         keys + "</dict></plist>";
}

TEST_F(Engine_Particles, RadiusModeParticlesLieOnTheirCircleAtKnownTimes) {
  Director::getInstance()->setClearColor(Color4B(0, 0, 0, 255));
  // Start angle 0, a quarter turn a second, the radius from 100 down to 50 over a 2 s life.
  const std::string path = writeFile("circle.plist", effect("<key>emitterType</key><integer>1</integer>"
                                                            "<key>maxRadius</key><real>100</real>"
                                                            "<key>minRadius</key><real>50</real>"
                                                            "<key>rotatePerSecond</key><real>90</real>"
                                                            "<key>angle</key><real>0</real>",
                                                            2));
  ParticleSystem* p = ParticleSystem::create(path);
  ASSERT_NE(p, nullptr);
  p->setEmissionRate(60);  // the file's one particle in the first frame
  EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Radius);
  EXPECT_FLOAT_EQ(p->getStartRadius(), 100);
  EXPECT_FLOAT_EQ(p->getEndRadius(), 50);
  EXPECT_FLOAT_EQ(p->getRotatePerSecond(), 90);
  p->setPosition(300, 400);
  scene_->addChild(p);
  driver().step();  // born, then moved by this frame's 1/60 s
  ASSERT_EQ(p->getParticleCount(), 1);
  constexpr double kPi = 3.14159265358979323846;
  // The step before the loop already moved the particle by one frame, so frame 1 is checked before
  // stepping again. The last check is at 1.5 s, inside the 2 s life.
  for (int frame = 1; frame <= 90; ++frame) {
    const double t = frame / 60.0;
    // The radius shrinks by (100 - 50) / 2 = 25 points a second, so after one second it is 75 and
    // the angle is 90 degrees.
    const double angle = 90 * t * kPi / 180, radius = 100 - 25 * t;
    const Vec2 at = p->getParticlePosition(0);
    // Both coordinates are negated: angle 0 lies to the left of the emitter and 90 degrees below
    // it.
    ASSERT_NEAR(at.x, -std::cos(angle) * radius, 0.05) << frame;
    ASSERT_NEAR(at.y, -std::sin(angle) * radius, 0.05) << frame;
    if (frame == 60) {
      // One second on: a quarter turn from the left of the emitter, at radius 75 below it.
      EXPECT_NEAR(at.x, 0, 0.05);
      EXPECT_NEAR(at.y, -75, 0.05);
      const Image frameImage = driver().frame();
      ASSERT_FALSE(frameImage.empty());
      // The extra 1 is there because y names a whole pixel here: row 0 of the image is the top
      // one, y = 959.
      auto pixel = [&](int x, int y) { return frameImage.pixel(x, 960 - 1 - y); };
      EXPECT_EQ(pixel(300, 325), Color4B(255, 0, 0, 255));      // on the circle
      EXPECT_EQ(pixel(300, 400 - 100), Color4B(0, 0, 0, 255));  // where it started the radius
      EXPECT_EQ(pixel(200, 400), Color4B(0, 0, 0, 255));        // where it was born
    }
    driver().step();
  }
}

TEST_F(Engine_Particles, RadiusModeKeepsItsRadiusWhenTheEndIsTheStartAndSpinsEitherWay) {
  ParticleSystem* p = ParticleSystem::createWithTotalParticles(1);
  p->setEmitterMode(ParticleSystem::Mode::Radius);
  p->setLife(5);
  p->setEmissionRate(60);
  p->setStartSize(4);
  p->setAngle(90);
  p->setStartRadius(40);
  // This marker makes the end radius follow the start radius, so the particle circles at 40 points
  // instead of spiralling.
  p->setEndRadius(ParticleSystem::kStartRadiusEqualToEndRadius);
  p->setRotatePerSecond(-180);
  p->setPositionType(ParticleSystem::PositionType::Grouped);
  scene_->addChild(p);
  driver().step(30);  // half a second after the first frame
  ASSERT_EQ(p->getParticleCount(), 1);
  const Vec2 at = p->getParticlePosition(0);
  // The distance is checked apart from the angle, so a drifting radius shows up as such and not as
  // a wrong position.
  EXPECT_NEAR(at.length(), 40, 1e-3);
  // Start angle 90 (drawn below the emitter), turned by -90.5 degrees: to its right-ish.
  const double angle = (90 - 180 * 30 / 60.0) * 3.14159265358979323846 / 180;
  // The angle works out as 90 - 180 * 0.5 = 0, so the expected point is (-40, 0), level with the
  // emitter on its left.
  EXPECT_NEAR(at.x, -std::cos(angle) * 40, 1e-3);
  EXPECT_NEAR(at.y, -std::sin(angle) * 40, 1e-3);
}

TEST_F(Engine_Particles, AnUnknownEmitterTypeRunsInGravityMode) {
  driver().clearLog();
  ParticleSystem* p =
      ParticleSystem::create(writeFile("seven.plist", effect("<key>emitterType</key><integer>7</integer>")));
  ASSERT_NE(p, nullptr);
  // An unknown type does not refuse the file: the effect loads, runs in gravity mode and logs the
  // number it found.
  EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Gravity);
  EXPECT_TRUE(driver().logContains("emitterType 7 is no mode"));
}

// 4 x 4 opaque blue PNG: gzip, zlib and a gzip of a header claiming 100000 x 1.
const char* const kBlueGzip =
    "H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0iwgzMEGJFd+nFcHpAQ9XRxDKuYkJyT8+C8vOlmHgUEmQf7htglvngMlGTxd/"
    "VzWOSU0AQAucMesSgAAAA==";
const char* const kBlueZlib =
    "eJzrDPBz5+WS4mJgYOD19HAJAtIsIMzBBiRXfpxXB6QEPV0cQyrmJCck/"
    "PgvLzpZh4FBJkH+4bYJb54DJRk8Xf1c1jklNAEAS3kThQ==";
const char* const kHugeGzip =
    "H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAliYGxbAGQzcrABSXnRI51gCRfHkIo5yQkJP/7LMzAzMf5/"
    "Vs69DijB4Onq57LOKaEJAMFlsuRGAAAA";

std::string embedded(const std::string& base64, const char* name = "nowhere_embedded.png") {
  // The default name matches no file, so the embedded data has to supply the picture. Green and
  // blue are set back to 1 over the red tint from effect(), which makes the tint white and lets
  // the picture's own colours through.
  return effect(std::string("<key>textureFileName</key><string>") + name +
                "</string><key>textureImageData</key><string>" + base64 +
                "</string>"
                "<key>startColorGreen</key><real>1</real><key>startColorBlue</key><real>1</real>"
                "<key>finishColorGreen</key><real>1</real><key>finishColorBlue</key><real>1</real>"
                "<key>startParticleSize</key><real>20</real>");
}

TEST_F(Engine_Particles, AnEmbeddedPictureIsDrawnWhenNoFileOfItsNameExists) {
  Director::getInstance()->setClearColor(Color4B(0, 0, 0, 255));
  // The same picture is packed once as gzip and once as zlib, and both wrappers have to be
  // accepted.
  for (const char* data : {kBlueGzip, kBlueZlib}) {
    SCOPED_TRACE(data);
    driver().clearLog();
    ParticleSystem* p = ParticleSystem::create(writeFile("embedded.plist", embedded(data)));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);
    p->setEmissionRate(60);
    p->setPosition(100, 100);
    scene_->addChild(p);
    driver().step();
    const Image frame = driver().frame();
    ASSERT_FALSE(frame.empty());
    // A white tint on a blue picture leaves pure blue. The 20-point square ends at x = 110, so the
    // pixel at 125 below is background.
    EXPECT_EQ(frame.pixel(100, 960 - 100), Color4B(0, 0, 255, 255));
    EXPECT_EQ(frame.pixel(125, 960 - 100), Color4B(0, 0, 0, 255));
    // Leaves the scene empty, so the next pass cannot succeed by showing this system's particle.
    p->removeFromParent();
  }
  // A file of that name beside the effect wins over the embedded picture.
  ASSERT_TRUE(Image(2, 2, Color4B(0, 255, 0, 255)).savePNG(driver().writablePath() + "beside_embedded.png"));
  ParticleSystem* p =
      ParticleSystem::create(writeFile("embedded.plist", embedded(kBlueGzip, "beside_embedded.png")));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->getTexture(), nullptr);
  // The width tells the sources apart: the file beside the effect is 2 pixels wide, the embedded
  // picture 4.
  EXPECT_EQ(p->getTexture()->getPixelsWide(), 2);
}

TEST_F(Engine_Particles, ABrokenOrOversizedEmbeddedPictureIsRefusedWithALogLine) {
  // One case for each stage that can fail: decoding, unpacking, recognising the picture, its
  // claimed size and the length of the text. The last is four characters over the limit and made
  // of a valid base64 letter, so its length is what gets it refused.
  const struct {
    std::string data;
    const char* expect;
  } cases[] = {
      {"not*base64", "is not base64"},
      {"H4sIAAAAAAACA+sM8HPn5ZLiYmBg", "does not inflate"},  // gzip cut short
      {"aGVsbG8gd29ybGQ=", "is not a PNG"},
      {kHugeGzip, "is larger than the limit"},
      {std::string(ParticleSystem::kMaxEmbeddedBytes + 4, 'A'), "is too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    driver().clearLog();
    ParticleSystem* p = ParticleSystem::create(writeFile("broken.plist", embedded(c.data)));
    // A bad picture costs the effect its texture, not its existence.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTexture(), nullptr);  // solid particles
    EXPECT_TRUE(driver().logContains(c.expect));
  }
}

// --- Property lists ---

TEST_F(Engine_Particles, PropertyListReadsEveryKindInFileOrder) {
  const std::string xml = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>name</key><string>idle</string>
  <key>count</key><integer>3</integer>
  <key>speed</key><real>1.5</real>
  <key>loop</key><true/>
  <key>hidden</key><false/>
  <key>steps</key><array><string>a</string><integer>2</integer><dict><key>x</key><real>0.25</real></dict></array>
  <key>count</key><integer>4</integer>
</dict></plist>)";
  PlistValue v;
  std::string error;
  ASSERT_TRUE(parsePropertyList(xml, v, error)) << error;
  ASSERT_TRUE(v.isDictionary());
  ASSERT_EQ(v.size(), 6u);  // the repeated key keeps its first place
  // The repeated key stays at index 1, where it first appeared, but takes the later value, 4
  // instead of 3.
  EXPECT_EQ(v.entries()[1].first, "count");
  EXPECT_EQ(v.number("count"), 4);
  EXPECT_EQ(v.text("name"), "idle");
  EXPECT_EQ(v.number("speed"), 1.5);
  EXPECT_TRUE(v.find("loop")->asBool());
  // The type is checked here, so that <false/> is seen to be stored as a real boolean and not as
  // an absent or empty value.
  EXPECT_EQ(v.find("hidden")->type(), PlistValue::Type::Boolean);
  // An absent key gives back the fallback passed by the caller.
  EXPECT_EQ(v.number("absent", -2), -2);
  const PlistValue* steps = v.find("steps");
  ASSERT_TRUE(steps && steps->isArray());
  ASSERT_EQ(steps->size(), 3u);
  EXPECT_EQ(steps->items()[2].number("x"), 0.25);
  EXPECT_EQ(
      v.description(),
      "{name = idle; count = 4; speed = 1.5; loop = true; hidden = false; steps = (a, 2, {x = 0.25;});}");
}

TEST_F(Engine_Particles, PropertyListRefusesWhatIsNotAPropertyList) {
  // The cases are empty input, a root without a value, a key without a value, a value without a
  // key, an unknown element, a decimal comma, and numbers that are not finite. 1e400 is among the
  // last because it exceeds the largest double, about 1.8e308.
  for (const char* xml : {"", "<plist/>", "<plist><dict><key>a</key></dict></plist>",
                          "<plist><dict><string>x</string></dict></plist>", "<plist><set/></plist>",
                          "<plist><real>1,5</real></plist>", "<plist><real>nan</real></plist>",
                          "<plist><real>-inf</real></plist>", "<plist><real>1e400</real></plist>",
                          "<plist><dict><key>a</key><integer>infinity</integer></dict></plist>"}) {
    PlistValue v;
    std::string error;
    EXPECT_FALSE(parsePropertyList(xml, v, error)) << xml;
    EXPECT_FALSE(error.empty()) << xml;
    EXPECT_TRUE(v.isNone());
  }
}

TEST_F(Engine_Particles, PropertyListNestingIsCappedSoADeepFileCannotOverflowTheStack) {
  // Builds `depth` arrays one inside the other, the innermost empty, with every tag closed, so
  // nothing but the depth can be the reason for a refusal.
  auto nested = [](int depth) {
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
  };
  PlistValue v;
  std::string error;
  // The limit itself is still allowed; one level more is refused. The pair pins the boundary from
  // both sides.
  EXPECT_TRUE(parsePropertyList(nested(PlistValue::kMaxDepth), v, error)) << error;
  EXPECT_FALSE(parsePropertyList(nested(PlistValue::kMaxDepth + 1), v, error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos);
  // Deep enough to overflow the stack of a recursive reader, under the sanitizers too.
  EXPECT_FALSE(parsePropertyList(nested(300000), v, error));
  // The first parse had filled this value, so finding it empty shows that a failed parse does not
  // leave an earlier result behind.
  EXPECT_TRUE(v.isNone());
}

TEST_F(Engine_Particles, PropertyListNumbersSaturateAtTheAskedType) {
  PlistValue v;
  std::string error;
  ASSERT_TRUE(parsePropertyList(R"(<plist><dict>
  <key>big</key><real>1e300</real><key>small</key><real>-1e300</real>
  <key>long</key><integer>99999999999</integer><key>text</key><string>-5e30</string>
</dict></plist>)",
                                v, error))
      << error;
  // Converting a double outside the target's range is undefined in C++, so the accessors have to
  // clamp before they cast.
  EXPECT_EQ(v.find("big")->asInteger(), LLONG_MAX);
  EXPECT_EQ(v.find("small")->asInteger(), LLONG_MIN);
  EXPECT_EQ(v.find("big")->asInt(), INT_MAX);
  // 99999999999 fits a 64-bit integer but not an int, whose largest value is 2147483647, so this
  // clamps at the narrower type.
  EXPECT_EQ(v.find("long")->asInt(), INT_MAX);
  // The value is a string in the file; it is read as a number first and then clamped like the
  // others.
  EXPECT_EQ(v.find("text")->asInt(), INT_MIN);
  // 1e300 is a valid double but far above the float maximum of about 3.4e38. The result is the
  // largest finite float, not infinity.
  EXPECT_EQ(v.find("big")->asFloat(), FLT_MAX);
  EXPECT_EQ(v.find("small")->asFloat(), -FLT_MAX);
}

}  // namespace
