// Cost of the frame's actions step with many running actions, and of a node's actions being cleaned up.
#include <benchmark/benchmark.h>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

static void BM_StepActions(benchmark::State& state) {
  Scene* scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  for (int i = 0; i < state.range(0); ++i) {
    Node* n = Node::create();
    scene->addChild(n);
    // Ten units right with easing, then ten back: a node ends each one-second cycle where it
    // began, so long runs do not carry it away.
    n->runAction(
        RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(0.5f, Vec2(10, 0))),
                                               MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  }
  // An untimed frame first, so that one-time start-up work stays out of the loop.
  Director::getInstance()->mainLoop(1.0 / 60);
  for (auto _ : state) Director::getInstance()->mainLoop(1.0 / 60);
  // Two repeating actions a node: with 1000 nodes, an iteration counts 2000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
  Director::reset();
}
BENCHMARK(BM_StepActions)->Arg(100)->Arg(1000);

static void BM_RunAndCleanUp(benchmark::State& state) {
  Scene* scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  Director::getInstance()->mainLoop(1.0 / 60);
  for (auto _ : state) {
    Node* n = Node::create();
    scene->addChild(n);
    // The moves last a second but the node is removed before the next frame, so the loop measures
    // starting and dropping them, along with the node itself and one frame.
    for (int i = 0; i < 8; ++i) n->runAction(MoveBy::create(1, Vec2(1, 1)));
    scene->removeChild(n, true);
    Director::getInstance()->mainLoop(1.0 / 60);
  }
  Director::reset();
}
BENCHMARK(BM_RunAndCleanUp);

BENCHMARK_MAIN();
