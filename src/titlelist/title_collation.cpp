#include "titlelist/title_collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "text/codec.h"

namespace qel {
namespace {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

// Set up as Qt sets up a case-insensitive collator, so that the keys are the ones it makes.
Collator OpenCollator(std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  Collator collator(ucol_open(std::string(locale).c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  const std::pair<UColAttribute, UColAttributeValue> settings[] = {
      {UCOL_NORMALIZATION_MODE, UCOL_ON},
      {UCOL_STRENGTH, UCOL_SECONDARY},
      {UCOL_NUMERIC_COLLATION, UCOL_OFF},
      {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE}};
  for (const auto& [attribute, value] : settings) {
    status = U_ZERO_ERROR;
    ucol_setAttribute(collator.get(), attribute, value, &status);
  }
  return collator;
}

struct Key {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

enum class KeyKind { kCodePoints, kCollator, kNone };

// The keys of titles first .. last - 1, in one buffer that stays alive with them.
void BuildKeys(const TextList& titles, std::size_t first, std::size_t last, KeyKind kind,
               const UCollator* prototype, std::vector<std::uint8_t>& buffer, Key* keys) {
  Collator collator;
  if (kind == KeyKind::kCollator) {
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(ucol_clone(prototype, &status));
    if (U_FAILURE(status)) throw std::bad_alloc();
  }
  std::vector<std::size_t> starts;
  starts.reserve(last - first);
  std::u16string text;
  std::u16string folded;
  for (std::size_t i = first; i < last; ++i) {
    starts.push_back(buffer.size());
    if (kind == KeyKind::kNone) continue;
    const std::string_view title = titles[i];
    text.resize(title.size() + kUtf16DecodeSlack);
    const auto length = static_cast<int32_t>(DecodeCp932(title, text.data()));
    // Full case folding makes at most three units of one.
    folded.resize(static_cast<std::size_t>(length) * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t foldedLength = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                               text.data(), length, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) throw std::bad_alloc();
    const std::size_t start = buffer.size();
    if (kind == KeyKind::kCodePoints) {
      buffer.resize(start + static_cast<std::size_t>(foldedLength) * 3);
      int32_t written = 0;
      u_strToUTF8(reinterpret_cast<char*>(buffer.data() + start),
                  static_cast<int32_t>(buffer.size() - start), &written, folded.data(),
                  foldedLength, &status);
      // Qt compares its keys as C strings: a title with a NUL sorts as the part before it.
      // An empty title leaves the buffer without storage: no byte to look at.
      const std::size_t keyLength =
          written > 0 ? strnlen(reinterpret_cast<const char*>(buffer.data() + start),
                                static_cast<std::size_t>(written))
                      : 0;
      buffer.resize(start + keyLength);
      continue;
    }
    std::size_t room = static_cast<std::size_t>(foldedLength) * 4 + 32;
    buffer.resize(start + room);
    auto size = static_cast<std::size_t>(ucol_getSortKey(collator.get(), folded.data(),
                                                         foldedLength, buffer.data() + start,
                                                         static_cast<int32_t>(room)));
    if (size > room) {
      room = size;
      buffer.resize(start + room);
      size = static_cast<std::size_t>(ucol_getSortKey(collator.get(), folded.data(), foldedLength,
                                                      buffer.data() + start,
                                                      static_cast<int32_t>(room)));
    }
    buffer.resize(start + size);
  }
  starts.push_back(buffer.size());
  for (std::size_t i = first; i < last; ++i) {
    keys[i] = {buffer.data() + starts[i - first], starts[i - first + 1] - starts[i - first]};
  }
}

// Runs work(0) .. work(count - 1) at once, one on this thread; the first failure is passed on.
template <typename Work>
void OnThreads(unsigned count, const Work& work) {
  std::vector<std::exception_ptr> failures(count);
  auto guarded = [&](unsigned t) {
    try {
      work(t);
    } catch (...) {
      failures[t] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(guarded, t);
  guarded(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// A title's position with eight bytes of its key, read big-endian from the depth that the sort
// has reached, so that most comparisons look at no key at all.
struct Item {
  std::uint64_t word;
  std::uint32_t index;
};

class KeySorter {
 public:
  explicit KeySorter(const std::vector<Key>& keys) : keys_(keys) {}

  // Bytes from depth on decide; equal keys go by position.
  bool Less(std::uint32_t a, std::uint32_t b, std::size_t depth = 0) const {
    const Key& x = keys_[a];
    const Key& y = keys_[b];
    const std::size_t common = std::min(x.size, y.size);
    if (common > depth) {
      const int c = std::memcmp(x.data + depth, y.data + depth, common - depth);
      if (c != 0) return c < 0;
    }
    if (x.size != y.size) return x.size < y.size;
    return a < b;
  }

  // Sorts items whose keys all share their first depth bytes and are longer than depth: by the
  // next eight bytes, then each run of equal bytes by the bytes after them.
  void Sort(Item* begin, Item* end, std::size_t depth) const {
    const auto count = end - begin;
    if (count < 2) return;
    if (count <= 16) {
      for (Item* i = begin + 1; i < end; ++i) {
        const Item item = *i;
        Item* j = i;
        for (; j > begin && Less(item.index, (j - 1)->index, depth); --j) *j = *(j - 1);
        *j = item;
      }
      return;
    }
    for (Item* i = begin; i < end; ++i) i->word = Word(keys_[i->index], depth);
    std::sort(begin, end, ByWord);
    for (Item* run = begin; run < end;) {
      Item* runEnd = run + 1;
      while (runEnd < end && runEnd->word == run->word) ++runEnd;
      if (runEnd - run > 1) {
        // A key that ends within these bytes is a prefix of the longer ones of the run.
        Item* longer = std::partition(
            run, runEnd, [&](const Item& item) { return keys_[item.index].size <= depth + 8; });
        for (Item* i = run; i < longer; ++i) i->word = keys_[i->index].size;
        std::sort(run, longer, ByWord);
        Sort(longer, runEnd, depth + 8);
      }
      run = runEnd;
    }
  }

 private:
  static bool ByWord(const Item& a, const Item& b) {
    return a.word != b.word ? a.word < b.word : a.index < b.index;
  }

  static std::uint64_t Word(const Key& key, std::size_t depth) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      word <<= 8;
      if (depth + i < key.size) word |= key.data[depth + i];
    }
    return word;
  }

  const std::vector<Key>& keys_;
};

unsigned ThreadCount(std::size_t titles) {
  const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  return static_cast<unsigned>(std::min<std::size_t>(cores, titles / 20000 + 1));
}

}  // namespace

std::vector<int> CollatedTitleOrder(const TextList& titles, std::string_view locale) {
  const std::size_t count = titles.size();
  Collator prototype;
  KeyKind kind = KeyKind::kCodePoints;
  if (!locale.empty()) {
    prototype = OpenCollator(locale);
    kind = prototype ? KeyKind::kCollator : KeyKind::kNone;
  }
  const unsigned threads = ThreadCount(count);
  std::vector<Key> keys(count);
  std::vector<std::vector<std::uint8_t>> buffers(threads);
  OnThreads(threads, [&](unsigned t) {
    BuildKeys(titles, count * t / threads, count * (t + 1) / threads, kind, prototype.get(),
              buffers[t], keys.data());
  });
  const KeySorter sorter(keys);
  std::vector<Item> items(count);
  if (threads == 1) {
    for (std::size_t i = 0; i < count; ++i) items[i].index = static_cast<std::uint32_t>(i);
    sorter.Sort(items.data(), items.data() + count, 0);
  } else {
    // A sample sort: splitters from a sorted sample cut the titles into one range per thread,
    // each sorted on its own.
    std::vector<std::uint32_t> sample;
    const std::size_t sampleSize = std::size_t{threads} * 64;
    for (std::size_t k = 0; k < sampleSize; ++k) {
      sample.push_back(static_cast<std::uint32_t>(k * count / sampleSize));
    }
    std::sort(sample.begin(), sample.end(),
              [&](std::uint32_t a, std::uint32_t b) { return sorter.Less(a, b); });
    std::vector<std::uint32_t> splitters;
    for (unsigned b = 1; b < threads; ++b) splitters.push_back(sample[b * sampleSize / threads]);
    std::vector<std::uint8_t> bucketOf(count);
    std::vector<std::vector<std::size_t>> counts(threads, std::vector<std::size_t>(threads));
    OnThreads(threads, [&](unsigned t) {
      for (std::size_t i = count * t / threads; i < count * (t + 1) / threads; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        const auto bucket =
            std::upper_bound(splitters.begin(), splitters.end(), index,
                             [&](std::uint32_t a, std::uint32_t b) { return sorter.Less(a, b); }) -
            splitters.begin();
        bucketOf[i] = static_cast<std::uint8_t>(bucket);
        ++counts[t][static_cast<std::size_t>(bucket)];
      }
    });
    std::vector<std::size_t> bucketStart(threads + 1);
    std::vector<std::vector<std::size_t>> next(threads, std::vector<std::size_t>(threads));
    std::size_t position = 0;
    for (unsigned b = 0; b < threads; ++b) {
      bucketStart[b] = position;
      for (unsigned t = 0; t < threads; ++t) {
        next[t][b] = position;
        position += counts[t][b];
      }
    }
    bucketStart[threads] = count;
    OnThreads(threads, [&](unsigned t) {
      for (std::size_t i = count * t / threads; i < count * (t + 1) / threads; ++i) {
        items[next[t][bucketOf[i]]++].index = static_cast<std::uint32_t>(i);
      }
    });
    OnThreads(threads, [&](unsigned b) {
      sorter.Sort(items.data() + bucketStart[b], items.data() + bucketStart[b + 1], 0);
    });
  }
  std::vector<int> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<int>(items[i].index);
  return order;
}

}  // namespace qel
