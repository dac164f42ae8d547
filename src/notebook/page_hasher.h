#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "merge/notebook_merge.h"
#include "model/card_list.h"

namespace qel {

// Hashes pages on a thread of its own while the caller reads on: for a notebook of small pages
// the hashes take about as long as the reading. The pages must stay, unchanged, until Finish.
class PageHasher {
 public:
  /// Its hashes follow those given.
  explicit PageHasher(std::vector<PageHash> before = {});
  ~PageHasher();
  PageHasher(const PageHasher&) = delete;
  PageHasher& operator=(const PageHasher&) = delete;

  /// Queues the page, after those added before.
  void Add(const CardData& page);
  /// Waits for the hashes of every page added, in the order added, after those given at the
  /// start. Throws what hashing threw (std::bad_alloc).
  std::vector<PageHash> Finish();

 private:
  void Flush();
  void Run(std::stop_token stop);

  std::vector<const CardData*> batch_;
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::vector<const CardData*>> queue_;
  bool done_ = false;
  std::vector<PageHash> hashes_;  // the thread's until it is joined
  std::exception_ptr failure_;
  std::jthread thread_;  // last: it starts when everything it uses is there
};

}  // namespace qel
