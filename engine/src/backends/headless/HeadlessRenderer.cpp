/*
 * Makes renderers that need no window, either SDL's software renderer over an off-screen surface
 * or a null one that draws nothing, and saves a rendered frame as PNG. Frame sizes arrive as
 * floats and are rounded to whole pixels first. The thread count comes from the caller, else from
 * the environment, else from the renderer's default. Failures are logged and answered with null or
 * false.
 */
#include "backends/headless/HeadlessRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backends/null/NullRenderer.h"
#include "engine/base/Log.h"
#include "engine/host/Backends.h"

namespace engine {

namespace {

// SPA_RENDER_THREADS when it is a count from 1 to 64, else the renderer's default.
int directThreadsFromEnvironment() {
  const char* asked = std::getenv("SPA_RENDER_THREADS");
  if (asked == nullptr || *asked == '\0') return SdlRenderer::defaultDirectThreads();
  char* end = nullptr;
  const long n = std::strtol(asked, &end, 10);
  // Text left after the number refuses the whole value: "8x" stops at the x. A number too large
  // for long is clamped by strtol and then fails the range check.
  if (*end != '\0' || n < 1 || n > 64) {
    logError("headless: SPA_RENDER_THREADS=%s is not a count from 1 to 64; using %d", asked,
             SdlRenderer::defaultDirectThreads());
    return SdlRenderer::defaultDirectThreads();
  }
  return int(n);
}

}  // namespace

std::unique_ptr<SdlRenderer> createHeadlessSdlRenderer(int width, int height, int directThreads) {
  // ARGB8888 is the format SDL's blitters have fast blended paths for; reading back converts.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    logError("headless: %dx%d surface failed: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    logError("headless: software renderer failed: %s", SDL_GetError());
    // No SdlRenderer has taken the surface yet, so it is freed here, after the error text has been
    // read.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  SdlRenderer::Options options;
  options.ownsRenderer = true;
  options.ownedSurface = surface;
  options.directThreads = directThreads > 0 ? directThreads : directThreadsFromEnvironment();
  return std::make_unique<SdlRenderer>(renderer, options);
}

namespace {
// A side is at least one pixel: 0.4 rounds to 0 and becomes 1, while 2.5 becomes 3.
int pixels(float v) { return std::max(1, int(std::lround(v))); }
}  // namespace

std::unique_ptr<Renderer> createHeadlessRenderer(const Size& framePixels) {
  return createHeadlessSdlRenderer(pixels(framePixels.width), pixels(framePixels.height));
}

std::unique_ptr<Renderer> createNullRenderer(const Size& framePixels) {
  return std::make_unique<NullRenderer>(pixels(framePixels.width), pixels(framePixels.height));
}

bool saveFramePng(Renderer& renderer, const std::string& path) {
  Image frame;
  if (!renderer.readFrame(frame)) {
    logError("screenshot: this renderer keeps no frame to save to %s", path.c_str());
    return false;
  }
  if (!frame.savePNG(path)) {
    logError("screenshot: writing %s failed", path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
