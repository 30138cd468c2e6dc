/*
 * Turns skeleton JSON into a SkeletonData, or logs the reason and returns null, so a caller never
 * gets a half-read one. After checks on the text, the document and the scale, read runs the
 * section readers in turn, each looking up names in what the earlier ones stored. They share one
 * Reader, which carries the scale and the first error; a section that returns false has left its
 * message there. Positions and sizes are multiplied by the scale, while angles, scale factors, uvs
 * and weights are not.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/JsonText.h"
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

  // Returns false so that a caller can report and leave in one statement. The first message is
  // kept because later ones can be mere consequences: "vertices" of the wrong type is reported as
  // such, not as missing.
  bool fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }
  // The value readers below return a fallback on a fault, so a caller can read several fields in a
  // row and ask this once, before it stores the result.
  bool ok() const { return error.empty(); }

  // Checked against its limit before it becomes a float.
  float number(const Value& obj, const char* key, float fallback, double limit = SkeletonJson::kMaxNumber) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    if (!it->value.IsNumber()) {
      fail(std::string("\"") + key + "\" is not a number");
      return fallback;
    }
    const double v = it->value.GetDouble();
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(std::fabs(v) <= limit)) {
      fail(std::string("\"") + key + "\" out of range");
      return fallback;
    }
    return static_cast<float>(v);
  }
  // A length in the file times the scale, within kMaxCoordinate.
  float coordinate(const Value& obj, const char* key) {
    // The product is formed in double and checked before the cast. With a scale of 0.5, a length
    // of 40 becomes 20. If number fails it gives 0, which passes here, and its message stands.
    const double v = static_cast<double>(number(obj, key, 0)) * scale;
    if (!(std::fabs(v) <= SkeletonJson::kMaxCoordinate)) {
      fail(std::string("\"") + key + "\" out of range");
      return 0;
    }
    return static_cast<float>(v);
  }
  // The limit is on magnitude, so a negative time gets through here; the callers refuse it in
  // their order checks.
  float seconds(const Value& obj, const char* key) { return number(obj, key, 0, SkeletonJson::kMaxSeconds); }
  int integer(const Value& obj, const char* key, int fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return fallback;
    // RapidJSON stores 2.0 as a double, so it is refused here, as is a whole number too large for
    // an int.
    if (!it->value.IsInt()) {
      fail(std::string("\"") + key + "\" is not an integer");
      return fallback;
    }
    return it->value.GetInt();
  }
  std::string text(const Value& obj, const char* key, const std::string& fallback, bool required = false) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) {
      // Required means that the key is present; an empty string still counts as a value.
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
    // Null has two meanings, so callers ask ok() afterwards to tell an absent member from one of
    // the wrong type.
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return nullptr;
    if (wantArray ? !it->value.IsArray() : !it->value.IsObject()) {
      fail(std::string("\"") + key + (wantArray ? "\" is not an array" : "\" is not an object"));
      return nullptr;
    }
    return &it->value;
  }

  float scale;
  // Empty means no fault so far, so a message passed to fail must not be empty.
  std::string error;
};

bool readBones(Reader& r, const Value& root, SkeletonData& data) {
  const Value* bones = r.member(root, "bones", true);
  // Bones are mandatory. An absent list gets its message here; one of the wrong type already has
  // its own.
  if (bones == nullptr) return r.ok() ? r.fail("no \"bones\"") : false;
  for (const Value& b : bones->GetArray()) {
    if (!b.IsObject()) return r.fail("a bone is not an object");
    BoneData bone;
    bone.name = r.text(b, "name", "", true);
    const std::string parent = r.text(b, "parent", "");
    if (!parent.empty()) {
      // Only bones already stored are searched, so a parent's index is lower than its child's.
      // Skeleton::updateWorldTransform needs that for its single pass. A bone naming itself or a
      // later bone fails here.
      bone.parent = data.findBone(parent);
      if (bone.parent < 0)
        return r.fail("bone \"" + bone.name + "\": parent \"" + parent + "\" not listed before it");
    } else if (!data.bones.empty()) {
      // Only the first bone may lack a parent, so the skeleton is one tree with its root at index
      // 0.
      return r.fail("bone \"" + bone.name + "\" has no parent");
    }
    bone.length = r.coordinate(b, "length");
    bone.x = r.coordinate(b, "x");
    bone.y = r.coordinate(b, "y");
    // Rotation is in degrees and the scale factors are ratios, so they bypass the file scale.
    bone.rotation = r.number(b, "rotation", 0);
    bone.scaleX = r.number(b, "scaleX", 1);
    bone.scaleY = r.number(b, "scaleY", 1);
    if (!r.ok()) return false;
    // Slots, parents and timelines refer to bones by name, and a lookup stops at the first match,
    // so a second bone of that name could not be reached.
    if (data.findBone(bone.name) >= 0) return r.fail("bone \"" + bone.name + "\" listed twice");
    data.bones.push_back(bone);
  }
  return data.bones.empty() ? r.fail("no bones") : true;
}

// "RRGGBB" or "RRGGBBAA" in hexadecimal.
bool readColor(const std::string& text, Color4B& out) {
  if (text.size() != 6 && text.size() != 8) return false;
  // Alpha starts opaque and is replaced only by the eight-digit form. "FF8000" gives 255, 128, 0
  // and alpha 255.
  unsigned channel[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      const char c = text[k];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      v = v * 16 + static_cast<unsigned>(digit);
    }
    channel[i / 2] = v;
  }
  out = Color4B(static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]),
                static_cast<uint8_t>(channel[2]), static_cast<uint8_t>(channel[3]));
  return true;
}

bool readSlots(Reader& r, const Value& root, SkeletonData& data) {
  const Value* slots = r.member(root, "slots", true);
  // Slots are optional: an absent list succeeds, while one of the wrong type fails.
  if (slots == nullptr) return r.ok();
  for (const Value& s : slots->GetArray()) {
    if (!s.IsObject()) return r.fail("a slot is not an object");
    SlotData slot;
    slot.name = r.text(s, "name", "", true);
    const std::string bone = r.text(s, "bone", "", true);
    // The name is not checked here because skins are read later. One that matches no attachment
    // leaves the slot empty in the setup pose.
    slot.attachment = r.text(s, "attachment", "");
    const std::string color = r.text(s, "color", "");
    const std::string blend = r.text(s, "blend", "normal");
    bool additive = false;
    // The member is tested first because RapidJSON's operator[] asserts when the name is absent.
    if (s.HasMember("additive")) {
      if (!s["additive"].IsBool())
        return r.fail("slot \"" + slot.name + "\": \"additive\" is not true or false");
      additive = s["additive"].GetBool();
    }
    if (!r.ok()) return false;
    if (!color.empty() && !readColor(color, slot.color))
      return r.fail("slot \"" + slot.name + "\": colour \"" + color + "\" is not RRGGBB or RRGGBBAA");
    // Either spelling turns additive on, and the flag wins over whatever "blend" says. Other blend
    // names are only logged, so the file still loads.
    if (blend == "additive" || additive)
      slot.blend = BlendMode::Additive;
    else if (blend != "normal")
      log("Skeleton file: slot \"%s\": blend \"%s\" is drawn as normal", slot.name.c_str(), blend.c_str());
    // Stored as an index into the bones, which is why they are read first.
    slot.bone = data.findBone(bone);
    if (slot.bone < 0) return r.fail("slot \"" + slot.name + "\": unknown bone \"" + bone + "\"");
    data.slots.push_back(slot);
  }
  return true;
}

// Numbers of an array, each within `limit`, at most `most` of them.
bool readNumbers(Reader& r, const Value& list, const std::string& what, double limit, std::size_t most,
                 std::vector<float>& out) {
  if (!list.IsArray()) return r.fail(what + " is not an array");
  // Checked before the reserve, so an oversized list costs no further memory.
  if (list.Size() > most) return r.fail(what + ": more than " + std::to_string(most) + " numbers");
  out.reserve(list.Size());
  for (const Value& v : list.GetArray()) {
    if (!v.IsNumber()) return r.fail(what + ": an entry is not a number");
    const double d = v.GetDouble();
    if (!(std::fabs(d) <= limit)) return r.fail(what + ": a number out of range");
    out.push_back(static_cast<float>(d));
  }
  return true;
}

bool readVertices(Reader& r, const Value& a, Attachment& att, int boneCount) {
  const std::string what = "attachment \"" + att.name + "\"";
  const Value* vertices = r.member(a, "vertices", true);
  if (vertices == nullptr) return r.fail(what + " has no vertices");
  // The longest list allowed is a weighted one with every vertex at the bone limit. A vertex takes
  // one count and four numbers per bone, so three bones take 13 entries. Plain lists meet a
  // tighter limit below.
  constexpr std::size_t kMostEntries =
      std::size_t(SkeletonJson::kMaxVertices) * (1 + 4 * std::size_t(SkeletonJson::kMaxBonesPerVertex));
  if (!readNumbers(r, *vertices, what + " vertices", SkeletonJson::kMaxNumber, kMostEntries, att.vertices))
    return false;
  // Scales one number in place, or returns false and leaves it as it was.
  auto scaled = [&](float& v) {
    const double d = static_cast<double>(v) * r.scale;
    if (!(std::fabs(d) <= SkeletonJson::kMaxCoordinate)) return false;
    v = static_cast<float>(d);
    return true;
  };
  if (att.type != AttachmentType::WeightedMesh) {
    // A plain list holds x, y pairs, so eight numbers make four vertices.
    if (att.vertices.size() % 2 != 0) return r.fail(what + ": odd vertex list");
    if (att.vertices.size() / 2 > std::size_t(SkeletonJson::kMaxVertices))
      return r.fail(what + ": more than " + std::to_string(SkeletonJson::kMaxVertices) + " vertices");
    for (float& v : att.vertices)
      if (!scaled(v)) return r.fail(what + ": a vertex out of range");
    att.vertexCount = static_cast<int>(att.vertices.size() / 2);
    return true;
  }
  // Weighted: walk the layout once to check it and scale the positions. Every count and index is
  // checked as a float before it becomes an integer.
  std::size_t i = 0;
  while (i < att.vertices.size()) {
    const float count = att.vertices[i++];
    // The count must be whole because Skeleton::computeWorldVertices cuts it to an int. With 2.5
    // this walk and that one could disagree on where the next vertex starts.
    if (!(count >= 1 && count <= float(SkeletonJson::kMaxBonesPerVertex)) || count != std::floor(count))
      return r.fail(what + ": weighted vertex bone count " + std::to_string(count) + " out of range");
    const std::size_t bones = static_cast<std::size_t>(count);
    // i is already past the count, so the subtraction is what remains and cannot wrap. In a list
    // of six entries that starts with 2, eight are needed and five are left, so it fails.
    if (bones * 4 > att.vertices.size() - i) return r.fail(what + ": broken weighted vertices");
    for (std::size_t k = 0; k < bones; ++k, i += 4) {
      const float bone = att.vertices[i];
      // Valid indices run from 0 to boneCount - 1 and must be whole, since they later index the
      // skeleton's bones without another check.
      if (!(bone >= 0 && bone < static_cast<float>(boneCount)) || bone != std::floor(bone))
        return r.fail(what + ": weighted vertex names an unknown bone");
      // Only the two middle numbers of a group are lengths; the bone index before them and the
      // weight after them must stay unscaled.
      if (!scaled(att.vertices[i + 1]) || !scaled(att.vertices[i + 2]))
        return r.fail(what + ": a vertex out of range");
    }
    // Unlike a plain list, the number of vertices is known only by walking, so it is counted and
    // limited here.
    if (++att.vertexCount > SkeletonJson::kMaxVertices)
      return r.fail(what + ": more than " + std::to_string(SkeletonJson::kMaxVertices) + " vertices");
  }
  return true;
}

// A mesh's "uvs" (a pair per vertex), "triangles" (vertex indices, three each) and "hull" (how
// many of the first vertices are the outline). Uvs and triangles go together; without them the
// mesh is an outline for hit tests only.
bool readMesh(Reader& r, const Value& a, Attachment& att) {
  const std::string what = "attachment \"" + att.name + "\"";
  // readVertices has to run first, since the checks below measure against att.vertexCount.
  const Value* uvs = r.member(a, "uvs", true);
  const Value* triangles = r.member(a, "triangles", true);
  if (!r.ok()) return false;
  // True when exactly one of the two is present. Past this line, testing uvs for null also covers
  // triangles.
  if ((uvs == nullptr) != (triangles == nullptr)) return r.fail(what + ": uvs and triangles go together");
  if (uvs != nullptr) {
    // The cap stops a list that is too long and the test after it one that is too short: four
    // vertices need exactly eight numbers.
    if (!readNumbers(r, *uvs, what + " uvs", SkeletonJson::kMaxNumber, 2 * std::size_t(att.vertexCount),
                     att.uvs))
      return false;
    if (att.uvs.size() != 2 * std::size_t(att.vertexCount))
      return r.fail(what + ": not one uv pair per vertex");
    if (triangles->Size() % 3 != 0) return r.fail(what + ": triangles not in threes");
    // Six indices are two triangles, so the cap is two triangles for each vertex of the largest
    // mesh allowed.
    if (triangles->Size() > 6 * std::size_t(SkeletonJson::kMaxVertices))
      return r.fail(what + ": too many triangles");
    att.triangles.reserve(triangles->Size());
    for (const Value& t : triangles->GetArray()) {
      // The type is tested first because GetInt asserts on anything but an int. Indices end at
      // vertexCount - 1.
      if (!t.IsInt() || t.GetInt() < 0 || t.GetInt() >= att.vertexCount)
        return r.fail(what + ": a triangle names no vertex");
      att.triangles.push_back(t.GetInt());
    }
  }
  const int hull = r.integer(a, "hull", 0);
  if (!r.ok()) return false;
  // Zero, the value when "hull" is absent, and the full vertex count are both allowed.
  if (hull < 0 || hull > att.vertexCount) return r.fail(what + ": hull beyond the vertices");
  att.hullLength = hull;
  return true;
}

bool readAttachment(Reader& r, const Value& a, const std::string& name, const SkeletonAtlas* atlas,
                    const std::string& file, Attachment& att, int boneCount) {
  if (!a.IsObject()) return r.fail("attachment \"" + name + "\" is not an object");
  att.name = name;
  // An attachment without a type is a region.
  const std::string type = r.text(a, "type", "region");
  if (type == "region") {
    att.type = AttachmentType::Region;
    att.x = r.coordinate(a, "x");
    att.y = r.coordinate(a, "y");
    att.rotation = r.number(a, "rotation", 0);
    att.scaleX = r.number(a, "scaleX", 1);
    att.scaleY = r.number(a, "scaleY", 1);
    att.width = r.coordinate(a, "width");
    att.height = r.coordinate(a, "height");
    // The atlas name is "path" if given, else "name", else the key in the skin. The inner call
    // runs in every case, so a "name" that is not a string fails even beside a good "path".
    const std::string region = r.text(a, "path", r.text(a, "name", name));
    if (!r.ok()) return false;
    // A missing region is logged, not a fault: the attachment keeps its place and size, and the
    // rest of the file still loads.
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
  // The type must be set by now, as it decides how the vertex list is laid out.
  if (!readVertices(r, a, att, boneCount)) return false;
  // A bounding box has only an outline, so it needs neither uvs nor an atlas region.
  if (att.type == AttachmentType::BoundingBox) return true;
  if (!readMesh(r, a, att)) return false;
  const std::string region = r.text(a, "path", r.text(a, "name", name));
  if (!r.ok()) return false;
  // A mesh without triangles has nothing to draw, so no region is looked up and none is reported
  // missing.
  if (!att.triangles.empty() && (atlas == nullptr || !atlas->find(region, att.region)))
    log("Skeleton file %s: region \"%s\" not in the atlas; it draws nothing", file.c_str(), region.c_str());
  return true;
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
      // Attachments are keyed by slot index, so the slots must already be read.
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
        // std::move is only a cast, so att.name is still whole when the key is built from it; the
        // contents move in the assignment. A repeated name in the same slot replaces the earlier
        // attachment.
        skin.attachments[{slot, att.name}] = std::move(att);
      }
    }
    // RapidJSON keeps repeated members of an object, so the same skin name can arrive twice.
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
    // These values are defaults for the animations, whose events may override each one.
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
  // The caller's fill reads the fields special to its key type. duration is shared by all
  // timelines of an animation and only ever grows, so it ends as the latest key time.
  if (!list.IsArray()) return r.fail(what + " is not an array");
  for (const Value& k : list.GetArray()) {
    if (!k.IsObject()) return r.fail(what + ": a key is not an object");
    Key key;
    key.time = r.seconds(k, "time");
    fill(k, key);
    // Asked before the order test, because a bad "time" reads as 0 and would otherwise be judged
    // as a real time.
    if (!r.ok()) return false;
    // Equal times pass: 0, 0.5, 0.5 is accepted, and 0, 0.5, 0.4 is not.
    if (key.time < 0 || (!keys.empty() && key.time < keys.back().time))
      return r.fail(what + ": keys out of time order");
    keys.push_back(key);
    duration = std::max(duration, key.time);
  }
  return true;
}

bool readAnimation(Reader& r, const std::string& name, const Value& a, SkeletonData& data) {
  if (!a.IsObject()) return r.fail("animation \"" + name + "\" is not an object");
  // Built apart and added to the data only at the end, once every timeline and event has passed.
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
                          // Offsets are lengths and take the file scale, unlike the angles above,
                          // so they match the scaled bones.
                          key.x = r.coordinate(k, "x");
                          key.y = r.coordinate(k, "y");
                        }))
            return false;
        } else {
          // An unknown timeline fails the load, so an animation is not played with part of its
          // motion missing.
          return r.fail(what + ": unknown timeline \"" + kind + "\"");
        }
      }
      anim.bones.push_back(std::move(timelines));
    }
  }
  // The block above is skipped both when "bones" is absent and when it has the wrong type; only
  // the second is a fault. The check after the events does the same.
  if (!r.ok()) return false;
  if (const Value* events = r.member(a, "events", true)) {
    for (const Value& e : events->GetArray()) {
      if (!e.IsObject()) return r.fail("animation \"" + name + "\": an event is not an object");
      const std::string eventName = r.text(e, "name", "", true);
      if (!r.ok()) return false;
      const SkeletonEventData* kind = data.findEvent(eventName);
      if (kind == nullptr) return r.fail("animation \"" + name + "\": unknown event \"" + eventName + "\"");
      SkeletonEvent ev;
      // Points into data.events, so that list must not grow from here on; readEvents has finished
      // before any animation is read.
      ev.data = kind;
      ev.time = r.seconds(e, "time");
      // What the key leaves out comes from the event's definition: one declared with "int" 3 fires
      // with 3 unless the key gives its own.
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
  // A file that cannot be read and one with nothing in it both end here.
  if (text.empty()) {
    log("Skeleton file %s: missing or empty", file.c_str());
    return nullptr;
  }
  return read(text, file);
}

std::shared_ptr<SkeletonData> SkeletonJson::read(const std::string& json,
                                                 const std::string& fileForLog) const {
  // Runs on the raw text, before the parser converts any number.
  if (!jsonExponentsInRange(json)) {
    log("Skeleton file %s: a number's exponent is out of range", fileForLog.c_str());
    return nullptr;
  }
  rapidjson::Document doc;
  // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
  // call stack.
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
  // The negated form refuses a NaN scale as well. Checked once here, since every coordinate is
  // multiplied by it.
  if (!(std::fabs(scale_) <= kMaxScale)) {
    log("Skeleton file %s: scale %g out of range", fileForLog.c_str(), static_cast<double>(scale_));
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
  // Taken only after the last skin is added, because growing the vector would move the skins and
  // leave the pointer dangling.
  for (const Skin& skin : data->skins)
    if (skin.name == "default") data->defaultSkin = &skin;
  if (atlas_ != nullptr) data->pages = atlas_->pages();
  return data;
}

}  // namespace engine
