#include "model/notebook_heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = true;
#else
constexpr bool kOwnHeap = false;
#endif

uintptr_t Top() { return reinterpret_cast<uintptr_t>(::sbrk(0)); }

// The pages of a large load come from the region grown at once, and the heap's top stays where
// that growth put it while they are allocated.
TEST(LoadHeapTest, ALargeLoadAllocatesFromOneGrowth) {
  if (kOwnHeap) GTEST_SKIP() << "the sanitizer's allocator has no heap to grow";
  constexpr int64_t kFile = 48 << 20;
  const uintptr_t before = Top();
  LoadHeap heap(kFile);
  ASSERT_TRUE(heap.Grown());
  const uintptr_t grown = Top();
  EXPECT_GE(grown - before, static_cast<uintptr_t>(kFile));
  EXPECT_GE(heap.LargePageBytes(), 0);
  EXPECT_LE(heap.LargePageBytes(), static_cast<int64_t>(grown - before));

  std::vector<std::unique_ptr<std::string>> pages;
  for (int i = 0; i < 20000; ++i) pages.push_back(std::make_unique<std::string>(500, 'x'));
  EXPECT_EQ(Top(), grown);
  const auto at = reinterpret_cast<uintptr_t>(pages.back()->data());
  EXPECT_GT(at, before);
  EXPECT_LT(at, grown);
}

TEST(LoadHeapTest, ASmallFileLeavesTheHeapAlone) {
  const uintptr_t before = Top();
  LoadHeap heap(1 << 20);
  EXPECT_FALSE(heap.Grown());
  EXPECT_EQ(heap.LargePageBytes(), 0);
  EXPECT_EQ(Top(), before);
}

}  // namespace
}  // namespace qel
