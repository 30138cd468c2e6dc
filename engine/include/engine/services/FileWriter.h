// Writes whole files on a thread of its own, so whoever asks never waits for the disk. Work comes
// in batches, each file of a batch written in turn by the write function given (atomically, for
// the key-value store). A batch handed while another is being written waits; batches handed
// meanwhile merge into one, so a writer that falls behind writes only the newest state: a file
// asked for again leaves its place for the end of the batch with its newer bytes, so a file that
// ends every batch (the store after its documents) is still written after all the others. Each batch's
// callbacks run on the writer's thread, after its last file, with the paths that failed. Safe from any
// thread; the thread starts at the first batch and the destructor waits for every batch handed.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class FileWriter {
 public:
  struct File {
    std::string path;
    std::string bytes;
  };
  using WriteFunction = std::function<bool(const File& file)>;
  using Done = std::function<void(const std::vector<std::string>& failedPaths)>;

  explicit FileWriter(WriteFunction write);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void write(std::vector<File> files, Done done);
  // Returns once every batch handed before the call has been written (or failed).
  void wait();

 private:
  void run();

  WriteFunction write_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<File> queued_;  // the next batch, merged
  std::vector<Done> queuedDone_;
  unsigned long long handed_ = 0;   // batches handed so far
  unsigned long long written_ = 0;  // of those, the ones finished
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
