#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace engine {

namespace {

using Value = rapidjson::Value;

// Collects the first fault; every reader below stops at it.
class Reader {
 public:
  explicit Reader(float scale) : scale(scale) {}

  bool fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }
  bool ok() const { return error.empty(); }

  float number(const Value& obj, const char* key, float fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsNumber()) {
      fail(std::string("\"") + key + "\" is not a number");
      return fallback;
    }
    return it->value.GetFloat();
  }
  int integer(const Value& obj, const char* key, int fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsInt()) {
      fail(std::string("\"") + key + "\" is not an integer");
      return fallback;
    }
    return it->value.GetInt();
  }
  std::string text(const Value& obj, const char* key, const std::string& fallback, bool required = false) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) {
      if (required) fail(std::string("\"") + key + "\" missing");
      return fallback;
    }
    if (!it->value.IsString()) {
      fail(std::string("\"") + key + "\" is not a string");
      return fallback;
    }
    return it->value.GetString();
  }
  // Null when absent; a fault when present with another type.
  const Value* member(const Value& obj, const char* key, bool wantArray) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return nullptr;
    if (wantArray ? !it->value.IsArray() : !it->value.IsObject()) {
      fail(std::string("\"") + key + (wantArray ? "\" is not an array" : "\" is not an object"));
      return nullptr;
    }
    return &it->value;
  }

  float scale;
  std::string error;
};

bool readBones(Reader& r, const Value& root, SkeletonData& data) {
  const Value* bones = r.member(root, "bones", true);
  if (bones == nullptr) return r.ok() ? r.fail("no \"bones\"") : false;
  for (const Value& b : bones->GetArray()) {
    if (!b.IsObject()) return r.fail("a bone is not an object");
    BoneData bone;
    bone.name = r.text(b, "name", "", true);
    const std::string parent = r.text(b, "parent", "");
    if (!parent.empty()) {
      bone.parent = data.findBone(parent);
      if (bone.parent < 0)
        return r.fail("bone \"" + bone.name + "\": parent \"" + parent + "\" not listed before it");
    } else if (!data.bones.empty()) {
      return r.fail("bone \"" + bone.name + "\" has no parent");
    }
    bone.length = r.number(b, "length", 0) * r.scale;
    bone.x = r.number(b, "x", 0) * r.scale;
    bone.y = r.number(b, "y", 0) * r.scale;
    bone.rotation = r.number(b, "rotation", 0);
    bone.scaleX = r.number(b, "scaleX", 1);
    bone.scaleY = r.number(b, "scaleY", 1);
    if (!r.ok()) return false;
    if (data.findBone(bone.name) >= 0) return r.fail("bone \"" + bone.name + "\" listed twice");
    data.bones.push_back(bone);
  }
  return data.bones.empty() ? r.fail("no bones") : true;
}

bool readSlots(Reader& r, const Value& root, SkeletonData& data) {
  const Value* slots = r.member(root, "slots", true);
  if (slots == nullptr) return r.ok();
  for (const Value& s : slots->GetArray()) {
    if (!s.IsObject()) return r.fail("a slot is not an object");
    SlotData slot;
    slot.name = r.text(s, "name", "", true);
    const std::string bone = r.text(s, "bone", "", true);
    slot.attachment = r.text(s, "attachment", "");
    if (!r.ok()) return false;
    slot.bone = data.findBone(bone);
    if (slot.bone < 0) return r.fail("slot \"" + slot.name + "\": unknown bone \"" + bone + "\"");
    data.slots.push_back(slot);
  }
  return true;
}

bool readVertices(Reader& r, const Value& a, Attachment& att, int boneCount) {
  const Value* vertices = r.member(a, "vertices", true);
  if (vertices == nullptr) return r.fail("attachment \"" + att.name + "\" has no vertices");
  for (const Value& v : vertices->GetArray()) {
    if (!v.IsNumber()) return r.fail("attachment \"" + att.name + "\": a vertex is not a number");
    att.vertices.push_back(v.GetFloat());
  }
  if (att.type != AttachmentType::WeightedMesh) {
    if (att.vertices.size() % 2 != 0) return r.fail("attachment \"" + att.name + "\": odd vertex list");
    for (float& v : att.vertices) v *= r.scale;
    att.vertexCount = static_cast<int>(att.vertices.size() / 2);
    return true;
  }
  // Weighted: walk the layout once to check it and scale the positions.
  std::size_t i = 0;
  while (i < att.vertices.size()) {
    const float count = att.vertices[i++];
    if (count < 1 || count != static_cast<float>(static_cast<int>(count)) ||
        i + static_cast<std::size_t>(count) * 4 > att.vertices.size())
      return r.fail("attachment \"" + att.name + "\": broken weighted vertices");
    for (int k = 0; k < static_cast<int>(count); ++k, i += 4) {
      const float bone = att.vertices[i];
      if (bone < 0 || bone >= static_cast<float>(boneCount) ||
          bone != static_cast<float>(static_cast<int>(bone)))
        return r.fail("attachment \"" + att.name + "\": weighted vertex names an unknown bone");
      att.vertices[i + 1] *= r.scale;
      att.vertices[i + 2] *= r.scale;
    }
    ++att.vertexCount;
  }
  return true;
}

