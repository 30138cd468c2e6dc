#include "backends/sdl/RowJobQueue.h"

#include <algorithm>
#include <chrono>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

RowJobQueue::RowJobQueue(int threads) : scratch_(std::size_t(std::max(1, threads))) {
  for (std::size_t i = 1; i < scratch_.size(); ++i) workers_.emplace_back([this, i]() { workerLoop(i); });
}

RowJobQueue::~RowJobQueue() {
  run();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void RowJobQueue::add(int top, int bottom, long pixels, Job job) {
  if (bottom <= top) return;
  if (jobs_.empty()) top_ = top, bottom_ = bottom;
  top_ = std::min(top_, top), bottom_ = std::max(bottom_, bottom);
  pixels_ += pixels;
  jobs_.push_back(Entry{top, bottom, std::move(job)});
}

void RowJobQueue::run() {
  if (jobs_.empty()) return;
  const int span = bottom_ - top_;
  // Several bands a thread, so that a thread done early takes another; not so thin that each band
  // pays every job's set-up for a few rows.
  bandRows_ = std::min(64, std::max(4, span / (threads() * 8)));
  bands_ = (span + bandRows_ - 1) / bandRows_;
  if (workers_.empty() || pixels_ < kInlinePixels || bands_ < 2) {
    for (const Entry& e : jobs_) e.job(e.top, e.bottom, scratch_[0]);
  } else {
    ++threadedRuns_;
    nextBand_.store(0, std::memory_order_relaxed);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
      ++runNumber_;
    }
    wake_.notify_all();
    work(scratch_[0]);
    // Every band is taken: close the run to workers not yet awake, wait for those in it. Their
    // last bands are a few microseconds of work, so a short spin first: asleep, this thread would
    // wait for the scheduler to give it a core back, which on a busy machine takes milliseconds.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    for (int spins = 0; busy_.load(std::memory_order_acquire) != 0; ++spins) {
#if defined(__SSE2__)
      _mm_pause();
#endif
      if (spins % 64 == 63 && std::chrono::steady_clock::now() > until) break;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this]() { return busy_.load(std::memory_order_acquire) == 0; });
  }
  jobs_.clear();
  pixels_ = 0;
}

void RowJobQueue::work(std::vector<std::uint32_t>& scratch) {
  for (;;) {
    const int band = nextBand_.fetch_add(1, std::memory_order_relaxed);
    if (band >= bands_) return;
    const int y0 = top_ + band * bandRows_, y1 = std::min(bottom_, y0 + bandRows_);
    for (const Entry& e : jobs_) {
      const int a = std::max(y0, e.top), b = std::min(y1, e.bottom);
      if (a < b) e.job(a, b, scratch);
    }
  }
}

void RowJobQueue::workerLoop(std::size_t index) {
  unsigned long seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&]() { return stopping_ || (open_ && runNumber_ != seen); });
      if (stopping_) return;
      seen = runNumber_;
      busy_.fetch_add(1, std::memory_order_relaxed);
    }
    work(scratch_[index]);
    if (busy_.fetch_sub(1, std::memory_order_acq_rel) != 1) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    done_.notify_one();
  }
}

}  // namespace engine
