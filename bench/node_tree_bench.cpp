// Visiting and transforming a large node tree each frame with the null renderer, so that the
// scene graph's own cost shows: 10k and 50k sprites under 100 groups, static or all moving
// (groups turning and every sprite moving, so every transform is recomputed).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/host/Backends.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"

using namespace engine;

namespace {

void BM_NodeTree(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool moving = state.range(1) != 0;
  Director::reset();
  Director* director = Director::getInstance();
  View::setDefaultFrameSize(Size(640, 960));
  director->setOpenGLView(View::create("bench"));
  std::unique_ptr<Renderer> renderer = createNullRenderer(Size(640, 960));
  director->setRenderer(renderer.get());

  Texture2D* texture = Texture2D::createWithImage(Image(8, 8, Color4B(200, 100, 50, 255)), "bench_dot");
  Scene* scene = Scene::create();
  std::vector<Node*> groups;
  std::vector<Sprite*> leaves;
  for (int g = 0; g < 100; ++g) {
    Node* group = Node::create();
    group->setPosition(float(g % 10) * 64, float(g / 10) * 96);
    scene->addChild(group);
    groups.push_back(group);
  }
  for (int i = 0; i < n; ++i) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(float(i % 64), float(i % 96));
    groups[i % groups.size()]->addChild(s);
    leaves.push_back(s);
  }
  director->runWithScene(scene);
  director->mainLoop(1.0 / 60);

  long frame = 0;
  for (auto _ : state) {
    ++frame;
    if (moving) {
      for (std::size_t g = 0; g < groups.size(); ++g) groups[g]->setRotation(float(frame + g));
      for (std::size_t i = 0; i < leaves.size(); ++i)
        leaves[i]->setPosition(float((i + frame) % 64), float((i * 7 + frame) % 96));
    }
    director->mainLoop(1.0 / 60);
  }
  state.counters["nodes"] = double(n + groups.size());
  state.counters["draw_calls"] = double(renderer->drawCalls());
  state.SetItemsProcessed(state.iterations() * (n + long(groups.size())));
  Director::reset();
}

}  // namespace

BENCHMARK(BM_NodeTree)
    ->ArgNames({"nodes", "moving"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
