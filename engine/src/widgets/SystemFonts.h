// The font files the engine draws system-font text with: DejaVu (from fonts-dejavu-core) for
// Latin, Greek and Cyrillic, and Droid Sans Fallback (from fonts-droid-fallback) for the CJK
// glyphs DejaVu lacks. scripts/setup installs both.
#pragma once

namespace engine {

constexpr const char* kSystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kSystemBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjkFontFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

}  // namespace engine
