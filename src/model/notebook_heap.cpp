#include "model/notebook_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace qel {

namespace {

constexpr int64_t kGrownFrom = 4 << 20;
// The C library's own padding, put back after a load.
constexpr int kDefaultTopPad = 128 << 10;
constexpr uintptr_t kLargePage = 2 << 20;
// Below the mmap threshold, so that they come from the heap; enough of them to reach its top
// through a few megabytes of free chunks, and no more: a heap with that much free has room.
constexpr size_t kProbeSize = 64 << 10;
constexpr int kMaxProbes = 64;

}  // namespace

void UseOneHeapArena() { ::mallopt(M_ARENA_MAX, 1); }

LoadHeap::LoadHeap(int64_t fileBytes) {
  if (fileBytes < kGrownFrom) return;
  // Small pages take about a sixth more than their bytes in the file: headers and page objects.
  const int64_t pad = std::min<int64_t>(fileBytes + fileBytes / 4, INT_MAX);
  if (::mallopt(M_TOP_PAD, static_cast<int>(pad)) != 1) return;
  active_ = true;
  // The heap grows by the padding the next time an allocation reaches its top.
  const auto top = [] { return reinterpret_cast<uintptr_t>(::sbrk(0)); };
  const uintptr_t before = top();
  std::array<void*, kMaxProbes> probes{};
  int count = 0;
  while (count < kMaxProbes && top() == before) {
    void* probe = std::malloc(kProbeSize);
    if (probe == nullptr) break;
    probes[count++] = probe;
  }
  // Back into the top, which the padding keeps from being trimmed beyond the probes' share.
  while (count > 0) std::free(probes[--count]);
  const uintptr_t after = top();
  grown_ = after > before;
  const uintptr_t begin = (before + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = after & ~(kLargePage - 1);
  // A system without large pages refuses; the load is then only spared the heap's small steps.
  if (grown_ && end > begin &&
      ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0) {
    largePageBytes_ = static_cast<int64_t>(end - begin);
  }
}

LoadHeap::~LoadHeap() { Release(); }

void LoadHeap::Release() {
  if (!active_) return;
  active_ = false;
  ::mallopt(M_TOP_PAD, kDefaultTopPad);
}

}  // namespace qel
