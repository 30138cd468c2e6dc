// The one stable text hash of the engine (32-bit FNV-1a): generated placeholders, pictures and
// sounds alike, take their looks from it, so a name gives the same result on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

inline std::uint32_t fnv1a(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace engine
