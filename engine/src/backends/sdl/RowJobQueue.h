// Jobs that each write a range of a surface's pixel rows, recorded in order and run later across a
// fixed pool of threads by bands of rows. Every thread takes the next band (an atomic counter, so
// that uneven bands balance out) and runs the part of every job inside it, in record order. A job's
// row must depend only on that row's earlier content and the job's own captured data, so the result
// is what running the jobs one after another on one thread gives.
// Work under kInlinePixels, a pool of one thread or a single band runs on the calling thread, with
// no hand-off. Idle workers sleep on a condition variable; run returns once every band is done,
// without waiting for workers that had not woken by then.
// The queue is used from one thread; jobs run on the workers and the caller at once, so a job's
// call must only read what it captured and write its own rows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RowJobQueue {
 public:
  // Rows y0 up to y1 (exclusive) of the job, with a scratch buffer of the running thread, kept
  // between jobs (resize it as needed).
  using Job = std::function<void(int y0, int y1, std::vector<std::uint32_t>& scratch)>;
  // Below this many pixels pending, a run stays on the calling thread.
  static constexpr long kInlinePixels = 64 * 1024;

  explicit RowJobQueue(int threads);  // the caller and threads - 1 workers; at least 1
  ~RowJobQueue();
  RowJobQueue(const RowJobQueue&) = delete;
  RowJobQueue& operator=(const RowJobQueue&) = delete;

  // A job over rows top up to bottom (exclusive), writing about `pixels` pixels.
  void add(int top, int bottom, long pixels, Job job);
  bool empty() const { return jobs_.empty(); }
  // Runs every pending job, then forgets them.
  void run();
  int threads() const { return int(workers_.size()) + 1; }
  // How many runs went to the workers (for tests and benchmarks).
  long threadedRuns() const { return threadedRuns_; }

 private:
  struct Entry {
    int top, bottom;
    Job job;
  };
  void work(std::vector<std::uint32_t>& scratch);  // bands until none are left
  void workerLoop(std::size_t index);

  std::vector<Entry> jobs_;
  int top_ = 0, bottom_ = 0;  // rows the pending jobs span
  long pixels_ = 0;
  long threadedRuns_ = 0;
  // The run in progress: its bands and the next one to take.
  int bandRows_ = 1, bands_ = 0;
  std::atomic<int> nextBand_{0};
  std::vector<std::vector<std::uint32_t>> scratch_;  // per thread, the caller's first
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  unsigned long runNumber_ = 0;  // bumped to start the workers
  bool open_ = false;            // workers may still join the run
  std::atomic<int> busy_{0};     // workers in the run
  bool stopping_ = false;
};

}  // namespace engine
