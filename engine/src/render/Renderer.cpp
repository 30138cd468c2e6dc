/*
 * Decides whether a triangle batch can be drawn: pointers, counts, index range and finite
 * coordinates must all hold, or the whole batch is refused.
 */
#include "engine/render/Renderer.h"

#include <cmath>

namespace engine {

bool trianglesAreDrawable(const Triangles& t) {
  constexpr int kMaxVertices = 1 << 20;
  if (t.vertices == nullptr || t.indices == nullptr) return false;
  if (t.vertexCount <= 0 || t.vertexCount > kMaxVertices) return false;
  // The limit is 3 * 1048576 = 3145728, which fits an int.
  if (t.indexCount <= 0 || t.indexCount % 3 != 0 || t.indexCount > 3 * kMaxVertices) return false;
  for (int i = 0; i < t.indexCount; ++i)
    if (t.indices[i] < 0 || t.indices[i] >= t.vertexCount) return false;
  for (int i = 0; i < t.vertexCount; ++i) {
    const TexturedVertex& v = t.vertices[i];
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.uv.x) ||
        !std::isfinite(v.uv.y))
      return false;
  }
  return true;
}

}  // namespace engine
