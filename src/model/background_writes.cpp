/*
 * Hands batches from the caller to one writer thread through a single slot, batch_, with pending_
 * telling whether it is taken. Start fills the slot once it is free, Run writes the batch outside
 * the lock and then frees it. An exception from the write is parked in error_ and surfaces in the
 * caller's next Start or Wait.
 */
#include "model/background_writes.h"

#include <system_error>
#include <utility>

namespace qel {

void BackgroundWrites::Start(std::span<iovec> parts) {
  if (!thread_.joinable()) {
    try {
      thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    } catch (const std::system_error&) {
      // No thread to be had: written here, as the caller would have without one.
      write_(parts);
      return;
    }
  }
  {
    std::unique_lock lock(mutex_);
    // Throws before batch_ is set: after a failed batch the new parts are not queued.
    AwaitBatch(lock);
    batch_ = parts;
    pending_ = true;
  }
  work_.notify_one();
}

void BackgroundWrites::Wait() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  AwaitBatch(lock);
}

void BackgroundWrites::AwaitBatch(std::unique_lock<std::mutex>& lock) {
  done_.wait(lock, [this] { return !pending_; });
  // Cleared as it is thrown, so one failure is reported once.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void BackgroundWrites::Run(std::stop_token stop) {
  for (;;) {
    std::span<iovec> batch;
    {
      std::unique_lock lock(mutex_);
      // A stop request still lets a pending batch through, as the wait returns the predicate's
      // value.
      if (!work_.wait(lock, stop, [this] { return pending_; })) return;
      batch = batch_;
    }
    std::exception_ptr error;
    try {
      write_(batch);
    } catch (...) {
      error = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      pending_ = false;
      error_ = error;
    }
    done_.notify_one();
  }
}

}  // namespace qel
