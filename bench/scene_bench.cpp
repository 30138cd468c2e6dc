// The game's own frames as it runs them: the application launched through the test driver
// (content scale 0.5, 640x960 headless SDL surface), then the title, the foot with the shower
// held and the arm with the shower held. Every other frame is drawn with the renderer's fast paths
// off, so each figure (fast_ms) sits beside its reference (plain_ms) from the same run and the
// same moments of play. BM_FootLevel plays a whole foot level by script, from the desk to the
// result scene, on the null renderer, and reports frames a second of wall clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/toolkit/VQTouchableSprite.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/base/RefContainers.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/TestDriver.h"
#include "flow/ZOL_DisplayScene.h"
#include "root/GameApplication.h"
#include "state/GameSharedService.h"
#include "treatments/arm/ZOL_ArmSpaScene.h"
#include "treatments/foot/ZOL_FootSpaScene.h"

using engine::Node;
using engine::Vec2;
using engine::test::TestDriver;

namespace {

enum Where { kTitle, kFoot, kArm };

engine::test::DriverOptions options(bool draw) {
  engine::test::DriverOptions o;
  o.seed = 4242;
  o.draw = draw;
  return o;
}

void enter(TestDriver& driver, engine::Scene* scene) {
  engine::Director::getInstance()->replaceScene(scene);
  driver.step(60);  // the transition and the tools' glide onto the desk
}

// Scrubs every dirt patch with the soap, as a player does, so that the shower is the active tool.
void footSoap(TestDriver& driver, ZOL_FootSpaScene* foot, Node* dish, Node* soap) {
  std::vector<Node*> dirt(foot->getDirtPatches().begin(), foot->getDirtPatches().end());
  for (Node* patch : dirt) {
    Vec2 finger = TestDriver::worldCenter(dish);
    driver.touchDown(finger);
    finger = finger + (TestDriver::worldCenter(patch) - TestDriver::worldPosition(soap));
    driver.touchMove(finger);
    driver.stepSeconds(2.0);
  }
  driver.stepSeconds(1.0);
}

// Picks the foot's shower up and holds it away from the foam, so that its water keeps running.
Vec2 holdFootShower(TestDriver& driver) {
  auto* foot = driver.findByClass<ZOL_FootSpaScene>();
  Node* dish = driver.findByPicture("foot_xzt_fz.png");
  Node* soap = driver.findByPicture("foot_tool_fz.png");
  Node* shower = driver.findByPicture("foot_xzt_sg.png");
  if (foot == nullptr || dish == nullptr || soap == nullptr || shower == nullptr) return Vec2();
  footSoap(driver, foot, dish, soap);
  const Vec2 finger = TestDriver::worldPosition(shower) + Vec2(0, 5);
  driver.touchDown(finger);
  driver.stepSeconds(1.0);
  return finger;
}

Vec2 holdArmShower(TestDriver& driver) {
  auto* arm = driver.findByClass<ZOL_ArmSpaScene>();
  if (arm == nullptr) return Vec2();
  auto grabPoint = [](Node* t) {
    Vec2 p = TestDriver::worldPosition(t);
    p.x = std::min(p.x, 636.f);
    return p;
  };
  for (int i = 0; i < 2; ++i) {
    Node* wisp = driver.findByTag(ZOL_ArmSpaScene::kWispTag + i);
    VQTouchableSprite* soap = arm->toolAt(ZOL_ArmSpaScene::kSoap);
    if (wisp == nullptr || soap == nullptr) return Vec2();
    const Vec2 finger = grabPoint(soap);
    driver.touchDown(finger);
    driver.touchMove(finger + (TestDriver::worldPosition(wisp) - TestDriver::worldPosition(soap)));
    driver.touchUp(TestDriver::worldPosition(wisp));
    driver.stepSeconds(2.0);
  }
  driver.stepSeconds(0.5);
  VQTouchableSprite* shower = arm->toolAt(ZOL_ArmSpaScene::kShower);
  const Vec2 finger = grabPoint(shower);
  driver.touchDown(finger);
  driver.touchMove(Vec2(320, 250));
  driver.stepSeconds(1.0);
  return Vec2(320, 250);
}

void BM_GameFrame(benchmark::State& state) {
  const Where where = Where(state.range(0));
  TestDriver driver(options(true));
  GameApplication game;
  if (!driver.launch(*engine::Application::getInstance())) {
    state.SkipWithError("launch failed");
    return;
  }
  auto* renderer = dynamic_cast<engine::SdlRenderer*>(engine::Director::getInstance()->getRenderer());
  if (renderer == nullptr) {
    state.SkipWithError("no SDL renderer");
    return;
  }
  driver.step(60);
  bool held = where == kTitle;
  Vec2 finger;
  if (where == kFoot) {
    GameSharedService::getGameInstance()->setPeopleIndex(2);
    enter(driver, ZOL_FootSpaScene::scene());
    finger = holdFootShower(driver);
    held = finger != Vec2();
  } else if (where == kArm) {
    GameSharedService::getGameInstance()->setPeopleIndex(1);
    enter(driver, ZOL_ArmSpaScene::scene());
    finger = holdArmShower(driver);
    held = finger != Vec2();
  }
  if (!held) {
    state.SkipWithError("the shower could not be picked up");
    return;
  }

  using Clock = std::chrono::steady_clock;
  double fast = 0, plain = 0;
  long frames = 0, draws = 0, doubled = 0, copies = 0, other = 0;
  for (auto _ : state) {
    double thisFast = 0;
    for (bool on : {true, false}) {
      renderer->setFastPaths(on);
      const auto t0 = Clock::now();
      if (where == kTitle) {
        driver.step();
      } else {
        // A small circle, so that the held tool moves as under a finger.
        const float a = float(frames) * 0.1f;
        driver.touchMove(finger + Vec2(6 * std::cos(a), 6 * std::sin(a)));
      }
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      (on ? fast : plain) += s;
      if (on) {
        thisFast = s;
        const engine::SdlRenderer::PathCounts& p = renderer->pathCounts();
        doubled += p.doubledCopies;
        copies += p.copies + p.copiesEx;
        other += p.rotatedCopies + p.geometry + p.fills + p.turned;
      }
      draws += renderer->drawCalls();
    }
    ++frames;
    state.SetIterationTime(thisFast);
  }
  state.counters["fast_ms"] = fast / double(frames) * 1e3;
  state.counters["plain_ms"] = plain / double(frames) * 1e3;
  state.counters["draw_calls"] = double(draws) / double(2 * frames);
  // Of the fast frames' draws: from a doubled texture, other copies, and rotated, geometry or fills.
  state.counters["doubled"] = double(doubled) / double(frames);
  state.counters["copies"] = double(copies) / double(frames);
  state.counters["other"] = double(other) / double(frames);
  state.counters["content_scale"] = engine::Director::getInstance()->getContentScaleFactor();
}

// The finger of a scripted player of the foot level.
class FootPlayer {
 public:
  explicit FootPlayer(TestDriver& driver) : driver_(driver) {}

