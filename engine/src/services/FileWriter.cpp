/*
 * Writes files on one background thread, started by the first write call. Callers add files and an
 * optional call-back to a queue; run takes the whole queue as a batch. handed_ and written_ count
 * write calls, not files, and wait compares them.
 */
#include "engine/services/FileWriter.h"

#include <utility>

namespace engine {

FileWriter::FileWriter(WriteFunction write) : write_(std::move(write)) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Joining lets run finish what is queued, as it returns only once written_ equals handed_.
  if (thread_.joinable()) thread_.join();
}

void FileWriter::write(std::vector<File> files, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (File& file : files) {
      // A newer version of a still queued path replaces the older one and moves to the end.
      for (auto it = queued_.begin(); it != queued_.end(); ++it) {
        if (it->path != file.path) continue;
        queued_.erase(it);
        break;
      }
      queued_.push_back(std::move(file));
    }
    if (done) queuedDone_.push_back(std::move(done));
    ++handed_;
    if (!thread_.joinable()) thread_ = std::thread(&FileWriter::run, this);
  }
  changed_.notify_all();
}

void FileWriter::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  const unsigned long long target = handed_;
  changed_.wait(lock, [&] { return written_ >= target; });
}

void FileWriter::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || written_ < handed_; });
    if (written_ == handed_) return;  // stopping, with nothing left
    const unsigned long long upTo = handed_;
    std::vector<File> files = std::move(queued_);
    std::vector<Done> done = std::move(queuedDone_);
    queued_.clear();
    queuedDone_.clear();
    lock.unlock();
    std::vector<std::string> failed;
    for (const File& file : files)
      if (!write_(file)) failed.push_back(file.path);
    // Runs before written_ rises, so a call-back that calls wait() would block forever.
    for (const Done& d : done) d(failed);
    lock.lock();
    written_ = upTo;
    // Woken waiters must not find the lock still held.
    lock.unlock();
    changed_.notify_all();
    lock.lock();
  }
}

}  // namespace engine
