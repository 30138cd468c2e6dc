// Reads a skeleton file (JSON) into SkeletonData, multiplying every length by the scale.
// The document is an object:
//   "bones":  [{"name", "parent"?, "length"?, "x"?, "y"?, "rotation"?, "scaleX"?, "scaleY"?}]
//             parents listed before their children; the first bone is the root
//   "slots":  [{"name", "bone", "attachment"?}] in draw order
//   "skins":  {skin: {slot: {attachment name: {"type"?, "name"?, ...}}}}
//             type "region" (default): "x", "y", "rotation", "scaleX", "scaleY", "width", "height";
//             "name" is the atlas region (the attachment's own name when absent)
//             "mesh" and "boundingbox": "vertices" [x, y, ...];
//             "weightedmesh": "vertices" in the weighted layout of SkeletonData.h
//   "events": {name: {"int"?, "float"?, "string"?}}
//   "animations": {name: {"bones"?: {bone: {"rotate"?: [{"time", "angle"}],
//                                           "translate"?: [{"time", "x"?, "y"?}]}},
//                         "events"?: [{"time", "name", "int"?, "float"?, "string"?}]}}
// Any fault (not JSON, truncated, a wrong type, an unknown bone, slot or event, a parent listed
// after its child, keys out of time order) loads nothing: null and one log line that names the
// file and the fault. A region missing from the atlas is kept and draws nothing (logged).
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class SkeletonAtlas;

class SkeletonJson {
 public:
  explicit SkeletonJson(const SkeletonAtlas* atlas, float scale = 1) : atlas_(atlas), scale_(scale) {}

  std::shared_ptr<SkeletonData> readFile(const std::string& file) const;
  std::shared_ptr<SkeletonData> read(const std::string& json, const std::string& fileForLog) const;

 private:
  const SkeletonAtlas* atlas_;  // may be null: regions then draw nothing
  float scale_;
};

}  // namespace engine
