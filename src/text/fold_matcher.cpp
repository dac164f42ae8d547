#include "text/fold_matcher.h"

#include <algorithm>
#include <cstring>

#include "text/find_text.h"
#include "text/mbstring.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qel {

namespace {

bool IsVoicedMark(unsigned char b) { return b == 0xDE || b == 0xDF; }

}  // namespace

FoldMatcher::FoldMatcher(std::string_view pattern, FoldOptions options)
    : fold_(options), pattern_(pattern) {
  std::vector<CharCode> codes;
  for (std::size_t p = 0; p < pattern.size();) {
    const CharFold::Char c = fold_.Read(pattern.data(), pattern.size(), p);
    codes.push_back(c.code);
    units_.push_back(fold_(c.code));
    p += c.width;
  }
  if (units_.empty()) return;

  // Codes that something else folds to: a pattern without any of them, and whose own codes fold
  // to nothing else, is found byte for byte.
  std::vector<CharCode> reached;
  for (const CharCode code : fold_.Changed()) reached.push_back(fold_(code));
  std::sort(reached.begin(), reached.end());
  // A lead byte that ends the pattern is a character of its own there, but not in a text where a
  // trail byte follows it.
  exact_ = std::all_of(codes.begin(), codes.end(),
                       [&](CharCode code) {
                         return fold_(code) == code &&
                                !std::binary_search(reached.begin(), reached.end(), code);
                       }) &&
           !(codes.back() < 256 && IsLeadByte(static_cast<unsigned char>(codes.back())));

  // What a hit can begin with: the folded first character itself, which folds to itself, and
  // whatever folds to it.
  const CharCode first = units_[0];
  auto addFirst = [this](CharCode code) {
    Alternative a{};
    a.wide = code >= 256;
    a.first = static_cast<unsigned char>(a.wide ? code >> 8 : code);
    a.second = static_cast<unsigned char>(a.wide ? code & 0xFF : 0);
    std::memset(a.firsts, a.first, sizeof a.firsts);
    std::memset(a.seconds, a.second, sizeof a.seconds);
    firsts_.push_back(a);
  };
  addFirst(first);
  for (const CharCode code : fold_.Changed()) {
    if (fold_(code) == first) addFirst(code);
  }
}

std::size_t FoldMatcher::MatchAt(std::string_view text, std::size_t p) const {
  const std::size_t start = p;
  for (const CharCode unit : units_) {
    if (p >= text.size()) return 0;
    const CharFold::Char c = fold_.Read(text.data(), text.size(), p);
    if (fold_(c.code) != unit) return 0;
    p += c.width;
  }
  return p - start;
}

// charStart is a character start at or before p; it moves up to the last one found.
bool FoldMatcher::IsHitStart(const char* t, std::size_t p, std::size_t& charStart) const {
  if (!IsCharacterStart(t, p, charStart)) {
    charStart = p + 1;  // p is the trail byte of the character at p - 1
    return false;
  }
  charStart = p;
  // A voiced mark that the kana before it takes as its own is no character of its own here.
  if (fold_.JoinsVoicedMarks() && p > 0 && IsVoicedMark(static_cast<unsigned char>(t[p]))) {
    const auto pair = static_cast<CharCode>(static_cast<unsigned char>(t[p - 1]) << 8 |
                                            static_cast<unsigned char>(t[p]));
    if (fold_(pair) != pair && IsCharacterStart(t, p - 1, 0)) return false;
  }
  return true;
}

bool FoldMatcher::IsCandidate(const unsigned char* t, std::size_t n, std::size_t p) const {
  for (const Alternative& a : firsts_) {
    if (t[p] == a.first && (!a.wide || (p + 1 < n && t[p + 1] == a.second))) return true;
  }
  return false;
}

#if defined(__SSE2__)
// One bit for each of the sixteen positions from p where one of firsts_ stands; the bytes after
// each position are loaded one further on, so p + 17 must not pass the end.
unsigned FoldMatcher::CandidateMask(const unsigned char* t, std::size_t p) const {
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + 1));
  __m128i any = _mm_setzero_si128();
  for (const Alternative& a : firsts_) {
    __m128i hit = _mm_cmpeq_epi8(b0, _mm_load_si128(reinterpret_cast<const __m128i*>(a.firsts)));
    if (a.wide) {
      hit = _mm_and_si128(
          hit, _mm_cmpeq_epi8(b1, _mm_load_si128(reinterpret_cast<const __m128i*>(a.seconds))));
    }
    any = _mm_or_si128(any, hit);
  }
  return static_cast<unsigned>(_mm_movemask_epi8(any));
}
#endif

bool FoldMatcher::Accept(const char* t, std::size_t p, std::size_t length, ScanCursor& cursor,
                         TextHit& hit) const {
  if (length == 0 || !IsHitStart(t, p, cursor.charStart)) return false;
  cursor.pos = cursor.charStart = p + length;
  hit = {p, length};
  return true;
}

bool FoldMatcher::NextHit(std::string_view text, ScanCursor& cursor, std::size_t stop,
                          TextHit& hit) const {
  const std::size_t n = text.size();
  const std::size_t end = std::min(stop, n);
  const char* t = text.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(t);
  const std::size_t m = pattern_.size();
  while (!units_.empty() && cursor.pos < end) {
    if (exact_) {
      const std::size_t window = std::min(n, end + m - 1);
      if (window < cursor.pos + m) break;
      const void* found = memmem(t + cursor.pos, window - cursor.pos, pattern_.data(), m);
      if (found == nullptr) break;
      const auto p = static_cast<std::size_t>(static_cast<const char*>(found) - t);
      cursor.pos = p + 1;
      if (Accept(t, p, m, cursor, hit)) return true;
      continue;
    }
    // The candidates of the sixteen positions from cursor.pos, or of that one position near the
    // end of the text.
    const std::size_t from = cursor.pos;
    std::size_t next;
    unsigned mask;
#if defined(__SSE2__)
    if (from + 17 <= n) {
      next = std::min(end, from + 16);
      mask = CandidateMask(bytes, from) & ((1u << (next - from)) - 1);
    } else
#endif
    {
      next = from + 1;
      mask = IsCandidate(bytes, n, from) ? 1 : 0;
    }
    cursor.pos = next;
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t p = from + static_cast<std::size_t>(__builtin_ctz(mask));
      if (Accept(t, p, MatchAt(text, p), cursor, hit)) return true;
    }
  }
  cursor.pos = std::max(cursor.pos, end);
  return false;
}

}  // namespace qel
