#include "model/early_writeback.h"

#include <system_error>

namespace qel {

namespace {

// Large enough that a request costs little next to the writes it follows, small enough that the
// disk starts early.
constexpr int64_t kStep = 2 << 20;

}  // namespace

EarlyWriteback::EarlyWriteback(FileOps& ops, int fd) : ops_(ops), fd_(fd) {}

EarlyWriteback::~EarlyWriteback() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

void EarlyWriteback::Written(int64_t end) {
  if (!thread_.joinable()) {
    if (end - started_ < kStep) return;
    try {
      thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    } catch (const std::system_error&) {
      // No thread to be had: the writer asks itself.
      ops_.StartWriteback(fd_, started_, end - started_);
      started_ = end;
      return;
    }
  }
  {
    const std::lock_guard lock(mutex_);
    written_ = end;
  }
  wake_.notify_one();
}

void EarlyWriteback::Run(std::stop_token stop) {
  for (;;) {
    int64_t end = 0;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return written_ - started_ >= kStep; })) return;
      end = written_;
    }
    ops_.StartWriteback(fd_, started_, end - started_);
    started_ = end;
  }
}

}  // namespace qel
