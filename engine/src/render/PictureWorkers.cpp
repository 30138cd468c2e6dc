/*
 * Lets workers and the engine thread compete for a job through one atomic swap in claim, whose
 * winner alone calls run. makeAhead queues the job, a worker pops it and makes the picture, and
 * take moves the result out. The queue shares ownership, so a dropped job lives until it is popped
 * and skipped.
 */
#include "render/PictureWorkers.h"

#include <deque>
#include <thread>
#include <vector>

namespace engine {

bool DeferredPixels::claim() {
  int queued = kQueued;
  // The strong form never fails spuriously; a false failure would leave take waiting for a run
  // nobody had begun.
  return state_.compare_exchange_strong(queued, kRunning, std::memory_order_acq_rel);
}

void DeferredPixels::run() {
  Made made{make_(), Image::Alpha::Opaque};
  made.alpha = made.image.alpha();
  make_ = nullptr;  // its captures go with the thread that ran it
  {
    // Done is set under the mutex so that it cannot slip between take's check and its sleep, which
    // would lose the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    made_ = std::move(made);
    state_.store(kDone, std::memory_order_release);
  }
  done_.notify_all();
}

void DeferredPixels::runIfQueued() {
  if (claim()) run();
}

void DeferredPixels::drop() {
  int queued = kQueued;
  // Fails harmlessly once the job is running or done.
  state_.compare_exchange_strong(queued, kDropped, std::memory_order_acq_rel);
}

DeferredPixels::Made DeferredPixels::take() {
  if (claim()) {
    run();
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return state_.load(std::memory_order_acquire) == kDone; });
  }
  return std::move(made_);
}

namespace {

// Two threads: enough to keep ahead of a scene build on a phone without crowding the engine's.
class PictureWorkers {
 public:
  static constexpr int kThreads = 2;

  ~PictureWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void add(std::shared_ptr<DeferredPixels> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      queue_.push_back(std::move(job));
      // Checked under the lock, so two first callers cannot both start threads.
      if (threads_.empty())
        for (int i = 0; i < kThreads; ++i) threads_.emplace_back(&PictureWorkers::work, this);
    }
    wake_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      std::shared_ptr<DeferredPixels> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      // Run outside the lock, so that both workers can make pictures at once and add is not held
      // up.
      job->runIfQueued();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<DeferredPixels>> queue_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

PictureWorkers& workers() {
  static PictureWorkers instance;
  return instance;
}

}  // namespace

void makeAhead(std::shared_ptr<DeferredPixels> job) { workers().add(std::move(job)); }

}  // namespace engine
