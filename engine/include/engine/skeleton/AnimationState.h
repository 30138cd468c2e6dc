// Plays animations of one SkeletonData on numbered tracks and poses a Skeleton with them.
//
// Rules:
// - setAnimation makes the animation current on its track at once, dropping what was queued
//   there, and fires at once "end" for the entry it replaces, then "start" for the new one.
// - addAnimation queues after the track's last entry. A queued entry with delay d > 0 starts once
//   the entry before it has played d seconds; with delay 0, once that entry has played its
//   animation's duration (the end of its first loop when it loops). Time left over in that update
//   carries into the new entry (never more than the update's step, so an entry queued after its
//   start time has passed starts fresh). Added to an empty track, an entry starts at once, as
//   with set.
// - update(dt) moves every current entry on by dt and fires, in this order for each track: the
//   animation events whose time was passed (later < t <= now; an event at 0 fires in the first
//   update), "complete" each time a loop ends (with the number of loops done) or once when a
//   non-looping entry reaches its end, then "end" and "start" as queued entries take over.
//   A non-looping entry holds its last pose until something replaces it.
// - A mix time set for (from, to) cross-fades the bones from the old animation, still moving, to
//   the new one over that time whenever "to" replaces "from", by set or by the queue.
// - apply poses the keyed bones only: rotate keys add to the set-up rotation, translate keys to
//   the set-up position, interpolated linearly between keys and held before the first and after
//   the last. Lower tracks apply first, so a higher track wins where both key a bone.
// - Bounds: a looping entry whose animation lasts more than 0 but less than kMinLoopDuration is
//   refused by set and add (null, logged): it would complete thousands of loops a frame. An
//   update moves time on by at most kMaxStep (a longer or non-finite step is cut, logged once),
//   and queues at most kMaxNoticesPerUpdate event and complete notices; what is beyond is dropped
//   with one log line for that update (starts and ends are never dropped). Loop counts and times
//   are computed in double and checked before they become integers.
// - Listeners of the state fire before the entry's own. Notices fire after the state has changed,
//   in the order they arose; a listener may set, add or clear animations (what that fires follows
//   the notices already due). Entries live while current or queued; pointers to them are not kept
//   past that.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;

using TrackListener = std::function<void(int track)>;
using CompleteListener = std::function<void(int track, int loopCount)>;
using SkeletonEventListener = std::function<void(int track, const SkeletonEvent& event)>;

struct TrackListeners {
  TrackListener start, end;
  CompleteListener complete;
  SkeletonEventListener event;
};

class TrackEntry {
 public:
  const SkeletonAnimation* getAnimation() const { return animation_; }
  const std::string& getAnimationName() const { return animation_->name; }
  int getTrackIndex() const { return track_; }
  bool getLoop() const { return loop_; }
  float getDelay() const { return delay_; }
  float getTime() const { return time_; }  // seconds played since it started
  float getMixDuration() const { return mixDuration_; }

  void setStartListener(TrackListener fn) { listeners_.start = std::move(fn); }
  void setEndListener(TrackListener fn) { listeners_.end = std::move(fn); }
  void setCompleteListener(CompleteListener fn) { listeners_.complete = std::move(fn); }
  void setEventListener(SkeletonEventListener fn) { listeners_.event = std::move(fn); }

 private:
  friend class AnimationState;
  const SkeletonAnimation* animation_ = nullptr;
  int track_ = 0;
  bool loop_ = false;
  float delay_ = 0;
  float time_ = 0;
  float lastTime_ = -1;  // no time seen yet: an event at 0 still fires
  float mixDuration_ = 0, mixTime_ = 0;
  std::shared_ptr<TrackEntry> previous_;  // fading out while mixTime_ < mixDuration_
  std::shared_ptr<TrackEntry> next_;      // queued
  TrackListeners listeners_;
};

class AnimationState {
 public:
  static constexpr float kMinLoopDuration = 1e-3f;   // seconds
  static constexpr float kMaxStep = 3600;            // seconds of one update
  static constexpr int kMaxNoticesPerUpdate = 1000;  // events and completes

  explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

  // --- Mixing ---
  // False for an unknown animation (logged). A duration of 0 removes the pair's mix.
  bool setMix(const std::string& from, const std::string& to, float duration);
  float getMix(const SkeletonAnimation* from, const SkeletonAnimation* to) const;

  // --- Tracks ---
  // Null (logged) for an unknown animation or a negative track; nothing changes then.
  TrackEntry* setAnimation(int track, const std::string& name, bool loop);
  TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
  TrackEntry* getCurrent(int track) const;  // null when the track plays nothing
  void clearTrack(int track);               // "end" for the current entry; the queue is dropped
  void clearTracks();

  // --- Time and pose ---
  void update(float dt);
  void apply(Skeleton& skeleton) const;

  // --- Listeners for every track ---
  void setStartListener(TrackListener fn) { listeners_.start = std::move(fn); }
  void setEndListener(TrackListener fn) { listeners_.end = std::move(fn); }
  void setCompleteListener(CompleteListener fn) { listeners_.complete = std::move(fn); }
  void setEventListener(SkeletonEventListener fn) { listeners_.event = std::move(fn); }

 private:
  enum class NoticeKind { Start, End, Complete, Event };
  struct Notice {
    NoticeKind kind;
    std::shared_ptr<TrackEntry> entry;
    int loopCount = 0;
    SkeletonEvent event;
  };

  std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop, float delay);
  // Makes `entry` current on its track, mixing from the one it replaces.
  void makeCurrent(const std::shared_ptr<TrackEntry>& entry);
  void updateTrack(const std::shared_ptr<TrackEntry>& entry, float dt);
  void queueEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to);
  // An event or complete notice, unless this update has queued its share (then counted as dropped).
  void queueCapped(Notice notice);
  void dispatch();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  std::map<std::pair<const SkeletonAnimation*, const SkeletonAnimation*>, float> mixes_;
  TrackListeners listeners_;
  std::vector<Notice> notices_;
  bool dispatching_ = false;
  int cappedThisUpdate_ = 0;    // event and complete notices queued in the running update
  long droppedThisUpdate_ = 0;  // and those dropped
  bool stepCutLogged_ = false;
};

}  // namespace engine
