// Saving a 640x960 screenshot as PNG: the engine's encoder (fastest compression level) beside
// SDL_image's IMG_SavePNG (its default level) in the same run, with both files' sizes.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/render/Image.h"

using namespace engine;

namespace {

// Flat panels, gradients and a little grain, as a frame of placeholder pictures shows.
Image screenshot() {
  Image image(640, 960);
  unsigned seed = 7;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 640; ++x) {
      // Steps for every pixel, used or not, and wraps as unsigned arithmetic does; with the fixed
      // seed each run encodes the same picture.
      seed = seed * 1103515245u + 12345u;
      // Panels are 160x240: at (320, 240) the sum is 2 + 1 = 3, so panel 0, the gradient.
      const int panel = (x / 160 + y / 240) % 3;
      // Grain of 0 to 7 on every sixteenth diagonal, taken from the generator's higher bits
      // because its lowest ones repeat quickly.
      const uint8_t grain = (x + y) % 16 == 0 ? uint8_t((seed >> 16) & 7) : 0;
      image.setPixel(
          x, y,
          panel == 0 ? Color4B(uint8_t(40 + x / 5), uint8_t(90 + y / 8), 160, 255)
                     : Color4B(uint8_t(200 + grain), uint8_t(120 + panel * 30), uint8_t(60 + grain), 255));
    }
  return image;
}

// Size in bytes, or -1 when stat fails.
long fileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

void BM_SaveScreenshot(benchmark::State& state) {
  const Image image = screenshot();
  // The process id keeps runs side by side out of each other's files.
  const std::string dir = "/tmp/spa-png-bench-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  const std::string ours = dir + "/ours.png", sdl = dir + "/sdl.png";
  // The surface borrows the image's pixels without copying, so the image must outlive it; the
  // pitch is 640 * 4 = 2560 bytes a row.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels().data()),
                                                            640, 960, 32, 640 * 4, SDL_PIXELFORMAT_RGBA32);
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, sdlSeconds = 0;
  long n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!image.savePNG(ours)) state.SkipWithError("savePNG failed");
    const auto t1 = Clock::now();
    IMG_SavePNG(surface, sdl.c_str());
    const auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    sdlSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++n;
    // Only the engine's save becomes the benchmark's time; SDL_image's shows up just in its
    // counter.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["engine_ms"] = oursSeconds / double(n) * 1e3;
  state.counters["img_savepng_ms"] = sdlSeconds / double(n) * 1e3;
  state.counters["engine_kb"] = double(fileSize(ours)) / 1024;
  state.counters["img_savepng_kb"] = double(fileSize(sdl)) / 1024;
  SDL_FreeSurface(surface);
  // Both files go first, since rmdir removes only an empty directory.
  std::remove(ours.c_str());
  std::remove(sdl.c_str());
  rmdir(dir.c_str());
}

}  // namespace

BENCHMARK(BM_SaveScreenshot)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
