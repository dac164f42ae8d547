#include "text/find_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/mbstring.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qel {

namespace {

using Byte = unsigned char;

// A byte that is no lead byte ends a character wherever it stands, so whether p starts a
// character depends only on the run of lead bytes right before it. RunStart finds the start of
// that run, itself a character start; floor is a known character start at or before p that
// bounds the walk.
size_t RunStart(const Byte* t, size_t p, size_t floor) {
  while (p > floor && IsLeadByte(t[p - 1])) --p;
  return p;
}

// Inside a run of lead bytes every character is double-byte; a lead byte before NUL stands alone.
bool StartsCharacter(const Byte* t, size_t p, size_t runStart) {
  return (p - runStart) % 2 == 0 || t[p] == '\0';
}

constexpr std::array<Byte, 256> kUpper = [] {
  std::array<Byte, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<Byte>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
  return table;
}();

// The text as it is, or as folding gives it, compared with the pattern at p; with folding, p
// must be a character start, from which the characters of the window are known.
struct Exact {
  static bool Equal(const Byte* t, size_t, size_t p, const Byte* pattern, size_t m) {
    return std::memcmp(t + p, pattern, m) == 0;
  }
};

struct Folded {
  static bool Equal(const Byte* t, size_t n, size_t p, const Byte* pattern, size_t m) {
    const Byte* s = t + p;
    for (size_t i = 0; i < m;) {
      if (IsLeadByte(s[i]) && p + i + 1 < n && s[i + 1] != '\0') {
        // A trail byte keeps its value: ヂ (0x83 0x61) never equals ア (0x83 0x41).
        if (s[i] != pattern[i] || (i + 1 < m && s[i + 1] != pattern[i + 1])) return false;
        i += 2;
      } else {
        if (kUpper[s[i]] != pattern[i]) return false;
        ++i;
      }
    }
    return true;
  }
};

// The bytes a hit can start with: the pattern's first byte, and with folding the lower case of
// an upper-case letter too.
struct FirstByte {
  Byte a;
  Byte b;
};

FirstByte FirstByteOf(const std::string& pattern, bool matchCase) {
  const auto first = static_cast<Byte>(pattern[0]);
  const bool letter = !matchCase && first >= 'A' && first <= 'Z';
  return {first, letter ? static_cast<Byte>(first + 0x20) : first};
}

#if defined(__SSE2__)
unsigned Matches(const Byte* s, __m128i a, __m128i b) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b))));
}
#endif

// The first of s[0..len) that is first.a or first.b, or nullptr.
const Byte* ScanForward(const Byte* s, size_t len, FirstByte first) {
  if (first.a == first.b) return static_cast<const Byte*>(std::memchr(s, first.a, len));
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(static_cast<char>(first.a));
  const __m128i b = _mm_set1_epi8(static_cast<char>(first.b));
  for (; i + 64 <= len; i += 64) {
    const unsigned m0 = Matches(s + i, a, b), m1 = Matches(s + i + 16, a, b);
    const unsigned m2 = Matches(s + i + 32, a, b), m3 = Matches(s + i + 48, a, b);
    if ((m0 | m1 | m2 | m3) == 0) continue;
    const unsigned long long mask =
        static_cast<unsigned long long>(m0) | static_cast<unsigned long long>(m1) << 16 |
        static_cast<unsigned long long>(m2) << 32 | static_cast<unsigned long long>(m3) << 48;
    return s + i + __builtin_ctzll(mask);
  }
  for (; i + 16 <= len; i += 16) {
    if (const unsigned mask = Matches(s + i, a, b)) return s + i + __builtin_ctz(mask);
  }
#endif
  for (; i < len; ++i) {
    if (s[i] == first.a || s[i] == first.b) return s + i;
  }
  return nullptr;
}

