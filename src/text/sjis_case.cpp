#include "text/sjis_case.h"

#include <cstddef>

#include "text/mbstring.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qel {

namespace {

bool IsLower(unsigned char b) { return b >= 'a' && b <= 'z'; }

// Whether the byte at i is a character of its own rather than the trail byte of the character
// before it: the run of lead bytes before it, all double-byte characters, has even length.
bool StandsAlone(const unsigned char* s, std::size_t i) {
  std::size_t runStart = i;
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
  const std::size_t n = source.size();
  dest.resize(n);
  const auto* s = reinterpret_cast<const unsigned char*>(source.data());
  auto* d = reinterpret_cast<unsigned char*>(dest.data());
  std::size_t i = 0;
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
      const std::size_t at = i + __builtin_ctz(doubtful);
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

}  // namespace qel
