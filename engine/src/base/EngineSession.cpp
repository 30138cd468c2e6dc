#include "engine/base/EngineSession.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct Posted {
  unsigned long frame;  // the frame running (or last run) when it was handed over
  std::function<void()> fn;
};

struct State {
  // Held shared by every Call, exclusively by close(): the gate other threads pass.
  std::shared_mutex gate;
  std::mutex queueMutex;  // guards everything below; taken after the gate, never before it
  bool open = false;
  std::vector<Posted> posted;
  unsigned long frame = 0;
  unsigned long dropped = 0;          // refused at the bound since open()
  unsigned long droppedUnlogged = 0;  // of those, not yet in a log line
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void EngineSession::open() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.queueMutex);
  s.open = true;
  s.frame = 0;
  s.dropped = 0;
  s.droppedUnlogged = 0;
}

void EngineSession::close() {
  State& s = state();
  std::vector<Posted> dropped;
  {
    std::unique_lock<std::shared_mutex> gate(s.gate);
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.open = false;
    dropped.swap(s.posted);
  }
  contentScale_ = 1.0f;
  // Their captures die here, outside the locks, while the session's services still exist.
  dropped.clear();
}

bool EngineSession::isOpen() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.queueMutex);
  return s.open;
}

bool EngineSession::handOff(std::function<void()>&& fn, const char* who) {
  if (!fn) return false;
  State& s = state();
  bool logFull = false;
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    if (s.open) {
      if (s.posted.size() < kMaxPendingHandOffs) {
        s.posted.push_back(Posted{s.frame, std::move(fn)});
        return true;
      }
      ++s.dropped;
      // The first of a run of refusals is logged now, the rest when the queue is next taken.
      logFull = s.droppedUnlogged++ == 0;
      if (!logFull) return false;
    }
  }
  if (logFull)
    logError("%s: %zu hand-offs are already waiting for the engine thread; this one is dropped", who,
             kMaxPendingHandOffs);
  else
    logError("%s: no engine session is running; the hand-off is dropped", who);
  return false;
}

unsigned long EngineSession::droppedHandOffs() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.queueMutex);
  return s.dropped;
}

void EngineSession::beginFrame(unsigned long frame) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.queueMutex);
  s.frame = frame;
}

std::vector<std::function<void()>> EngineSession::takeDue(unsigned long frame) {
  State& s = state();
  std::vector<std::function<void()>> due;
  unsigned long unlogged = 0;
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    auto firstLater = std::stable_partition(s.posted.begin(), s.posted.end(),
                                            [frame](const Posted& p) { return p.frame < frame; });
    for (auto it = s.posted.begin(); it != firstLater; ++it) due.push_back(std::move(it->fn));
    s.posted.erase(s.posted.begin(), firstLater);
    // The first refusal of the run was logged when it happened.
    if (s.droppedUnlogged > 1) unlogged = s.droppedUnlogged - 1;
    s.droppedUnlogged = 0;
  }
  if (unlogged > 0)
    logError("hand-off: %lu more hand-offs were dropped with the queue full (%zu waiting at most)", unlogged,
             kMaxPendingHandOffs);
  return due;
}

std::size_t EngineSession::pendingHandOffs() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.queueMutex);
  return s.posted.size();
}

EngineSession::Call::Call(const char* who) {
  State& s = state();
  s.gate.lock_shared();
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    entered_ = s.open;
  }
  if (!entered_) {
    s.gate.unlock_shared();
    logError("%s: called with no engine session running; dropped", who);
  }
}

EngineSession::Call::~Call() {
  if (entered_) state().gate.unlock_shared();
}

}  // namespace engine
