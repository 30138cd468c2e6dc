/*
 * Finds the parts of a loaded skeleton by name. Bones, slots, skins, animations and events are
 * searched from the front, so the first match wins, and a miss gives -1 or null.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

template <class T>
int indexByName(const std::vector<T>& items, const std::string& name) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}

template <class T>
const T* findByName(const std::vector<T>& items, const std::string& name) {
  // The result points into the vector, so it holds only until the vector grows.
  const int i = indexByName(items, name);
  return i < 0 ? nullptr : &items[static_cast<std::size_t>(i)];
}

}  // namespace

const Attachment* Skin::find(int slot, const std::string& name) const {
  // The slot index is part of the key, so two slots can use the same attachment name.
  auto it = attachments.find({slot, name});
  return it == attachments.end() ? nullptr : &it->second;
}

int SkeletonData::findBone(const std::string& name) const { return indexByName(bones, name); }
int SkeletonData::findSlot(const std::string& name) const { return indexByName(slots, name); }
const Skin* SkeletonData::findSkin(const std::string& name) const { return findByName(skins, name); }
const SkeletonAnimation* SkeletonData::findAnimation(const std::string& name) const {
  return findByName(animations, name);
}
const SkeletonEventData* SkeletonData::findEvent(const std::string& name) const {
  return findByName(events, name);
}

}  // namespace engine