bool readAttachment(Reader& r, const Value& a, const std::string& name, const SkeletonAtlas* atlas,
                    const std::string& file, Attachment& att, int boneCount) {
  if (!a.IsObject()) return r.fail("attachment \"" + name + "\" is not an object");
  att.name = name;
  const std::string type = r.text(a, "type", "region");
  if (type == "region") {
    att.type = AttachmentType::Region;
    att.x = r.number(a, "x", 0) * r.scale;
    att.y = r.number(a, "y", 0) * r.scale;
    att.rotation = r.number(a, "rotation", 0);
    att.scaleX = r.number(a, "scaleX", 1);
    att.scaleY = r.number(a, "scaleY", 1);
    att.width = r.number(a, "width", 0) * r.scale;
    att.height = r.number(a, "height", 0) * r.scale;
    const std::string region = r.text(a, "name", name);
    if (!r.ok()) return false;
    if (atlas == nullptr || !atlas->find(region, att.region))
      log("Skeleton file %s: region \"%s\" not in the atlas; it draws nothing", file.c_str(), region.c_str());
    return true;
  }
  if (type == "mesh")
    att.type = AttachmentType::Mesh;
  else if (type == "weightedmesh")
    att.type = AttachmentType::WeightedMesh;
  else if (type == "boundingbox")
    att.type = AttachmentType::BoundingBox;
  else
    return r.fail("attachment \"" + name + "\": unknown type \"" + type + "\"");
  return readVertices(r, a, att, boneCount);
}

bool readSkins(Reader& r, const Value& root, const SkeletonAtlas* atlas, const std::string& file,
               SkeletonData& data) {
  const Value* skins = r.member(root, "skins", false);
  if (skins == nullptr) return r.ok();
  for (auto& s : skins->GetObject()) {
    if (!s.value.IsObject())
      return r.fail(std::string("skin \"") + s.name.GetString() + "\" is not an object");
    Skin skin;
    skin.name = s.name.GetString();
    for (auto& slotEntry : s.value.GetObject()) {
      const int slot = data.findSlot(slotEntry.name.GetString());
      if (slot < 0)
        return r.fail(std::string("skin \"") + skin.name + "\": unknown slot \"" +
                      slotEntry.name.GetString() + "\"");
      if (!slotEntry.value.IsObject())
        return r.fail("skin \"" + skin.name + "\": a slot entry is not an object");
      for (auto& a : slotEntry.value.GetObject()) {
        Attachment att;
        if (!readAttachment(r, a.value, a.name.GetString(), atlas, file, att,
                            static_cast<int>(data.bones.size())))
          return false;
        skin.attachments[{slot, att.name}] = std::move(att);
      }
    }
    if (data.findSkin(skin.name) != nullptr) return r.fail("skin \"" + skin.name + "\" listed twice");
    data.skins.push_back(std::move(skin));
  }
  return true;
}

bool readEvents(Reader& r, const Value& root, SkeletonData& data) {
  const Value* events = r.member(root, "events", false);
  if (events == nullptr) return r.ok();
  for (auto& e : events->GetObject()) {
    if (!e.value.IsObject())
      return r.fail(std::string("event \"") + e.name.GetString() + "\" is not an object");
    SkeletonEventData ev;
    ev.name = e.name.GetString();
    ev.intValue = r.integer(e.value, "int", 0);
    ev.floatValue = r.number(e.value, "float", 0);
    ev.stringValue = r.text(e.value, "string", "");
    if (!r.ok()) return false;
    data.events.push_back(ev);
  }
  return true;
}

// Keys of one timeline: objects with a "time" no earlier than the key before.
template <class Key, class Fill>
bool readKeys(Reader& r, const Value& list, const std::string& what, std::vector<Key>& keys, float& duration,
              Fill fill) {
  if (!list.IsArray()) return r.fail(what + " is not an array");
  for (const Value& k : list.GetArray()) {
    if (!k.IsObject()) return r.fail(what + ": a key is not an object");
    Key key;
    key.time = r.number(k, "time", 0);
    fill(k, key);
    if (!r.ok()) return false;
    if (key.time < 0 || (!keys.empty() && key.time < keys.back().time))
      return r.fail(what + ": keys out of time order");
    keys.push_back(key);
    duration = std::max(duration, key.time);
  }
  return true;
}

