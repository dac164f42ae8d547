#pragma once

#include <cstdint>

namespace qel {

// The heap as a notebook of many small pages needs it: each page is two or three allocations of
// their own, and first touching their memory, 4 KiB at a time, costs more than reading the file.

/// Has every thread allocate from the one heap: pages read on a worker thread would otherwise
/// come from an arena of that thread's own, which the C library grows by one system call for
/// every few kilobytes, and they would stay there, apart from the memory the window frees. Call
/// it first thing in main, before any other thread starts.
void UseOneHeapArena();

// For the duration of a load of a file of fileBytes: the heap grown at once by about what the
// load will allocate, and that memory given in large pages where the system has them. Files
// below a few megabytes are left to the heap as it is. The growth keeps the C library from
// adjusting its mmap threshold to the sizes it sees from then on (any setting of its padding
// does that).
class LoadHeap {
 public:
  explicit LoadHeap(int64_t fileBytes);
  ~LoadHeap();
  LoadHeap(const LoadHeap&) = delete;
  LoadHeap& operator=(const LoadHeap&) = delete;

  /// Ends it early: the heap grows as before from here on.
  void Release();

  /// Whether the heap was grown, and how many bytes of it are marked for large pages.
  bool Grown() const { return grown_; }
  int64_t LargePageBytes() const { return largePageBytes_; }

 private:
  bool active_ = false;
  bool grown_ = false;
  int64_t largePageBytes_ = 0;
};

}  // namespace qel
