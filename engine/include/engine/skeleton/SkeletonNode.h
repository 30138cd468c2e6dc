// A node that shows one skeleton, posed by its animation state. The node owns both; the skeleton
// data and its atlas pictures are shared with nothing else unless given in.
//
// Time: the skeleton moves only when advance(dt) runs, or update(dt) once the node's per-frame
// update is switched on (creating the node or adding it to the stage switches nothing on). Each
// step is multiplied by the time scale (1 unless set); advance(0) applies the current animations
// without moving time on. Until the first step the skeleton shows its set-up pose.
//
// Space: the skeleton's space is the node's own space (bone world positions are node points).
// Drawing: region and mesh attachments (weighted or not) as textured triangles of the atlas, in
// slot order, each tinted by the node's colour and opacity times its slot's colour and drawn with
// its slot's blend; neighbouring slots on one page with one blend go out as one triangle list.
// Debug bones as red lines along each bone with its length, debug slots as blue outlines of what
// every slot shows (a mesh's hull when it has one).
// Limits: a mesh without uvs and triangles is an outline for hit tests only and draws nothing
// (logged once per node); an attachment whose region is missing from the atlas draws nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class SkeletonNode : public Node {
 public:
  // Autoreleased; null, with a log line naming the file and the fault, when the skeleton file or
  // the atlas is missing or broken.
  static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                      float scale = 1);
  static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);
  bool initWithData(std::shared_ptr<const SkeletonData> data);
  ~SkeletonNode() override;

  Skeleton& getSkeleton() { return *skeleton_; }
  AnimationState& getState() { return *state_; }

  // --- Animations (see AnimationState.h) ---
  TrackEntry* setAnimation(int track, const std::string& name, bool loop) {
    return state_->setAnimation(track, name, loop);
  }
  TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0) {
    return state_->addAnimation(track, name, loop, delay);
  }
  bool setMix(const std::string& from, const std::string& to, float duration) {
    return state_->setMix(from, to, duration);
  }
  TrackEntry* getCurrent(int track = 0) const { return state_->getCurrent(track); }
  void clearTracks() { state_->clearTracks(); }
  void clearTrack(int track = 0) { state_->clearTrack(track); }
  void setStartListener(TrackListener fn) { state_->setStartListener(std::move(fn)); }
  void setEndListener(TrackListener fn) { state_->setEndListener(std::move(fn)); }
  void setCompleteListener(CompleteListener fn) { state_->setCompleteListener(std::move(fn)); }
  void setEventListener(SkeletonEventListener fn) { state_->setEventListener(std::move(fn)); }

  // --- Pose, skins and attachments (see Skeleton.h) ---
  void setToSetupPose() { skeleton_->setToSetupPose(); }
  void setBonesToSetupPose() { skeleton_->setBonesToSetupPose(); }
  void setSlotsToSetupPose() { skeleton_->setSlotsToSetupPose(); }
  bool setSkin(const std::string& name);  // false, logged, for an unknown skin
  bool setAttachment(const std::string& slot, const std::string& name) {
    return skeleton_->setAttachment(slot, name);
  }
  Bone* findBone(const std::string& name) { return skeleton_->findBone(name); }
  Slot* findSlot(const std::string& name) { return skeleton_->findSlot(name); }

  // --- Time ---
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }
  void advance(float dt);
  void update(float dt) override { advance(dt); }

  // --- Debug drawing ---
  void setDebugBonesEnabled(bool on) { debugBones_ = on; }
  bool getDebugBonesEnabled() const { return debugBones_; }
  void setDebugSlotsEnabled(bool on) { debugSlots_ = on; }
  bool getDebugSlotsEnabled() const { return debugSlots_; }

  void draw(const DrawContext& context) override;

 public:
  SkeletonNode() = default;  // for the two-phase factories

 private:
  void drawLine(const DrawContext& context, Vec2 from, Vec2 to, Color3B color) const;
  // Adds what the slot shows to the batch (sent first when its page or blend differs).
  void batchSlot(const DrawContext& context, const Slot& slot);
  void flushBatch(const DrawContext& context);

  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  float timeScale_ = 1;
  bool debugBones_ = false;
  bool debugSlots_ = false;
  bool meshMissLogged_ = false;
  // The batch being gathered, reused from frame to frame.
  const Texture2D* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<TexturedVertex> batchVertices_;
  std::vector<int> batchIndices_;
  std::vector<float> world_;
};

}  // namespace engine
