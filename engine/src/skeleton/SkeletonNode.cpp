/*
 * Poses a skeleton from its animation state and draws it as textured triangles, with optional
 * outlines over slots and bones. A step of time runs through advance, which updates the animation,
 * applies it to the skeleton and recomputes world transforms; draw reads the pose that leaves.
 * Drawing walks the slots in order and joins neighbours that share a texture and blend mode into
 * one triangle list, sent when either changes, when the list would grow too long, and after the
 * last slot. The batch arrays and the world_ scratch buffer are members, so their storage is
 * reused from frame to frame.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

namespace {
constexpr float kLineWidth = 2;
constexpr std::size_t kMaxBatchVertices = 1 << 16;  // a list is sent before it grows past this
const Color3B kBoneColor(255, 0, 0);
const Color3B kSlotColor(0, 0, 255);
}  // namespace

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                           float scale) {
  SkeletonAtlas atlas;
  if (!atlas.load(atlasFile)) return nullptr;
  std::shared_ptr<SkeletonData> data = SkeletonJson(&atlas, scale).readFile(skeletonFile);
  if (!data) return nullptr;
  return createWithData(std::move(data));
}

SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
  return createAutoreleased<SkeletonNode>(
      [&](SkeletonNode* node) { return node->initWithData(std::move(data)); });
}

bool SkeletonNode::initWithData(std::shared_ptr<const SkeletonData> data) {
  if (!data || !Node::init()) return false;
  // The skeleton is given data by copy and the state takes it by move, so this order matters:
  // after the next line data is null.
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<AnimationState>(std::move(data));
  return true;
}

SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::setSkin(const std::string& name) {
  if (skeleton_->setSkin(name)) return true;
  log("Skeleton skin \"%s\" not found", name.c_str());
  return false;
}

void SkeletonNode::advance(float dt) {
  state_->update(dt * timeScale_);
  state_->apply(*skeleton_);
  skeleton_->updateWorldTransform();
}

void SkeletonNode::drawLine(const DrawContext& context, Vec2 from, Vec2 to, Color3B color) const {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A line of no length has no direction, so it takes the x axis instead of dividing by zero; with
  // the minimum length below it still shows as a 2 by 2 square.
  const float ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
  Quad quad;
  // From (0, 0) to (10, 0) the direction is (1, 0), the quad is 10 by 2, and its origin moves to
  // (0, -1), so it covers one unit on either side of the line.
  quad.size = Size(std::max(length, kLineWidth), kLineWidth);
  // Along the line, centred across it.
  const AffineTransform line = AffineTransform::make(ux, uy, -uy, ux, from.x + uy * kLineWidth * 0.5f,
                                                     from.y - ux * kLineWidth * 0.5f);
  quad.transform = context.transform * line;
  quad.color = Color4B(color, context.opacity);
  context.renderer->drawQuad(quad);
}

void SkeletonNode::batchSlot(const DrawContext& context, const Slot& slot) {
  const Attachment* a = slot.attachment;
  const bool mesh = a->type == AttachmentType::Mesh || a->type == AttachmentType::WeightedMesh;
  if (!mesh && a->type != AttachmentType::Region) return;
  // The loop below reads two uv values per vertex, so their count has to match before anything is
  // batched. The message is logged once per node, not once per frame.
  if (mesh && (a->triangles.empty() || a->uvs.size() != 2 * std::size_t(a->vertexCount))) {
    if (!meshMissLogged_) log("Skeleton node: a mesh without uvs and triangles is not drawn");
    meshMissLogged_ = true;
    return;
  }
  const Texture2D* texture = a->region.texture;
  if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
  if (!skeleton_->computeWorldVertices(slot, world_)) return;
  const BlendMode blend = slot.data->blend;
  // world_ holds x, y pairs, so half its size is the vertex count. With 65530 vertices waiting, a
  // mesh of 10 would pass 65536 and the list is sent first; a mesh arriving at an empty list goes
  // in whole, whatever its size.
  const bool full = batchVertices_.size() + world_.size() / 2 > kMaxBatchVertices;
  if (!batchIndices_.empty() && (texture != batchTexture_ || blend != batchBlend_ || full))
    flushBatch(context);
  batchTexture_ = texture;
  batchBlend_ = blend;

  const Color4B& c = slot.color;
  // Multiplies two 0 to 255 values and rounds to the nearest: 255 by 255 stays 255, and 128 by 255
  // gives (32640 + 127) / 255 = 128.
  const auto mul = [](int x, int y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  const Color4B color(mul(context.color.r, c.r), mul(context.color.g, c.g), mul(context.color.b, c.b),
                      mul(context.opacity, c.a));
  // The region on its page, as fractions of the page's pixels.
  const float f = Director::getInstance()->getContentScaleFactor();
  const Rect& rect = a->region.rect;
  const float pw = static_cast<float>(texture->getPixelsWide()),
              ph = static_cast<float>(texture->getPixelsHigh());
  // The rectangle is in points, so it is scaled to pixels before dividing by the page size: x 50
  // at a scale of 2 on a page 400 pixels wide gives u0 = 0.25.
  const float u0 = rect.origin.x * f / pw, v0 = rect.origin.y * f / ph;
  const float du = rect.size.width * f / pw, dv = rect.size.height * f / ph;
  // An attachment's indices count from its own first vertex and must be shifted past those already
  // batched: after 8 vertices a region's corners become 8, 9, 10, 8, 10, 11.
  const int first = static_cast<int>(batchVertices_.size());
  const std::size_t n = world_.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    TexturedVertex v;
    v.position = Vec2(world_[2 * i], world_[2 * i + 1]);
    v.color = color;
    if (mesh) {
      v.uv = Vec2(u0 + a->uvs[2 * i] * du, v0 + a->uvs[2 * i + 1] * dv);
    } else {
      // The corners run bottom-left, bottom-right, top-right, top-left; texture y runs down.
      v.uv = Vec2(i == 1 || i == 2 ? u0 + du : u0, i < 2 ? v0 + dv : v0);
    }
    batchVertices_.push_back(v);
  }
  if (mesh) {
    for (int index : a->triangles) batchIndices_.push_back(first + index);
  } else {
    for (int index : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(first + index);
  }
}

void SkeletonNode::flushBatch(const DrawContext& context) {
  if (!batchIndices_.empty()) {
    Triangles t;
    t.texture = batchTexture_;
    t.vertices = batchVertices_.data();
    t.vertexCount = static_cast<int>(batchVertices_.size());
    t.indices = batchIndices_.data();
    t.indexCount = static_cast<int>(batchIndices_.size());
    t.transform = context.transform;
    t.blend = batchBlend_;
    context.renderer->drawTriangles(t);
  }
  // The arrays are emptied even when nothing was sent; clear keeps their capacity for the next
  // batch.
  batchVertices_.clear();
  batchIndices_.clear();
  batchTexture_ = nullptr;
}

void SkeletonNode::draw(const DrawContext& context) {
  if (context.renderer == nullptr) return;
  for (const Slot& slot : skeleton_->getSlots())
    if (slot.attachment != nullptr) batchSlot(context, slot);
  // The last batch is still waiting after the loop. It has to go before the debug lines, which
  // would otherwise end up under the skeleton.
  flushBatch(context);
  std::vector<float>& vertices = world_;
  if (debugSlots_) {
    for (const Slot& slot : skeleton_->getSlots()) {
      if (!skeleton_->computeWorldVertices(slot, vertices) || vertices.size() < 4) continue;
      const int hull = slot.attachment->hullLength;
      // A positive hull length limits the outline to that many leading vertices, capped by those
      // present; otherwise every vertex is joined. The index j wraps to 0 at the end, which closes
      // the loop.
      const std::size_t n = hull > 0 ? std::min(vertices.size() / 2, std::size_t(hull)) : vertices.size() / 2;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        drawLine(context, Vec2(vertices[2 * i], vertices[2 * i + 1]),
                 Vec2(vertices[2 * j], vertices[2 * j + 1]), kSlotColor);
      }
    }
  }
  if (debugBones_) {
    for (const Bone& bone : skeleton_->getBones()) {
      const Vec2 start(bone.worldX, bone.worldY);
      // A bone is drawn from its world origin to the point at its length along its own x axis.
      drawLine(context, start, bone.localToWorld(bone.data->length, 0), kBoneColor);
    }
  }
}

}  // namespace engine
