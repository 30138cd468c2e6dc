// N moving 32x32 sprites per frame in the conditions of SDL's own sprite test: one shared texture
// whose alpha is 0 or 255, blended, on a 640x480 software surface, 1,000 and 5,000 of them. Drawn
// two ways in the same run: through the engine (scene graph, director, SdlRenderer) and through a
// plain SDL loop of the same copies on an identical renderer, its texture made the way that test
// makes it. Reports both times per frame and the engine's cost relative to the plain loop (ratio).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "backends/headless/HeadlessRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 480, kSprite = 32;

// A hard-edged disc: alpha 0 outside, 255 inside, like a colour-keyed icon.
Image spriteImage() {
  Image image(kSprite, kSprite);
  for (int y = 0; y < kSprite; ++y)
    for (int x = 0; x < kSprite; ++x) {
      const bool inside = std::hypot(x - 15.5f, y - 15.5f) < 16.f;
      image.setPixel(x, y, Color4B(uint8_t(60 + 6 * x), uint8_t(200 - 5 * y), 150, inside ? 255 : 0));
    }
  return image;
}

// Where sprite i is in frame f, in design points (y up) = pixels here.
void place(int i, long f, float& x, float& y) {
  x = std::fmod(37.f * i + 2.f * f, float(kWidth - kSprite)) + kSprite / 2;
  y = std::fmod(53.f * i + 3.f * f, float(kHeight - kSprite)) + kSprite / 2;
}

void BM_Sprites(benchmark::State& state) {
  const int n = int(state.range(0));
  const Image image = spriteImage();

  // The engine.
  Director::reset();
  Director* director = Director::getInstance();
  View::setDefaultFrameSize(Size(kWidth, kHeight));
  director->setOpenGLView(View::create("bench"));
  std::unique_ptr<SdlRenderer> renderer = createHeadlessSdlRenderer(kWidth, kHeight);
  director->setRenderer(renderer.get());
  Scene* scene = Scene::create();
  Texture2D* texture = Texture2D::createWithImage(image, "bench_sprite");
  std::vector<Sprite*> sprites;
  for (int i = 0; i < n; ++i) {
    Sprite* s = Sprite::createWithTexture(texture);
    scene->addChild(s);
    sprites.push_back(s);
  }
  director->runWithScene(scene);
  director->mainLoop(1.0 / 60);

  // The plain loop, on its own surface of the same kind.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* plain = SDL_CreateSoftwareRenderer(surface);
  // The test converts its picture to the display's format before making the texture.
  SDL_Surface* pixels =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels().data()), kSprite, kSprite,
                                         32, kSprite * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(pixels);
  SDL_Texture* plainTexture = SDL_CreateTextureFromSurface(plain, converted);
  SDL_FreeSurface(converted);
  SDL_SetTextureBlendMode(plainTexture, SDL_BLENDMODE_BLEND);

  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, plainSeconds = 0;
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
      float x, y;
      place(i, frame, x, y);
      sprites[i]->setPosition(x, y);
    }
    director->mainLoop(1.0 / 60);
    const auto t1 = Clock::now();
    SDL_SetRenderDrawColor(plain, 0, 0, 0, 255);
    SDL_RenderClear(plain);
    for (int i = 0; i < n; ++i) {
      float x, y;
      place(i, frame, x, y);
      const SDL_Rect dst{int(std::lround(x - kSprite / 2)), int(std::lround(kHeight - y - kSprite / 2)),
                         kSprite, kSprite};
      SDL_RenderCopy(plain, plainTexture, nullptr, &dst);
    }
    SDL_RenderFlush(plain);
    const auto t2 = Clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    const double p = std::chrono::duration<double>(t2 - t1).count();
    engineSeconds += e;
    plainSeconds += p;
    state.SetIterationTime(e);
  }
  const double frames = double(frame);
  state.counters["engine_ms"] = engineSeconds / frames * 1e3;
  state.counters["plain_sdl_ms"] = plainSeconds / frames * 1e3;
  state.counters["ratio"] = plainSeconds > 0 ? engineSeconds / plainSeconds : 0;
  state.counters["draw_calls"] = double(renderer->drawCalls());

  SDL_DestroyTexture(plainTexture);
  SDL_DestroyRenderer(plain);
  SDL_FreeSurface(surface);
  Director::reset();
}

}  // namespace

BENCHMARK(BM_Sprites)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
