// N moving 32x32 sprites per frame in the conditions of SDL's own sprite test: one shared texture
// whose alpha is 0 or 255, blended, on a 640x480 software surface, 1,000 and 5,000 of them. Drawn
// two ways in the same run: through the engine (scene graph, director, SdlRenderer) and through a
// plain SDL loop of the same copies on an identical renderer, its texture made the way that test
// makes it. Reports both times per frame and the engine's cost relative to the plain loop (ratio).
// BM_Draws times single kinds of draw the game's frames spend most on, fast paths on and off.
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

// The draws that cost the game's frames most, one kind at a time on the game's 640x960 surface,
// with the fast paths on (fast_ms) and off (plain_ms), interleaved frame by frame: an opaque
// background at exactly 2x (content scale 0.5), a translucent picture at 2x, the full-screen dim
// behind a dialog, and a thin wall stretched to 2,677 px and turned 90 degrees, mostly off screen.
enum DrawKind { kBackground, kTranslucent, kDim, kTurnedWall };

void BM_Draws(benchmark::State& state) {
  const DrawKind kind = DrawKind(state.range(0));
  constexpr int w = 640, h = 960;
  std::unique_ptr<SdlRenderer> renderer = createHeadlessSdlRenderer(w, h);
  Image back(w / 2, h / 2);
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) back.setPixel(x, y, Color4B(uint8_t(x), uint8_t(y), 90, 255));
  Texture2D* background = Texture2D::createWithImage(back, "background");
  Texture2D* soft = Texture2D::createWithImage(spriteImage(), "soft");
  Texture2D* wall = Texture2D::createWithImage(Image(16, 4, Color4B(200, 120, 40, 255)), "wall");
  std::vector<Quad> quads;
  auto add = [&quads](const Texture2D* t, const AffineTransform& m, Color4B c = Color4B()) {
    Quad q;
    q.texture = t;
    q.source = t ? Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())) : Rect();
    q.size = t ? Size(float(t->getPixelsWide()), float(t->getPixelsHigh())) : Size(w, h);
    q.transform = m;
    q.color = c;
    quads.push_back(q);
  };
  add(background, AffineTransform::make(2, 0, 0, 2, 0, 0));
  if (kind == kTranslucent)
    for (int i = 0; i < 40; ++i)
      add(soft, AffineTransform::make(2, 0, 0, 2, float(37 * i % 560), float(53 * i % 880)),
          Color4B(255, 255, 255, uint8_t(100 + 3 * i)));
  if (kind == kDim) add(nullptr, AffineTransform(), Color4B(0, 0, 0, 150));
  if (kind == kTurnedWall)
    for (float x : {10.f, 630.f})  // 16x4 texels to 2677x32 px, turned upright, its middle at the bottom
      add(wall, AffineTransform::make(0, 167.3f, -8, 0, x, -1338));
  using Clock = std::chrono::steady_clock;
  double seconds[2] = {0, 0};
  long frames = 0;
  for (auto _ : state) {
    for (int on = 1; on >= 0; --on) {
      renderer->setFastPaths(on != 0);
      const auto t0 = Clock::now();
      renderer->beginFrame(Color4B(0, 0, 0, 255));
      renderer->setViewTransform(AffineTransform::make(1, 0, 0, -1, 0, h));
      for (const Quad& q : quads) renderer->drawQuad(q);
      renderer->endFrame();
      SDL_RenderFlush(renderer->sdlRenderer());
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      seconds[on] += s;
      if (on) state.SetIterationTime(s);
    }
    ++frames;
  }
  state.counters["fast_ms"] = seconds[1] / double(frames) * 1e3;
  state.counters["plain_ms"] = seconds[0] / double(frames) * 1e3;
}

}  // namespace

BENCHMARK(BM_Sprites)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draws)
    ->ArgName("background0_translucent1_dim2_wall3")
    ->DenseRange(0, 3)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