  bool open() {
    GameSharedService::getGameInstance()->setPeopleIndex(2);
    driver_.runScene(ZOL_FootSpaScene::scene());
    foot_ = driver_.findByClass<ZOL_FootSpaScene>();
    if (foot_ == nullptr) return false;
    for (const char* picture :
         {"foot_tool_fz.png", "foot_xzt_sg.png", "foot_xzt_zjq.png", "foot_tool_xjy.png", "xzt_xzt_dc.png",
          "foot_tool_sp.png", "foot_tool_mt.png", "foot_xzt_mj.png"}) {
      tools_.push_back(driver_.findByPicture(picture));
      if (tools_.back() == nullptr) return false;
    }
    dish_ = driver_.findByPicture("foot_xzt_fz.png");
    washHolder_ = driver_.findByPicture("foot_xzt_xjy.png");
    return dish_ != nullptr && washHolder_ != nullptr;
  }

  // Every step in order; true once the result scene runs.
  bool play() {
    footSoap(driver_, foot_, dish_, tools_[0]);
    shower();
    treatEach(2, tools_[2], list(foot_->getLongNails()), 3.0);
    treatEach(3, washHolder_, list(foot_->getNailStains()), 2.0);
    treatEach(4, tools_[4], list(foot_->getHangnails()), 1.2);
    for (int step : {5, 6}) {
      driver_.stepSeconds(1.0);
      grab(TestDriver::worldPosition(tools_[std::size_t(step)]) - Vec2(80, 0));
      bringTo(tools_[std::size_t(step)], TestDriver::worldPosition(foot_->getDropMarker()));
      driver_.stepSeconds(6.5);
    }
    driver_.stepSeconds(1.5);
    Node* towel = tools_[7];
    grab(TestDriver::worldCenter(towel));
    for (int i = 0; i < 3; ++i) {
      if (Node* drop = foot_->getFoot()->getChildByTag(ZOL_FootSpaScene::kDropTagBase + i))
        bringTo(towel, TestDriver::worldCenter(drop));
    }
    release();
    for (int f = 0; f < 600; ++f) {
      driver_.step();
      if (driver_.findByClass<ZOL_DisplayScene>() != nullptr) return true;
    }
    return false;
  }