// The last of s[0..len) that is first.a or first.b, or nullptr.
const Byte* ScanBackward(const Byte* s, size_t len, FirstByte first) {
  if (first.a == first.b) return static_cast<const Byte*>(memrchr(s, first.a, len));
  size_t end = len;
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(static_cast<char>(first.a));
  const __m128i b = _mm_set1_epi8(static_cast<char>(first.b));
  for (; end >= 64; end -= 64) {
    const Byte* block = s + end - 64;
    const unsigned m0 = Matches(block, a, b), m1 = Matches(block + 16, a, b);
    const unsigned m2 = Matches(block + 32, a, b), m3 = Matches(block + 48, a, b);
    if ((m0 | m1 | m2 | m3) == 0) continue;
    const unsigned long long mask =
        static_cast<unsigned long long>(m0) | static_cast<unsigned long long>(m1) << 16 |
        static_cast<unsigned long long>(m2) << 32 | static_cast<unsigned long long>(m3) << 48;
    return block + 63 - __builtin_clzll(mask);
  }
#endif
  while (end > 0) {
    --end;
    if (s[end] == first.a || s[end] == first.b) return s + end;
  }
  return nullptr;
}

template <typename Compare>
int Forward(int start, const std::string& pattern, const std::string& text, bool matchCase) {
  const size_t n = text.size();
  const size_t m = pattern.size();
  if (start < 0 || static_cast<size_t>(start) >= n || m == 0) return -1;
  if (m > n - static_cast<size_t>(start)) return -1;
  const auto* t = reinterpret_cast<const Byte*>(text.data());
  const auto* pat = reinterpret_cast<const Byte*>(pattern.data());
  const FirstByte first = FirstByteOf(pattern, matchCase);
  const size_t last = n - m;  // the last offset where the pattern still fits
  size_t floor = 0;
  size_t pos = static_cast<size_t>(start);
  while (pos <= last) {
    const Byte* found = ScanForward(t + pos, last - pos + 1, first);
    if (found == nullptr) return -1;
    const size_t p = static_cast<size_t>(found - t);
    if (Compare::Equal(t, n, p, pat, m)) {
      if (StartsCharacter(t, p, RunStart(t, p, floor))) return static_cast<int>(p);
      floor = p + 1;  // p is the trail byte of the character at p - 1
    }
    pos = p + 1;
  }
  return -1;
}

template <typename Compare>
int Backward(int start, const std::string& pattern, const std::string& text, bool matchCase) {
  const size_t n = text.size();
  const size_t m = pattern.size();
  if (start < 0 || static_cast<size_t>(start) >= n || m == 0 || m > n) return -1;
  const auto* t = reinterpret_cast<const Byte*>(text.data());
  const auto* pat = reinterpret_cast<const Byte*>(pattern.data());
  const FirstByte first = FirstByteOf(pattern, matchCase);
  size_t end = std::min(static_cast<size_t>(start), n - m) + 1;  // candidates lie below end
  // The lead-byte run of a candidate also holds every lower candidate down to its start, so
  // each run is walked once.
  size_t runStart = n;
  while (end > 0) {
    const Byte* found = ScanBackward(t, end, first);
    if (found == nullptr) return -1;
    const size_t p = static_cast<size_t>(found - t);
    if (Compare::Equal(t, n, p, pat, m)) {
      if (p < runStart) runStart = RunStart(t, p, 0);
      if (StartsCharacter(t, p, runStart)) return static_cast<int>(p);
    }
    end = p;
  }
  return -1;
}

}  // namespace

bool IsCharacterStart(const char* text, size_t p, size_t floor) {
  const auto* t = reinterpret_cast<const Byte*>(text);
  return StartsCharacter(t, p, RunStart(t, p, floor));
}

int FindForward(int start, const std::string& pattern, const std::string& text, bool matchCase) {
  return matchCase ? Forward<Exact>(start, pattern, text, true)
                   : Forward<Folded>(start, pattern, text, false);
}

int FindBackward(int start, const std::string& pattern, const std::string& text, bool matchCase) {
  return matchCase ? Backward<Exact>(start, pattern, text, true)
                   : Backward<Folded>(start, pattern, text, false);
}

}  // namespace qel
