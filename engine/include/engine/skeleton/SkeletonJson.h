// Reads a skeleton file (JSON) into SkeletonData, multiplying every length by the scale.
// The document is an object:
//   "bones":  [{"name", "parent"?, "length"?, "x"?, "y"?, "rotation"?, "scaleX"?, "scaleY"?}]
//             parents listed before their children; the first bone is the root
//   "slots":  [{"name", "bone", "attachment"?, "color"? "RRGGBBAA", "blend"? "normal" | "additive",
//              "additive"? true}] in draw order (other blends are drawn normal, logged)
//   "skins":  {skin: {slot: {attachment name: {"type"?, "name"?, ...}}}}
//             type "region" (default): "x", "y", "rotation", "scaleX", "scaleY", "width", "height";
//             "path" or else "name" is the atlas region (the attachment's own name when absent)
//             "boundingbox": "vertices" [x, y, ...];
//             "mesh": "vertices" [x, y, ...], "uvs" [u, v, ...] (a pair per vertex, fractions of
//             the region), "triangles" [i, j, k, ...], "hull" (outline vertices first), and the
//             region as for a region; "weightedmesh": the same with "vertices" in the weighted
//             layout of SkeletonData.h. Without uvs and triangles a mesh is an outline only.
//   "events": {name: {"int"?, "float"?, "string"?}}
//   "animations": {name: {"bones"?: {bone: {"rotate"?: [{"time", "angle"}],
//                                           "translate"?: [{"time", "x"?, "y"?}]}},
//                         "events"?: [{"time", "name", "int"?, "float"?, "string"?}]}}
// Any fault (not JSON, truncated, a wrong type, an unknown bone, slot or event, a parent listed
// after its child, keys out of time order, a number beyond its limit below, a count or index that
// names nothing) loads nothing: null and one log line that names the file and the fault. Every
// number is checked against its limit before it becomes a float or an integer. A region missing
// from the atlas is kept and draws nothing (logged).
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class SkeletonAtlas;

class SkeletonJson {
 public:
  static constexpr double kMaxCoordinate = 1e6;  // points, lengths and positions after the scale
  static constexpr double kMaxSeconds = 1e5;     // key and event times
  static constexpr double kMaxNumber = 1e9;      // angles, scales, uvs and any other number
  static constexpr double kMaxScale = 1e4;       // the loader's own scale
  static constexpr int kMaxVertices = 65536;     // per attachment
  static constexpr int kMaxBonesPerVertex = 64;  // weights of one weighted vertex

  explicit SkeletonJson(const SkeletonAtlas* atlas, float scale = 1) : atlas_(atlas), scale_(scale) {}

  std::shared_ptr<SkeletonData> readFile(const std::string& file) const;
  std::shared_ptr<SkeletonData> read(const std::string& json, const std::string& fileForLog) const;

 private:
  const SkeletonAtlas* atlas_;  // may be null: regions then draw nothing
  float scale_;
};

}  // namespace engine
