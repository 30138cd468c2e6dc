// The renderers a host or a test driver can pick at start-up, with no window involved. The
// caller owns what it gets and must keep it alive while the director draws with it.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

// SDL's software renderer on an off-screen RGBA surface of the frame size (rounded to whole
// pixels, at least 1x1): real pixels, readable with readFrame. Null (logged) when SDL fails.
std::unique_ptr<Renderer> createHeadlessRenderer(const Size& framePixels);
// Draws nothing and keeps no pixels; counts quads as draw calls.
std::unique_ptr<Renderer> createNullRenderer(const Size& framePixels);

// Writes the last frame drawn as a PNG with alpha. False (logged) when the renderer keeps no
// pixels or the file cannot be written.
bool saveFramePng(Renderer& renderer, const std::string& path);

}  // namespace engine
