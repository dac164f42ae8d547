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

// How often a byte turns up in a notebook, roughly: the lead bytes of kana and punctuation,
// spaces and line ends most, then kanji lead bytes, kana trail bytes, half-width kana, the common
// lower-case letters and digits, then the rest of ASCII and the rarer lead bytes, then control
// characters.
constexpr std::array<Byte, 256> kFrequency = [] {
  std::array<Byte, 256> table{};
  for (int b = 0; b < 256; ++b) {
    Byte tier = 1;
    if (b >= 0x20 && b < 0x7F) tier = 2;
    if (b >= 0xE0 && b <= 0xFC) tier = 2;
    if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || (b >= 0x88 && b <= 0xF1)) tier = 3;
    table[static_cast<std::size_t>(b)] = tier;
  }
  for (const int b : {0x81, 0x82, 0x83, int{' '}, int{'\r'}, int{'\n'}, int{'e'}, int{'t'},
                      int{'a'}, int{'o'}, int{'i'}, int{'n'}, int{'s'}, int{'r'}, int{'h'}}) {
    table[static_cast<std::size_t>(b)] = 4;
  }
  return table;
}();

// The bytes a hit can have at one offset of the pattern: the pattern's byte, and with folding
// the lower case of an upper-case letter too (a lower-case letter of a folded pattern is a trail
// byte, which keeps its value).
struct PatternByte {
  Byte a;
  Byte b;
  bool Holds(Byte byte) const { return byte == a || byte == b; }
  int Frequency() const { return kFrequency[a] + (a != b ? kFrequency[b] : 0); }
};

PatternByte ByteAt(const std::string& pattern, size_t offset, bool matchCase) {
  const auto byte = static_cast<Byte>(pattern[offset]);
  const bool letter = !matchCase && byte >= 'A' && byte <= 'Z';
  return {byte, letter ? static_cast<Byte>(byte + 0x20) : byte};
}

// The two rarest bytes of the pattern, which the scan looks for at once, sixteen offsets at a
// time: a common first byte would stop it at every other character. Only where both are found
// does the whole pattern get compared.
struct Probe {
  size_t first;
  size_t second;
  PatternByte firstByte;
  PatternByte secondByte;

  bool At(const Byte* t, size_t p) const {
    return firstByte.Holds(t[p + first]) && secondByte.Holds(t[p + second]);
  }
};

Probe ProbeOf(const std::string& pattern, bool matchCase) {
  size_t rarest = 0;
  for (size_t i = 1; i < pattern.size(); ++i) {
    if (ByteAt(pattern, i, matchCase).Frequency() < ByteAt(pattern, rarest, matchCase).Frequency())
      rarest = i;
  }
  size_t next = rarest;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (i != rarest && (next == rarest || ByteAt(pattern, i, matchCase).Frequency() <
                                              ByteAt(pattern, next, matchCase).Frequency()))
      next = i;
  }
  return {rarest, next, ByteAt(pattern, rarest, matchCase), ByteAt(pattern, next, matchCase)};
}

#if defined(__SSE2__)
struct WideProbe {
  explicit WideProbe(const Probe& probe)
      : probe(probe),
        a1(_mm_set1_epi8(static_cast<char>(probe.firstByte.a))),
        b1(_mm_set1_epi8(static_cast<char>(probe.firstByte.b))),
        a2(_mm_set1_epi8(static_cast<char>(probe.secondByte.a))),
        b2(_mm_set1_epi8(static_cast<char>(probe.secondByte.b))) {}

  // Bit i: the probe holds at offset p + i.
  unsigned Mask16(const Byte* t, size_t p) const {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + probe.first));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + probe.second));
    const __m128i hits = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a1), _mm_cmpeq_epi8(x, b1)),
                                       _mm_or_si128(_mm_cmpeq_epi8(y, a2), _mm_cmpeq_epi8(y, b2)));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  }

  unsigned long long Mask64(const Byte* t, size_t p) const {
    return static_cast<unsigned long long>(Mask16(t, p)) |
           static_cast<unsigned long long>(Mask16(t, p + 16)) << 16 |
           static_cast<unsigned long long>(Mask16(t, p + 32)) << 32 |
           static_cast<unsigned long long>(Mask16(t, p + 48)) << 48;
  }

  const Probe& probe;
  __m128i a1, b1, a2, b2;
};
#endif

constexpr size_t kNone = static_cast<size_t>(-1);

// The first offset p in from..last where the probe holds, or kNone; the pattern fits at last.
size_t ProbeForward(const Byte* t, size_t from, size_t last, const Probe& probe) {
  size_t p = from;
#if defined(__SSE2__)
  const WideProbe wide(probe);
  for (; p + 64 <= last + 1; p += 64) {
    if (const unsigned long long mask = wide.Mask64(t, p)) return p + __builtin_ctzll(mask);
  }
  for (; p + 16 <= last + 1; p += 16) {
    if (const unsigned mask = wide.Mask16(t, p)) return p + __builtin_ctz(mask);
  }
#endif
  for (; p <= last; ++p) {
    if (probe.At(t, p)) return p;
  }
  return kNone;
}

// The last offset p below end where the probe holds, or kNone; the pattern fits below end.
size_t ProbeBackward(const Byte* t, size_t end, const Probe& probe) {
#if defined(__SSE2__)
  const WideProbe wide(probe);
  for (; end >= 64; end -= 64) {
    if (const unsigned long long mask = wide.Mask64(t, end - 64))
      return end - 1 - static_cast<size_t>(__builtin_clzll(mask));
  }
#endif
  while (end > 0) {
    --end;
    if (probe.At(t, end)) return end;
  }
  return kNone;
}

template <typename Compare>
int Forward(int start, const std::string& pattern, const std::string& text, bool matchCase) {
  const size_t n = text.size();
  const size_t m = pattern.size();
  if (start < 0 || static_cast<size_t>(start) >= n || m == 0) return -1;
  if (m > n - static_cast<size_t>(start)) return -1;
  const auto* t = reinterpret_cast<const Byte*>(text.data());
  const auto* pat = reinterpret_cast<const Byte*>(pattern.data());
  const Probe probe = ProbeOf(pattern, matchCase);
  const size_t last = n - m;  // the last offset where the pattern still fits
  size_t floor = 0;
  size_t pos = static_cast<size_t>(start);
  while (pos <= last) {
    const size_t p = ProbeForward(t, pos, last, probe);
    if (p == kNone) return -1;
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
  const Probe probe = ProbeOf(pattern, matchCase);
  size_t end = std::min(static_cast<size_t>(start), n - m) + 1;  // candidates lie below end
  // The lead-byte run of a candidate also holds every lower candidate down to its start, so
  // each run is walked once.
  size_t runStart = n;
  while (end > 0) {
    const size_t p = ProbeBackward(t, end, probe);
    if (p == kNone) return -1;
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
