#include "search/find_text.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qel {

namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A byte that is no lead byte ends a character wherever it stands, so whether p starts a
// character depends only on the run of lead bytes right before it. RunStart finds the start of
// that run, itself a character start; floor is a known character start at or before p that
// bounds the walk.
size_t RunStart(const char* t, size_t p, size_t floor) {
  while (p > floor && IsLeadByte(static_cast<unsigned char>(t[p - 1]))) --p;
  return p;
}

// Inside a run of lead bytes every character is double-byte; a lead byte before NUL stands alone.
bool StartsCharacter(const char* t, size_t p, size_t runStart) {
  return (p - runStart) % 2 == 0 || t[p] == '\0';
}

bool IsLower(unsigned char b) { return b >= 'a' && b <= 'z'; }

// Whether the byte at i is a character of its own rather than the trail byte of the character
// before it: the run of lead bytes before it, all double-byte characters, has even length.
bool StandsAlone(const unsigned char* s, size_t i) {
  size_t runStart = i;
  while (runStart > 0 && IsLeadByte(s[runStart - 1])) --runStart;
  return (i - runStart) % 2 == 0;
}

#if defined(__SSE2__)
// 0xFF in the bytes that lie in lo..hi, unsigned.
__m128i InRange(__m128i bytes, unsigned char lo, unsigned char hi) {
  const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(lo)));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(hi - lo));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, limit), offset);
}
#endif

}  // namespace

void UpperCaseSingleByte(const std::string& source, std::string& dest) {
  const size_t n = source.size();
  dest.resize(n);
  const auto* s = reinterpret_cast<const unsigned char*>(source.data());
  auto* d = reinterpret_cast<unsigned char*>(dest.data());
  size_t i = 0;
#if defined(__SSE2__)
  // An a-z byte after a byte that is no lead byte is a character of its own, 16 at a time; one
  // after a lead byte needs the length of the lead run before it, which is rare enough to be
  // looked at alone. This runs over every page of a search.
  if (n > 0) {
    d[0] = static_cast<unsigned char>(s[0] - (IsLower(s[0]) ? 0x20 : 0));
    i = 1;
  }
  const __m128i caseBit = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 1));
    const __m128i lower = InRange(bytes, 'a', 'z');
    const __m128i afterLead =
        _mm_or_si128(InRange(before, 0x81, 0x9F), InRange(before, 0xE0, 0xFC));
    const __m128i fold = _mm_andnot_si128(afterLead, lower);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_sub_epi8(bytes, _mm_and_si128(fold, caseBit)));
    for (unsigned doubtful = _mm_movemask_epi8(_mm_and_si128(lower, afterLead)); doubtful != 0;
         doubtful &= doubtful - 1) {
      const size_t at = i + __builtin_ctz(doubtful);
      if (StandsAlone(s, at)) d[at] = static_cast<unsigned char>(s[at] - 0x20);
    }
  }
#endif
  for (; i < n; ++i) {
    d[i] = static_cast<unsigned char>(s[i] - (IsLower(s[i]) && StandsAlone(s, i) ? 0x20 : 0));
  }
}

std::string UpperCaseSingleByte(const std::string& source) {
  std::string dest;
  UpperCaseSingleByte(source, dest);
  return dest;
}

int FindForward(int start, const std::string& pattern, const std::string& text) {
  const size_t n = text.size();
  const size_t m = pattern.size();
  if (start < 0 || static_cast<size_t>(start) >= n || m == 0) return -1;
  if (m > n - static_cast<size_t>(start)) return -1;
  const char* t = text.data();
  const char first = pattern[0];
  const size_t last = n - m;  // the last offset where the pattern still fits
  size_t floor = 0;
  size_t pos = static_cast<size_t>(start);
  while (pos <= last) {
    const void* found = std::memchr(t + pos, first, last - pos + 1);
    if (found == nullptr) return -1;
    const size_t p = static_cast<const char*>(found) - t;
    if (std::memcmp(t + p + 1, pattern.data() + 1, m - 1) == 0) {
      if (StartsCharacter(t, p, RunStart(t, p, floor))) return static_cast<int>(p);
      floor = p + 1;  // p is the trail byte of the character at p - 1
    }
    pos = p + 1;
  }
  return -1;
}

int FindBackward(int start, const std::string& pattern, const std::string& text) {
  const size_t n = text.size();
  const size_t m = pattern.size();
  if (start < 0 || static_cast<size_t>(start) >= n || m == 0 || m > n) return -1;
  const char* t = text.data();
  const char first = pattern[0];
  size_t end = std::min(static_cast<size_t>(start), n - m) + 1;  // candidates lie below end
  // The lead-byte run of a candidate also holds every lower candidate down to its start, so
  // each run is walked once.
  size_t runStart = n;
  while (end > 0) {
    const void* found = memrchr(t, first, end);
    if (found == nullptr) return -1;
    const size_t p = static_cast<const char*>(found) - t;
    if (std::memcmp(t + p + 1, pattern.data() + 1, m - 1) == 0) {
      if (p < runStart) runStart = RunStart(t, p, 0);
      if (StartsCharacter(t, p, runStart)) return static_cast<int>(p);
    }
    end = p;
  }
  return -1;
}

}  // namespace qel
