// Makes deferred textures' pixels ahead of their first draw, on two threads of their own started
// with the first job. A job runs at most once: on a worker, or on the engine thread when it needs
// the pixels before a worker has taken the job up; a job whose texture died before that is skipped.
// Ordering: the runner writes the image, then turns the state to done under the job's mutex
// (release); nobody touches the image until they have seen done (acquire), and the runner never
// touches it again, so the engine thread then owns it. Workers are joined at process exit; jobs
// still queued then are left unmade.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/render/Image.h"

namespace engine {

class DeferredPixels {
 public:
  explicit DeferredPixels(std::function<Image()> make) : make_(std::move(make)) {}

  struct Made {
    Image image;
    Image::Alpha alpha;  // of image, worked out where it was made
  };
  // Engine thread: the made pixels, made here when no worker has started on them, else waited
  // for. Called once; the job is spent afterwards.
  Made take();
  // The owner no longer needs the pixels: a job not started yet is never run.
  void drop();
  // Never blocks: the pixels are made (take returns at once).
  bool made() const { return state_.load(std::memory_order_acquire) == kDone; }

  // For the workers: runs the job when nobody has started or dropped it.
  void runIfQueued();

 private:
  enum State { kQueued, kRunning, kDone, kDropped };
  bool claim();  // queued -> running; true for the one caller that gets it
  void run();

  std::function<Image()> make_;  // touched only by whoever claimed the job
  Made made_;                    // written before done; read only after it
  std::atomic<int> state_{kQueued};
  std::mutex mutex_;
  std::condition_variable done_;
};

// Queues a job for the workers (it is also runnable by DeferredPixels::take at any time).
void makeAhead(std::shared_ptr<DeferredPixels> job);

}  // namespace engine
