#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "model/file_ops.h"

namespace qel {

// Asks the system to start writing a file being written to the disk, a few megabytes at a time,
// so that the disk works on its start while its end is still being written and the fsync finds
// little left to do. The requests are made on a thread of their own: starting writeback takes
// the file system's time, which the writer should not wait for. A hint only: nothing it does
// can fail the write.
class EarlyWriteback {
 public:
  EarlyWriteback(FileOps& ops, int fd);
  // Stops; the requests not yet made are not made.
  ~EarlyWriteback();
  EarlyWriteback(const EarlyWriteback&) = delete;
  EarlyWriteback& operator=(const EarlyWriteback&) = delete;

  /// The first end bytes of the file have been written.
  void Written(int64_t end);

 private:
  void Run(std::stop_token stop);

  FileOps& ops_;
  const int fd_;
  int64_t started_ = 0;  // where the next request starts: only the requesting thread's
  std::mutex mutex_;
  std::condition_variable_any wake_;
  int64_t written_ = 0;  // guarded by mutex_
  std::jthread thread_;
};

}  // namespace qel
