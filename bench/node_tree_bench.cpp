// Visiting and transforming a large node tree each frame with the null renderer, so that the
// scene graph's own cost shows: 1k to 50k sprites under 100 groups, static or all moving
// (groups turning and every sprite moving, so every transform is recomputed). The reference in
// the same run is the arithmetic alone: as many transform products over a packed array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Each sprite's products (parent, own, quad) over packed transforms, ns a sprite.
double packedNanoseconds(int n) {
  std::vector<AffineTransform> own(std::size_t(n), AffineTransform::make(1, 0, 0, 1, 3, 4));
  std::vector<AffineTransform> out(static_cast<std::size_t>(n));
  const AffineTransform parent = AffineTransform::make(0.9f, 0.1f, -0.1f, 0.9f, 10, 20);
  const AffineTransform quad = AffineTransform::make(1, 0, 0, 1, -4, -4);
  const int rounds = std::max(1, 2000000 / n);
  const auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < n; ++i) out[std::size_t(i)] = parent * own[std::size_t(i)] * quad;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return s / (double(rounds) * n) * 1e9;
}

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
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ++frame;
    if (moving) {
      for (std::size_t g = 0; g < groups.size(); ++g) groups[g]->setRotation(float(frame + g));
      for (std::size_t i = 0; i < leaves.size(); ++i)
        leaves[i]->setPosition(float((i + frame) % 64), float((i * 7 + frame) % 96));
    }
    director->mainLoop(1.0 / 60);
  }
  const double walked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double nodes = double(n + groups.size());
  state.counters["nodes"] = nodes;
  state.counters["ns_per_node"] = walked / (double(state.iterations()) * nodes) * 1e9;
  state.counters["packed_ns_per_node"] = packedNanoseconds(n);
  state.counters["draw_calls"] = double(renderer->drawCalls());
  state.SetItemsProcessed(state.iterations() * (n + long(groups.size())));
  Director::reset();
}

}  // namespace

BENCHMARK(BM_NodeTree)
    ->ArgNames({"nodes", "moving"})
    ->ArgsProduct({{1000, 5000, 10000, 20000, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
