#include "notebook/page_hasher.h"

#include <utility>

namespace qel {

namespace {

// Pages handed over at a time: a lock and a wake-up for each few hundred kilobytes of text.
constexpr std::size_t kBatch = 1024;

}  // namespace

PageHasher::PageHasher(std::vector<PageHash> before)
    : hashes_(std::move(before)), thread_([this](std::stop_token stop) { Run(stop); }) {
  batch_.reserve(kBatch);
}

// Without Finish (the caller stopped or failed), the thread is stopped and joined before the
// pages can go.
PageHasher::~PageHasher() = default;

void PageHasher::Add(const CardData& page) {
  batch_.push_back(&page);
  if (batch_.size() == kBatch) Flush();
}

void PageHasher::Flush() {
  if (batch_.empty()) return;
  std::vector<const CardData*> next;
  next.reserve(kBatch);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::exchange(batch_, std::move(next)));
  }
  ready_.notify_one();
}

std::vector<PageHash> PageHasher::Finish() {
  Flush();
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  ready_.notify_one();
  thread_.join();
  if (failure_) std::rethrow_exception(failure_);
  return std::move(hashes_);
}

void PageHasher::Run(std::stop_token stop) {
  try {
    for (;;) {
      std::vector<const CardData*> pages;
      {
        std::unique_lock lock(mutex_);
        if (!ready_.wait(lock, stop, [this] { return !queue_.empty() || done_; })) return;
        if (queue_.empty()) return;
        pages = std::move(queue_.front());
        queue_.pop_front();
      }
      for (const CardData* page : pages) {
        hashes_.push_back({page->ID, HashBytes(page->Title), HashBytes(page->Text)});
      }
    }
  } catch (...) {
    failure_ = std::current_exception();
  }
}

}  // namespace qel
