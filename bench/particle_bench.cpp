// A particle system of N live particles (the effect's particles live 2 s and are emitted at
// N / 2 per second; the system is run for 3 s first so that it is full): the update (emission,
// motion, colour and size) and the draw (one textured 16x16 quad per particle on the headless
// software renderer), each reported as particles per microsecond. Arg 0 is the mode: 0 gravity
// (speed, gravity, radial and tangential accelerations), 1 radius (start and end radius, rotation
// per second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "backends/headless/HeadlessRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/widgets/ParticleSystem.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 960, kPicture = 16;

// Colour and alpha vary from texel to texel, so the quads need blending rather than a flat fill.
Image pictureImage() {
  Image image(kPicture, kPicture);
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x)
      image.setPixel(x, y, Color4B(255, uint8_t(16 * y), 200, uint8_t(12 * (x + y))));
  return image;
}

void setUp(ParticleSystem* p, int mode, int particles) {
  p->setDuration(ParticleSystem::kDurationInfinity);
  p->setLife(2);
  p->setLifeVar(0);
  // With a fixed two-second life, births per second times two is the live count: 500 particles
  // need 250 a second. A life variance would make that count wander.
  p->setEmissionRate(float(particles) / 2);
  p->setAngle(90);
  p->setAngleVar(180);
  p->setStartSize(16);
  p->setStartSizeVar(4);
  p->setEndSize(8);
  p->setStartColor(ParticleColor(1, 0.8f, 0.6f, 1));
  p->setEndColor(ParticleColor(0.2f, 0.4f, 1, 0));
  p->setStartSpinVar(180);
  p->setEndSpin(360);
  p->setPosition(Vec2(kWidth / 2.f, kHeight / 2.f));
  // Radius mode returns early so that the gravity setters below are reached in mode 0 only, which
  // keeps the emitter mode a new system starts with.
  if (mode == 1) {
    p->setEmitterMode(ParticleSystem::Mode::Radius);
    p->setStartRadius(20);
    p->setStartRadiusVar(10);
    p->setEndRadius(250);
    p->setEndRadiusVar(20);
    p->setRotatePerSecond(90);
    p->setRotatePerSecondVar(30);
    return;
  }
  p->setSpeed(120);
  p->setSpeedVar(40);
  p->setGravity(Vec2(0, -60));
  p->setRadialAccel(10);
  p->setTangentialAccel(20);
}

// Everything a run needs, built in dependency order. The Director gets a bare pointer to the
// renderer, so the destructor's body lets go of system, texture and Director while the renderer
// member is still alive; members are destroyed only after that body.
struct Session {
  Session(int mode, int particles) {
    Director::reset();
    View::setDefaultFrameSize(Size(kWidth, kHeight));
    Director::getInstance()->setOpenGLView(View::create("bench"));
    renderer = createHeadlessSdlRenderer(kWidth, kHeight);
    Director::getInstance()->setRenderer(renderer.get());
    texture = Texture2D::createWithImage(pictureImage(), "bench_particle");
    system = ParticleSystem::createWithTotalParticles(particles);
    setUp(system.get(), mode, particles);
    system->setTexture(texture.get());
    // 180 steps of 1/60 s make 3 s, one second beyond a particle's life, so the earliest ones have
    // already died and births balance deaths when timing starts.
    for (int i = 0; i < 180; ++i) system->update(1.f / 60);
  }
  ~Session() {
    system.reset();
    texture.reset();
    Director::reset();
  }
  std::unique_ptr<SdlRenderer> renderer;
  RefPtr<Texture2D> texture;
  RefPtr<ParticleSystem> system;
};

// Takes the live count at the end as the count for every iteration, which relies on the system
// staying full. 2000 live over 1000 iterations in 0.05 s give 2,000,000 / 50,000 = 40 per
// microsecond.
void report(benchmark::State& state, const Session& session, double seconds) {
  const double steps = double(session.system->getParticleCount()) * double(state.iterations());
  state.counters["particles_per_us"] = seconds > 0 ? steps / (seconds * 1e6) : 0;
  state.counters["live"] = double(session.system->getParticleCount());
}

void BM_ParticleUpdate(benchmark::State& state) {
  const int mode = int(state.range(0)), particles = int(state.range(1));
  Session session(mode, particles);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    session.system->update(1.f / 60);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(session.system->getParticleCount());
  }
  report(state, session, seconds);
}

void BM_ParticleDraw(benchmark::State& state) {
  const int mode = int(state.range(0)), particles = int(state.range(1));
  Session session(mode, particles);
  DrawContext context;
  context.renderer = session.renderer.get();
  // No scene or Director frame drives this draw, so the context is filled by hand; the transform
  // is read once, since the loop does not move the system.
  context.transform = session.system->getNodeToParentTransform();
  double seconds = 0;
  for (auto _ : state) {
    // Moves the particles on between draws, outside the seconds summed here but inside the time
    // the benchmark library itself reports.
    session.system->update(1.f / 60);
    session.renderer->beginFrame(Color4B(0, 0, 0, 255));
    const auto t0 = std::chrono::steady_clock::now();
    session.system->draw(context);
    // Timed with the draw, so work the renderer holds back until the frame ends is counted too.
    session.renderer->endFrame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  report(state, session, seconds);
  state.counters["draw_calls"] = double(session.renderer->drawCalls());
}

}  // namespace

BENCHMARK(BM_ParticleUpdate)
    ->ArgNames({"radius", "n"})
    ->Args({0, 500})
    ->Args({0, 2000})
    ->Args({1, 500})
    ->Args({1, 2000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleDraw)
    ->ArgNames({"radius", "n"})
    ->Args({0, 500})
    ->Args({0, 2000})
    ->Args({1, 500})
    ->Args({1, 2000})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
