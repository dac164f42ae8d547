#pragma once

#include <sys/uio.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

namespace qel {

// Writes the batches of a file on a thread of its own while the caller fills the next one, so
// that copying into the system's cache and gathering the bytes go on side by side. One batch is
// written at a time, in the order given.
class BackgroundWrites {
 public:
  // Writes all of a batch; may throw, and what it throws reaches the caller.
  using Write = std::function<void(std::span<iovec>)>;

  explicit BackgroundWrites(Write write) : write_(std::move(write)) {}
  // Waits for the batch being written.
  ~BackgroundWrites() = default;
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;

  /// Waits for the batch before, then has parts written: they and what they point to must stay
  /// as they are until the next Start or Wait returns. Rethrows what writing the batch before
  /// threw.
  void Start(std::span<iovec> parts);
  /// Waits until every batch is written; rethrows what writing one threw.
  void Wait();

 private:
  void Run(std::stop_token stop);
  void AwaitBatch(std::unique_lock<std::mutex>& lock);

  Write write_;
  std::mutex mutex_;
  std::condition_variable_any work_;
  std::condition_variable done_;
  std::span<iovec> batch_;  // this and the rest guarded by mutex_
  bool pending_ = false;
  std::exception_ptr error_;
  std::jthread thread_;
};

}  // namespace qel
