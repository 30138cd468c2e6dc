/*
 * Plays skeleton animations on numbered tracks, each with a current entry, a queue linked through
 * next_ and, during a mix, the outgoing entry in previous_. update moves the times, starts queued
 * entries and collects notices; listeners are called by dispatch after all tracks have moved.
 * apply then works out the pose from those times without changing the state, so one state can pose
 * more than one skeleton. A limit on notices bounds the work of an update, and what goes beyond it
 * is counted and logged.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {

// Accumulated time meets a duration or a delay within this.
constexpr float kTimeEpsilon = 1e-6f;

// Brings an angle into -180 to 180, so that a mix turns the short way: 350 becomes -10.
float wrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Index of the last key at or before t; keys are non-empty and sorted.
template <class Key>
std::size_t keyBefore(const std::vector<Key>& keys, float t) {
  // Gives 0 also when t lies before the first key, and the last of several keys with the same
  // time.
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  return i;
}

// Share of the way from key i to the next: keys at 1 and 3 with t at 1.5 give 0.25. It is 0 before
// the first key and on the last one, and a span of zero gives 1 instead of a division by zero.
template <class Key>
float fraction(const std::vector<Key>& keys, std::size_t i, float t) {
  if (i + 1 >= keys.size() || t <= keys[i].time) return 0;
  const float span = keys[i + 1].time - keys[i].time;
  return span <= 0 ? 1 : std::min(1.f, (t - keys[i].time) / span);
}

void applyAnimation(const SkeletonAnimation& anim, float time, bool loop, float alpha, Skeleton& skeleton) {
  // With a duration of 1, a looping time of 2.5 reads the keys at 0.5; without the loop it stays
  // at the end, 1.
  if (loop && anim.duration > 0) time = std::fmod(time, anim.duration);
  time = std::min(time, anim.duration);
  for (const BoneTimelines& tl : anim.bones) {
    Bone& bone = skeleton.getBones()[static_cast<std::size_t>(tl.bone)];
    if (!tl.rotate.empty()) {
      const std::size_t i = keyBefore(tl.rotate, time);
      const float f = fraction(tl.rotate, i, time);
      // Key angles are interpolated as they stand, so keys of 0 and 360 make a full turn. Only the
      // mix below takes the short way.
      const float angle = i + 1 < tl.rotate.size()
                              ? tl.rotate[i].angle + (tl.rotate[i + 1].angle - tl.rotate[i].angle) * f
                              : tl.rotate[i].angle;
      const float target = bone.data->rotation + angle;
      bone.rotation = alpha >= 1 ? target : bone.rotation + wrapDegrees(target - bone.rotation) * alpha;
    }
    if (!tl.translate.empty()) {
      const std::size_t i = keyBefore(tl.translate, time);
      const float f = fraction(tl.translate, i, time);
      float x = tl.translate[i].x, y = tl.translate[i].y;
      if (i + 1 < tl.translate.size()) {
        x += (tl.translate[i + 1].x - x) * f;
        y += (tl.translate[i + 1].y - y) * f;
      }
      // Keys are offsets from the values in bone.data. An alpha below 1 moves the bone only that
      // share of the way from where it is now, so the pose applied before matters.
      bone.x += (bone.data->x + x - bone.x) * alpha;
      bone.y += (bone.data->y + y - bone.y) * alpha;
    }
  }
}

}  // namespace

bool AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
  const SkeletonAnimation* a = data_->findAnimation(from);
  const SkeletonAnimation* b = data_->findAnimation(to);
  if (a == nullptr || b == nullptr) {
    log("Skeleton mix %s -> %s: unknown animation", from.c_str(), to.c_str());
    return false;
  }
  // The pair has a direction: a mix from a to b says nothing about b to a. Zero, a negative number
  // or NaN removes it.
  if (duration > 0)
    mixes_[{a, b}] = duration;
  else
    mixes_.erase({a, b});
  return true;
}

float AnimationState::getMix(const SkeletonAnimation* from, const SkeletonAnimation* to) const {
  auto it = mixes_.find({from, to});
  return it == mixes_.end() ? 0 : it->second;
}

std::shared_ptr<TrackEntry> AnimationState::makeEntry(int track, const std::string& name, bool loop,
                                                      float delay) {
  const SkeletonAnimation* anim = data_->findAnimation(name);
  if (anim == nullptr || track < 0) {
    log("Skeleton animation \"%s\" on track %d: no such animation or track", name.c_str(), track);
    return nullptr;
  }
  // A tiny duration would put a huge number of loops, each with its own notice, into one step.
  if (loop && anim->duration > 0 && anim->duration < kMinLoopDuration) {
    log("Skeleton animation \"%s\" lasts %g s: too short to loop; refused", name.c_str(),
        static_cast<double>(anim->duration));
    return nullptr;
  }
  auto entry = std::make_shared<TrackEntry>();
  entry->animation_ = anim;
  entry->track_ = track;
  entry->loop_ = loop;
  // A negative or NaN delay becomes 0, which updateTrack takes as waiting for the end of the entry
  // before; infinity becomes kMaxStep.
  entry->delay_ = delay > 0 && delay <= kMaxStep ? delay : (delay > kMaxStep ? kMaxStep : 0.f);
  return entry;
}

// Only queues the notices, so the caller has to see to the dispatch. The new entry may be the old
// one's next_, which is reset here, so the caller must hold a reference of its own.
void AnimationState::makeCurrent(const std::shared_ptr<TrackEntry>& entry) {
  const auto index = static_cast<std::size_t>(entry->track_);
  if (tracks_.size() <= index) tracks_.resize(index + 1);
  std::shared_ptr<TrackEntry> old = tracks_[index];
  if (old) {
    old->next_.reset();
    old->previous_.reset();  // a mix still running is cut short
    // End is announced when the mix begins, though the old entry still shapes the pose through
    // previous_ until the mix is over.
    notices_.push_back({NoticeKind::End, old, 0, SkeletonEvent()});
    const float mix = getMix(old->animation_, entry->animation_);
    if (mix > 0) {
      entry->previous_ = old;
      entry->mixDuration_ = mix;
      entry->mixTime_ = 0;
    }
  }
  tracks_[index] = entry;
  notices_.push_back({NoticeKind::Start, entry, 0, SkeletonEvent()});
}

// Replaces the current entry at once and drops what was queued behind it. The state owns the
// entry, so the pointer must not be used once the entry is gone.
TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
  std::shared_ptr<TrackEntry> entry = makeEntry(track, name, loop, 0);
  if (!entry) return nullptr;
  makeCurrent(entry);
  dispatch();
  return entry.get();
}

// On an empty track the entry starts at once, whatever the delay. Otherwise it goes to the end of
// the queue, and the delay counts from the start of the entry before it.
TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
  std::shared_ptr<TrackEntry> entry = makeEntry(track, name, loop, delay);
  if (!entry) return nullptr;
  TrackEntry* last = getCurrent(track);
  if (last == nullptr) {
    makeCurrent(entry);
    dispatch();
    return entry.get();
  }
  while (last->next_) last = last->next_.get();
  last->next_ = entry;
  return entry.get();
}

TrackEntry* AnimationState::getCurrent(int track) const {
  if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<std::size_t>(track)].get();
}

void AnimationState::clearTrack(int track) {
  if (getCurrent(track) == nullptr) return;
  // The move leaves the slot empty before the listeners run, and the notice keeps the old entry
  // alive until they have been called.
  std::shared_ptr<TrackEntry> old = std::move(tracks_[static_cast<std::size_t>(track)]);
  old->next_.reset();
  old->previous_.reset();
  notices_.push_back({NoticeKind::End, old, 0, SkeletonEvent()});
  dispatch();
}

void AnimationState::clearTracks() {
  // The size is read anew each round, because clearTrack calls listeners and these may add tracks.
  for (std::size_t i = 0; i < tracks_.size(); ++i) clearTrack(static_cast<int>(i));
}

void AnimationState::update(float dt) {
  // Written this way round so that NaN fails the test too; like a negative step it becomes 0.
  if (!(dt >= 0 && dt <= kMaxStep)) {
    if (!stepCutLogged_)
      log("Skeleton animation: a step of %g s cut to %g s", static_cast<double>(dt),
          static_cast<double>(kMaxStep));
    stepCutLogged_ = true;
    dt = dt > kMaxStep ? kMaxStep : 0;
  }
  cappedThisUpdate_ = 0;
  droppedThisUpdate_ = 0;
  // A snapshot: listeners run only after every track has moved, so the list is stable here.
  const std::vector<std::shared_ptr<TrackEntry>> current = tracks_;
  for (const auto& entry : current)
    if (entry) updateTrack(entry, dt);
  if (droppedThisUpdate_ > 0)
    log("Skeleton animation: %ld notices beyond %d in one update dropped", droppedThisUpdate_,
        kMaxNoticesPerUpdate);
  dispatch();
}

// For Complete and Event notices. Start and End are pushed directly, so the limit does not drop
// them.
void AnimationState::queueCapped(Notice notice) {
  if (cappedThisUpdate_ >= kMaxNoticesPerUpdate) {
    ++droppedThisUpdate_;
    return;
  }
  ++cappedThisUpdate_;
  notices_.push_back(std::move(notice));
}

// Each round of the loop deals with one entry and passes the time left over to the next, so a long
// step can cross several queued entries.
void AnimationState::updateTrack(const std::shared_ptr<TrackEntry>& start, float dt) {
  std::shared_ptr<TrackEntry> entry = start;
  entry->time_ += dt;
  float step = dt;  // what a newly started entry may have played within this update
  if (entry->previous_) {
    entry->previous_->time_ += dt;
    entry->mixTime_ += dt;
    if (entry->mixTime_ >= entry->mixDuration_ - kTimeEpsilon) entry->previous_.reset();
  }
  for (;;) {
    const float duration = entry->animation_->duration;
    const float from = entry->lastTime_, to = entry->time_;
    queueEvents(entry, from, to);
    if (entry->loop_ && duration > 0) {
      // Loops done, kept out of int: time over duration may be far beyond one.
      const double before = from < 0 ? 0 : std::floor((from + kTimeEpsilon) / duration);
      const double after = std::floor((to + kTimeEpsilon) / duration);
      int walked = 0;
      // With a duration of 1, from 0.5 and to 2.25, before is 0 and after is 2, so Complete goes
      // out for loops 1 and 2.
      for (double loops = before + 1; loops <= after; ++loops) {
        if (cappedThisUpdate_ >= kMaxNoticesPerUpdate || ++walked > kMaxNoticesPerUpdate) {
          droppedThisUpdate_ += static_cast<long>(std::min(after - loops + 1, 1e9));
          break;
        }
        queueCapped(
            {NoticeKind::Complete, entry, static_cast<int>(std::min(loops, 2147483647.0)), SkeletonEvent()});
      }
    } else if (!entry->loop_ && from < duration - kTimeEpsilon && to >= duration - kTimeEpsilon) {
      queueCapped({NoticeKind::Complete, entry, 1, SkeletonEvent()});
    }
    entry->lastTime_ = to;

    std::shared_ptr<TrackEntry> next = entry->next_;
    if (!next) return;
    // Without a delay the next entry waits for the end of this one, or of its first loop if it
    // loops.
    const float threshold = next->delay_ > 0 ? next->delay_ : duration;
    if (entry->time_ < threshold - kTimeEpsilon) return;
    // An entry queued after its start time had passed starts now, not in the past.
    const float leftover = std::min(step, std::max(0.f, entry->time_ - threshold));
    // With a step of 0.5, a time of 1.25 and a threshold of 1, the next entry starts at 0.25. Had
    // it been queued late, at a time of 3, the 2 seconds past the threshold would be cut to 0.5.
    step = leftover;
    makeCurrent(next);
    next->time_ = leftover;
    if (next->previous_) next->mixTime_ = leftover;
    entry = next;
  }
}

// Takes events after from and up to to, so one that falls on the border of two updates is reported
// once.
void AnimationState::queueEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to) {
  const SkeletonAnimation& anim = *entry->animation_;
  if (anim.events.empty()) return;
  const float duration = anim.duration;
  if (!entry->loop_ || duration <= 0) {
    for (const SkeletonEvent& e : anim.events)
      if (e.time > from && e.time <= to) queueCapped({NoticeKind::Event, entry, 0, e});
    return;
  }
  // In double, and no more loops walked than the update may still queue notices for.
  const double firstLoop = from < 0 ? 0 : std::floor(from / duration);
  const double lastLoop = std::floor(to / duration);
  int walked = 0;  // also bounds the walk where a loop number is too large to count up from
  for (double loop = firstLoop; loop <= lastLoop; ++loop) {
    if (cappedThisUpdate_ >= kMaxNoticesPerUpdate || ++walked > kMaxNoticesPerUpdate + 2) {
      droppedThisUpdate_ +=
          static_cast<long>(std::min((lastLoop - loop + 1) * double(anim.events.size()), 1e9));
      return;
    }
    for (const SkeletonEvent& e : anim.events) {
      // Event times are laid out along the running time: with a duration of 1, an event at 0.25
      // falls at 2.25 in loop 2, and a step from 1.5 to 2.5 finds it there.
      const float t = static_cast<float>(loop) * duration + e.time;
      if (t > from && t <= to + kTimeEpsilon) queueCapped({NoticeKind::Event, entry, 0, e});
    }
  }
}

void AnimationState::dispatch() {
  // A setAnimation called from a listener therefore returns before its own Start notice goes out.
  if (dispatching_) return;  // the running dispatch reaches what was added
  dispatching_ = true;
  for (std::size_t i = 0; i < notices_.size(); ++i) {
    const Notice notice = notices_[i];  // a copy: listeners may add notices
    const int track = notice.entry->track_;
    // Copies, so a listener may replace the listeners, itself included, while it runs. Those of
    // the state are called before those of the entry.
    const TrackListeners own = notice.entry->listeners_;
    const TrackListeners all = listeners_;
    switch (notice.kind) {
      case NoticeKind::Start:
        if (all.start) all.start(track);
        if (own.start) own.start(track);
        break;
      case NoticeKind::End:
        if (all.end) all.end(track);
        if (own.end) own.end(track);
        break;
      case NoticeKind::Complete:
        if (all.complete) all.complete(track, notice.loopCount);
        if (own.complete) own.complete(track, notice.loopCount);
        break;
      case NoticeKind::Event:
        if (all.event) all.event(track, notice.event);
        if (own.event) own.event(track, notice.event);
        break;
    }
  }
  notices_.clear();
  dispatching_ = false;
}

// Tracks go from low to high, so a higher one has the last word on the bones it has keys for.
// Bones without keys keep the values they came with.
void AnimationState::apply(Skeleton& skeleton) const {
  for (const auto& entry : tracks_) {
    if (!entry) continue;
    float alpha = 1;
    if (entry->previous_) {
      const TrackEntry& prev = *entry->previous_;
      // The outgoing pose goes down in full first and the new one is mixed over it: 0.1 s into a
      // mix of 0.4 s, alpha is 0.25. makeCurrent sets previous_ only with a mix above 0, so the
      // division has a divisor.
      applyAnimation(*prev.animation_, prev.time_, prev.loop_, 1, skeleton);
      alpha = std::min(1.f, entry->mixTime_ / entry->mixDuration_);
    }
    applyAnimation(*entry->animation_, entry->time_, entry->loop_, alpha, skeleton);
  }
}

}  // namespace engine
