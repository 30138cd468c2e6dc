/*
 * Holds the live pose of one skeleton. Bones and slots are built in the order of the shared data,
 * so an index found there is also an index here. Bones carry local values that callers may change;
 * updateWorldTransform turns them into world matrices, and computeWorldVertices reads those
 * matrices as they were last computed, so the update has to come first. Slots point at attachments
 * inside the data's skins, which data_ keeps alive.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}

// The bone's x axis in the world is (a, c), so its direction gives the angle and its length the
// scale. With a = 0 and c = 2 the rotation is 90 degrees and the scale 2. The length has no sign:
// a bone flipped by scaleX = -1 reads as scale 1, turned by 180 degrees.
float Bone::getWorldRotation() const { return std::atan2(c, a) / kDegToRad; }
float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  for (const BoneData& bd : data_->bones) {
    Bone bone;
    bone.data = &bd;
    bone.parent = bd.parent;
    bones_.push_back(bone);
  }
  for (const SlotData& sd : data_->slots) {
    Slot slot;
    slot.data = &sd;
    slot.bone = sd.bone;
    slots_.push_back(slot);
  }
  // Both calls walk the lists filled above, so they come last; the update makes the matrices valid
  // before the first read.
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& bone : bones_) {
    bone.x = bone.data->x;
    bone.y = bone.data->y;
    bone.rotation = bone.data->rotation;
    bone.scaleX = bone.data->scaleX;
    bone.scaleY = bone.data->scaleY;
  }
}

void Skeleton::setSlotsToSetupPose() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const std::string& name = slots_[i].data->attachment;
    // A slot with no attachment name, or with a name neither skin knows, shows nothing.
    slots_[i].attachment = name.empty() ? nullptr : getAttachment(static_cast<int>(i), name);
    slots_[i].color = slots_[i].data->color;
  }
}

void Skeleton::updateWorldTransform() {
  // Parents come first in the list, so one pass sees every parent already placed.
  for (Bone& bone : bones_) {
    const float r = bone.rotation * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    // The local matrix holds the scaled x axis in (la, lc) and the scaled y axis in (lb, ld).
    // Rotation 90 with scaleX 2 and scaleY 1 gives la = 0, lc = 2, lb = -1, ld = 0.
    const float la = cs * bone.scaleX, lb = -sn * bone.scaleY;
    const float lc = sn * bone.scaleX, ld = cs * bone.scaleY;
    if (bone.parent < 0) {
      bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
      bone.worldX = bone.x;
      bone.worldY = bone.y;
      continue;
    }
    const Bone& p = bones_[static_cast<std::size_t>(bone.parent)];
    // The local position goes through the parent's matrix. Under a parent at (10, 0) turned by 90
    // degrees, a child with x = 5 and y = 0 lands at (10, 5).
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    bone.a = p.a * la + p.b * lc;
    bone.b = p.a * lb + p.b * ld;
    bone.c = p.c * la + p.d * lc;
    bone.d = p.c * lb + p.d * ld;
  }
}

Bone* Skeleton::findBone(const std::string& name) {
  const int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
  const int i = data_->findSlot(name);
  return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

bool Skeleton::setSkin(const std::string& name) {
  const Skin* skin = data_->findSkin(name);
  if (skin == nullptr) return false;
  skin_ = skin;
  // Slots hold pointers found through the former skin, so the names are looked up again. This also
  // drops attachments and colours set since the setup pose. An unknown skin name returns earlier
  // and changes nothing.
  setSlotsToSetupPose();
  return true;
}

const Attachment* Skeleton::getAttachment(int slot, const std::string& name) const {
  // The chosen skin wins; the default skin fills in whatever it lacks.
  if (skin_ != nullptr)
    if (const Attachment* a = skin_->find(slot, name)) return a;
  return data_->defaultSkin != nullptr ? data_->defaultSkin->find(slot, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& name) {
  const int index = data_->findSlot(slotName);
  if (index < 0) return false;
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  if (name.empty()) {
    slot.attachment = nullptr;
    return true;
  }
  const Attachment* a = getAttachment(index, name);
  // An unknown name leaves the slot showing what it had, unlike an empty name, which clears it.
  if (a == nullptr) return false;
  slot.attachment = a;
  return true;
}

bool Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) const {
  out.clear();
  const Attachment* a = slot.attachment;
  if (a == nullptr) return false;
  const Bone& bone = bones_[static_cast<std::size_t>(slot.bone)];
  auto push = [&](const Vec2& p) {
    out.push_back(p.x);
    out.push_back(p.y);
  };
  switch (a->type) {
    case AttachmentType::Region: {
      const float r = a->rotation * kDegToRad;
      const float cs = std::cos(r), sn = std::sin(r);
      // Scale applies to the half sizes before the turn, so width 4 with scaleX 2 gives hw = 4.
      // The corners then run round the outline, centred on (x, y).
      const float hw = a->width * 0.5f * a->scaleX, hh = a->height * 0.5f * a->scaleY;
      const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
      for (const auto& k : corners)
        push(bone.localToWorld(a->x + cs * k[0] - sn * k[1], a->y + sn * k[0] + cs * k[1]));
      return true;
    }
    case AttachmentType::Mesh:
    case AttachmentType::BoundingBox:
      for (std::size_t i = 0; i + 1 < a->vertices.size(); i += 2)
        push(bone.localToWorld(a->vertices[i], a->vertices[i + 1]));
      return true;
    case AttachmentType::WeightedMesh: {
      const std::vector<float>& v = a->vertices;
      std::size_t i = 0;
      // Each vertex is a bone count, then that many groups of bone index, x, y and weight. Every
      // position is local to its own bone, so the slot's bone plays no part. World points (10, 0)
      // and (20, 0) with weights of 0.5 each sum to (15, 0). Counts and indices are used as they
      // stand; readVertices checks them at load.
      while (i < v.size()) {
        const int count = static_cast<int>(v[i++]);
        Vec2 sum;
        for (int k = 0; k < count; ++k, i += 4) {
          const Bone& b = bones_[static_cast<std::size_t>(v[i])];
          const Vec2 p = b.localToWorld(v[i + 1], v[i + 2]);
          sum.x += p.x * v[i + 3];
          sum.y += p.y * v[i + 3];
        }
        push(sum);
      }
      return true;
    }
  }
  return false;
}

}  // namespace engine
