// What a skeleton file describes, shared read-only by every skeleton made from it: bones in
// parent-first order, slots in draw order, skins of attachments, event kinds and animations.
// Skeleton space has y up and counter-clockwise rotations in degrees.
//
// Attachments hang on a slot by name inside a skin. A region is a picture of the atlas centred on
// its offset; a mesh, a weighted mesh and a bounding box are polygons. Weighted mesh vertices are
// stored per vertex as: bone count, then (bone index, x, y, weight) per bone. A mesh (weighted or
// not) is drawn as its triangles, each vertex showing the point of its atlas region at its uv
// (fractions of the region, y down from its top-left); its first hull vertices are its outline.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct BoneData {
  std::string name;
  int parent = -1;  // index into SkeletonData::bones, always below this bone's own
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // shown at the set-up pose; empty for none
  Color4B color;           // multiplies what the slot shows (white, opaque unless set)
  BlendMode blend = BlendMode::Alpha;
};

enum class AttachmentType { Region, Mesh, WeightedMesh, BoundingBox };

// A picture of the atlas: the page texture (retained by SkeletonData::pages) and a rectangle in points of
// the page, y down from its top. A null texture draws nothing.
struct AtlasRegion {
  Texture2D* texture = nullptr;
  Rect rect;
};

struct Attachment {
  AttachmentType type = AttachmentType::Region;
  std::string name;
  // Region: offset, turn and scale in bone space, and the picture's size.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  AtlasRegion region;  // regions and meshes
  // Polygons: x, y pairs in bone space, or the weighted layout above.
  std::vector<float> vertices;
  int vertexCount = 0;
  // Meshes: a (u, v) pair per vertex, three vertex indices per triangle, and how many of the first
  // vertices make the outline (0: all of them in order). Empty uvs or triangles draw nothing.
  std::vector<float> uvs;
  std::vector<int> triangles;
  int hullLength = 0;
};

// Slot index and attachment name to attachment.
struct Skin {
  std::string name;
  std::map<std::pair<int, std::string>, Attachment> attachments;
  const Attachment* find(int slot, const std::string& name) const;
};

struct SkeletonEventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// A fired event: its kind's values unless the key set its own.
struct SkeletonEvent {
  const SkeletonEventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct RotateKey {
  float time = 0;
  float angle = 0;  // added to the bone's set-up rotation
};
struct TranslateKey {
  float time = 0;
  float x = 0, y = 0;  // added to the bone's set-up position
};
struct BoneTimelines {
  int bone = 0;
  std::vector<RotateKey> rotate;  // keys sorted by time
  std::vector<TranslateKey> translate;
};

struct SkeletonAnimation {
  std::string name;
  float duration = 0;  // the time of its last key or event
  std::vector<BoneTimelines> bones;
  std::vector<SkeletonEvent> events;  // sorted by time
};

class SkeletonData {
 public:
  int findBone(const std::string& name) const;  // -1 when absent
  int findSlot(const std::string& name) const;
  const Skin* findSkin(const std::string& name) const;
  const SkeletonAnimation* findAnimation(const std::string& name) const;
  const SkeletonEventData* findEvent(const std::string& name) const;

  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;            // "default" first when the file has one
  const Skin* defaultSkin = nullptr;  // the skin named "default", else null
  std::vector<SkeletonEventData> events;
  std::vector<SkeletonAnimation> animations;
  std::vector<RefPtr<Texture2D>> pages;  // the atlas pictures the regions show
};

}  // namespace engine
