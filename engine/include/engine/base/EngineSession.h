// The engine session as the layers below the scene graph and the threads beside the engine
// thread reach it: whether one is open, the hand-off of work to the engine thread, and the
// content scale. The director opens the session when it is made and closes it first thing in
// its reset, so nothing here needs the director (nor includes it).
//
// Other threads (the Java side's, a download's) may call into the session only through a Call:
//   engine::EngineSession::Call call("didCompleteVideo");
//   if (!call) return;  // no session: dropped, logged
// While any Call is held, close() waits, so the services a call reaches cannot be destroyed
// under it; a Call made while no session is open (before the first director, during or after a
// reset) enters nothing and logs one line. A Call must not be held across a reset on the same
// thread (close() would wait for it forever).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class EngineSession {
 public:
  static void open();
  // Waits for the Calls in progress, then refuses hand-offs and destroys those not yet run (on
  // the calling thread, the engine's); the content scale goes back to 1.
  static void close();
  static bool isOpen();

  // fn runs on the engine thread in the hand-offs of the first frame that begins after this
  // call. Safe from any thread. Without an open session, or with kMaxPendingHandOffs already
  // waiting, it logs a line naming `who`, returns false and leaves fn with the caller (who
  // decides on which thread its captures die). Past the bound the first refusal is logged at
  // once and the rest are counted: the count is logged with the next frame's hand-offs, so a
  // Java loop calling in as fast as it can costs neither memory nor a log line per call.
  static bool handOff(std::function<void()>&& fn, const char* who = "hand-off");
  // Far more than a frame's worth of calls from the Java side and downloads (a handful).
  static constexpr std::size_t kMaxPendingHandOffs = 4096;
  // Hand-offs refused at the bound since the session opened (for tests and the log).
  static unsigned long droppedHandOffs();
  // Engine thread, at the start of frame `frame`: hand-offs from now on wait for the next one.
  static void beginFrame(unsigned long frame);
  // Engine thread, in the hand-offs of frame `frame`: what was handed over before it began.
  static std::vector<std::function<void()>> takeDue(unsigned long frame);
  static std::size_t pendingHandOffs();

  // Points to pixels for this session's pictures. Engine thread only, read per sprite: a plain
  // read of a plain float, no lock.
  static float contentScale() { return contentScale_; }
  static void setContentScale(float factor) { contentScale_ = factor; }

  class Call {
   public:
    explicit Call(const char* who);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    explicit operator bool() const { return entered_; }

   private:
    bool entered_ = false;
  };

 private:
  static inline float contentScale_ = 1.0f;
};

}  // namespace engine