bool readAnimation(Reader& r, const std::string& name, const Value& a, SkeletonData& data) {
  if (!a.IsObject()) return r.fail("animation \"" + name + "\" is not an object");
  SkeletonAnimation anim;
  anim.name = name;
  if (const Value* bones = r.member(a, "bones", false)) {
    for (auto& b : bones->GetObject()) {
      BoneTimelines timelines;
      timelines.bone = data.findBone(b.name.GetString());
      const std::string what = "animation \"" + name + "\", bone \"" + b.name.GetString() + "\"";
      if (timelines.bone < 0) return r.fail(what + ": unknown bone");
      if (!b.value.IsObject()) return r.fail(what + " is not an object");
      for (auto& t : b.value.GetObject()) {
        const std::string kind = t.name.GetString();
        if (kind == "rotate") {
          if (!readKeys(r, t.value, what + " rotate", timelines.rotate, anim.duration,
                        [&](const Value& k, RotateKey& key) { key.angle = r.number(k, "angle", 0); }))
            return false;
        } else if (kind == "translate") {
          if (!readKeys(r, t.value, what + " translate", timelines.translate, anim.duration,
                        [&](const Value& k, TranslateKey& key) {
                          key.x = r.number(k, "x", 0) * r.scale;
                          key.y = r.number(k, "y", 0) * r.scale;
                        }))
            return false;
        } else {
          return r.fail(what + ": unknown timeline \"" + kind + "\"");
        }
      }
      anim.bones.push_back(std::move(timelines));
    }
  }
  if (!r.ok()) return false;
  if (const Value* events = r.member(a, "events", true)) {
    for (const Value& e : events->GetArray()) {
      if (!e.IsObject()) return r.fail("animation \"" + name + "\": an event is not an object");
      const std::string eventName = r.text(e, "name", "", true);
      if (!r.ok()) return false;
      const SkeletonEventData* kind = data.findEvent(eventName);
      if (kind == nullptr) return r.fail("animation \"" + name + "\": unknown event \"" + eventName + "\"");
      SkeletonEvent ev;
      ev.data = kind;
      ev.time = r.number(e, "time", 0);
      ev.intValue = r.integer(e, "int", kind->intValue);
      ev.floatValue = r.number(e, "float", kind->floatValue);
      ev.stringValue = r.text(e, "string", kind->stringValue);
      if (!r.ok()) return false;
      if (ev.time < 0 || (!anim.events.empty() && ev.time < anim.events.back().time))
        return r.fail("animation \"" + name + "\": events out of time order");
      anim.events.push_back(ev);
      anim.duration = std::max(anim.duration, ev.time);
    }
  }
  if (!r.ok()) return false;
  data.animations.push_back(std::move(anim));
  return true;
}

bool readAnimations(Reader& r, const Value& root, SkeletonData& data) {
  const Value* animations = r.member(root, "animations", false);
  if (animations == nullptr) return r.ok();
  for (auto& a : animations->GetObject())
    if (!readAnimation(r, a.name.GetString(), a.value, data)) return false;
  return true;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonJson::readFile(const std::string& file) const {
  const std::string text = FileUtils::getInstance()->getStringFromFile(file);
  if (text.empty()) {
    log("Skeleton file %s: missing or empty", file.c_str());
    return nullptr;
  }
  return read(text, file);
}

std::shared_ptr<SkeletonData> SkeletonJson::read(const std::string& json,
                                                 const std::string& fileForLog) const {
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (doc.HasParseError()) {
    log("Skeleton file %s: %s at offset %zu", fileForLog.c_str(),
        rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    return nullptr;
  }
  if (!doc.IsObject()) {
    log("Skeleton file %s: not a JSON object", fileForLog.c_str());
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  Reader r(scale_);
  // Events before animations, which name them; the rest in the order they refer to each other.
  if (!readBones(r, doc, *data) || !readSlots(r, doc, *data) ||
      !readSkins(r, doc, atlas_, fileForLog, *data) || !readEvents(r, doc, *data) ||
      !readAnimations(r, doc, *data)) {
    log("Skeleton file %s: %s", fileForLog.c_str(), r.error.c_str());
    return nullptr;
  }
  for (const Skin& skin : data->skins)
    if (skin.name == "default") data->defaultSkin = &skin;
  if (atlas_ != nullptr) data->pages = atlas_->pages();
  return data;
}

}  // namespace engine
