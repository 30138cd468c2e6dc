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
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kLineWidth = 2;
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
  const float ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
  Quad quad;
  quad.size = Size(std::max(length, kLineWidth), kLineWidth);
  // Along the line, centred across it.
  const AffineTransform line = AffineTransform::make(ux, uy, -uy, ux, from.x + uy * kLineWidth * 0.5f,
                                                     from.y - ux * kLineWidth * 0.5f);
  quad.transform = context.transform * line;
  quad.color = Color4B(color, context.opacity);
  context.renderer->drawQuad(quad);
}

void SkeletonNode::draw(const DrawContext& context) {
  if (context.renderer == nullptr) return;
  const float f = Director::getInstance()->getContentScaleFactor();
  std::vector<float> vertices;
  for (const Slot& slot : skeleton_->getSlots()) {
    const Attachment* a = slot.attachment;
    if (a == nullptr) continue;
    if (a->type == AttachmentType::Mesh || a->type == AttachmentType::WeightedMesh) {
      if (!meshMissLogged_) log("Skeleton node: mesh attachments are not drawn");
      meshMissLogged_ = true;
      continue;
    }
    if (a->type != AttachmentType::Region || a->region.texture == nullptr) continue;
    const Bone& bone = skeleton_->getBones()[static_cast<std::size_t>(slot.bone)];
    const AffineTransform boneToSkeleton =
        AffineTransform::make(bone.a, bone.c, bone.b, bone.d, bone.worldX, bone.worldY);
    const float r = a->rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    const float hw = a->width * 0.5f, hh = a->height * 0.5f;
    // Quad corner (0, 0) lands on the picture's bottom-left, the picture centred on (x, y).
    const float ax = cs * a->scaleX, ay = sn * a->scaleX, bx = -sn * a->scaleY, by = cs * a->scaleY;
    const AffineTransform local =
        AffineTransform::make(ax, ay, bx, by, a->x - ax * hw - bx * hh, a->y - ay * hw - by * hh);
    const Rect& rect = a->region.rect;
    Quad quad;
    quad.texture = a->region.texture;
    quad.source = Rect(rect.origin.x * f, rect.origin.y * f, rect.size.width * f, rect.size.height * f);
    quad.size = Size(a->width, a->height);
    quad.transform = context.transform * boneToSkeleton * local;
    quad.color = Color4B(context.color, context.opacity);
    context.renderer->drawQuad(quad);
  }
  if (debugSlots_) {
    for (const Slot& slot : skeleton_->getSlots()) {
      if (!skeleton_->computeWorldVertices(slot, vertices) || vertices.size() < 4) continue;
      const std::size_t n = vertices.size() / 2;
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
      drawLine(context, start, bone.localToWorld(bone.data->length, 0), kBoneColor);
    }
  }
}

}  // namespace engine