 private:
  static std::vector<Node*> list(const engine::RefVector<Node>& nodes) {
    return std::vector<Node*>(nodes.begin(), nodes.end());
  }
  void grab(const Vec2& at) {
    finger_ = at;
    driver_.touchDown(at);
  }
  void bringTo(Node* held, const Vec2& world) {
    finger_ = finger_ + (world - TestDriver::worldPosition(held));
    driver_.touchMove(finger_);
  }
  void release() { driver_.touchUp(finger_); }

  void shower() {
    Node* shower = tools_[1];
    driver_.stepSeconds(1.0);
    grab(TestDriver::worldPosition(shower) + Vec2(0, 5));
    driver_.stepSeconds(2.0);
    for (int moves = 0; moves < 200 && !foot_->getFoamList().empty(); ++moves) {
      bringTo(shower, TestDriver::worldCenter(foot_->getFoamList().front()));
      driver_.stepSeconds(0.2);
    }
    release();
    driver_.stepSeconds(2.5);
  }

  void treatEach(int step, Node* grabAt, const std::vector<Node*>& targets, double seconds) {
    for (Node* target : targets) {
      grab(TestDriver::worldCenter(grabAt));
      bringTo(tools_[std::size_t(step)], TestDriver::worldCenter(target));
      release();
      driver_.stepSeconds(seconds);
    }
  }

  TestDriver& driver_;
  ZOL_FootSpaScene* foot_ = nullptr;
  std::vector<Node*> tools_;
  Node* dish_ = nullptr;
  Node* washHolder_ = nullptr;
  Vec2 finger_;
};

// Frames counted by the director over the wall-clock time of the whole play.
void BM_FootLevel(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  long frames = 0;
  int finished = 0, plays = 0;
  for (auto _ : state) {
    TestDriver driver(options(false));
    driver.store()->setBoolForKey(ZOL_FootSpaScene::kUnlockKey, true);
    FootPlayer player(driver);
    const unsigned long first = engine::Director::getInstance()->getTotalFrames();
    const auto t0 = Clock::now();
    if (!player.open()) {
      state.SkipWithError("the foot level did not open");
      return;
    }
    finished += player.play() ? 1 : 0;
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += s;
    frames += long(engine::Director::getInstance()->getTotalFrames() - first);
    ++plays;
    state.SetIterationTime(s);
  }
  state.counters["frames_per_second"] = double(frames) / seconds;
  state.counters["frames_a_play"] = double(frames) / plays;
  state.counters["reached_result"] = double(finished) / plays;
}

}  // namespace

BENCHMARK(BM_GameFrame)
    ->ArgName("title0_foot1_arm2")
    ->Arg(kTitle)
    ->Arg(kFoot)
    ->Arg(kArm)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FootLevel)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
