// One posable copy of a SkeletonData (which it shares and never changes): the bones' local pose,
// their world transforms, and what each slot shows. Nothing here moves by itself; an animation
// state poses it and updateWorldTransform turns the pose into world transforms.
//
// World space here is the skeleton's own: the root bone's parent is the identity at (0, 0).
// A bone's world matrix maps its local x axis to (a, c) and its y axis to (b, d); world rotation
// is atan2(c, a) in degrees, counter-clockwise positive.
// Slots look attachments up in the current skin first, then in the "default" skin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // the local pose
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;  // after updateWorldTransform
  float getWorldRotation() const;                            // degrees, counter-clockwise
  float getWorldScaleX() const;
  Vec2 localToWorld(float lx, float ly) const { return {a * lx + b * ly + worldX, c * lx + d * ly + worldY}; }
};

struct Slot {
  const SlotData* data = nullptr;
  int bone = 0;
  const Attachment* attachment = nullptr;  // owned by a skin of the data; null shows nothing
  Color4B color;                           // the set-up colour until changed
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& getData() const { return *data_; }

  // --- Pose ---
  void setToSetupPose();  // bones and slots
  void setBonesToSetupPose();
  void setSlotsToSetupPose();  // each slot shows its set-up attachment (in the current skin)
  void updateWorldTransform();

  // --- Lookup ---
  Bone* findBone(const std::string& name);
  Slot* findSlot(const std::string& name);
  std::vector<Bone>& getBones() { return bones_; }
  const std::vector<Bone>& getBones() const { return bones_; }
  std::vector<Slot>& getSlots() { return slots_; }
  const std::vector<Slot>& getSlots() const { return slots_; }

  // --- Skins and attachments ---
  // False (and nothing changes) for an unknown skin. A new skin shows the set-up attachments.
  bool setSkin(const std::string& name);
  const Skin* getSkin() const { return skin_; }
  const Attachment* getAttachment(int slot, const std::string& name) const;
  // An empty name clears the slot. False, leaving the slot as it was, for an unknown slot or an
  // attachment neither skin holds.
  bool setAttachment(const std::string& slot, const std::string& name);

  // Skeleton-space vertices of what the slot shows: the four corners of a region (bottom-left,
  // bottom-right, top-right, top-left) or every vertex of a polygon, as x, y pairs. False with
  // an empty list when the slot shows nothing.
  bool computeWorldVertices(const Slot& slot, std::vector<float>& out) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  const Skin* skin_ = nullptr;
};

}  // namespace engine
