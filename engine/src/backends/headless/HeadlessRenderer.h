// The headless backend: SDL's software renderer drawing into an off-screen RGBA surface of the
// frame size, wrapped as the same SdlRenderer a window uses. The renderer owns the surface and
// the SDL_Renderer. No window, no SDL video or audio subsystem: the audio engine keeps its
// silent device (its journal still records).
// Limits:
// - the frame size is fixed at creation (headless frames do not resize);
// - nothing is presented; frames are read back (readFrame) or saved as PNG.
// Threads: the renderer writes its direct pixel work on directThreads threads (see SdlRenderer);
// 0 takes SPA_RENDER_THREADS from the environment (1 to 64, for tests and benchmarks) or else
// SdlRenderer::defaultDirectThreads(). The pixels are the same with any count.
#pragma once

#include <memory>

#include "backends/sdl/SdlRenderer.h"

namespace engine {

// Null (logged) when the surface or the renderer cannot be made.
std::unique_ptr<SdlRenderer> createHeadlessSdlRenderer(int width, int height, int directThreads = 0);

}  // namespace engine
