/*
 * Steps through, compares, cuts and pads CP932 strings, and converts text to integers. IsLeadByte
 * and IsDoubleByteChar decide where a character ends; NextChar, CopyChar and CompareChar build on
 * them and move the caller's pointers, which is how the loops in MatchPrefix, SplitHead and
 * AppendRepeated advance. StrToIntTrunc picks the hexadecimal or decimal parser by the first byte.
 */
#include "text/mbstring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace qel {

namespace {

unsigned char FoldAscii(unsigned char b) { return (b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t HexToInt(std::string_view digits) {
  if (digits.empty()) return 0;
  uint64_t value = 0;
  for (char c : digits) {
    int v = HexDigitValue(c);
    if (v < 0) return 0;
    value = value * 16 + v;
    // Checked after each digit, so value is at most 32 bits wide before the next multiplication
    // and cannot overflow, however many digits follow.
    if (value > 0xFFFFFFFFu) return 0;
  }
  // The bits are reinterpreted, so FFFFFFFF gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Checks the whole decimal form before converting, so that from_chars (which is locale-free and
// would stop early at anything it does not know) sees only a number.
int32_t DecimalToInt(std::string_view s) {
  // Digits alone, as links write their page IDs: nine of them always fit.
  if (s.size() <= 9 && std::all_of(s.begin(), s.end(), IsDigit)) {
    int32_t value = 0;
    for (char c : s) value = value * 10 + (c - '0');
    return value;
  }
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  size_t end = s.size();
  while (end > i && s[end - 1] == ' ') --end;
  bool negative = false;
  // from_chars accepts no "+", so the sign is taken off here and applied later: " -2.7 " converts
  // 2.7 and ends as -2.
  if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const size_t numberStart = i;
  size_t digits = 0;
  while (i < end && IsDigit(s[i])) ++i, ++digits;
  if (i < end && s[i] == '.') {
    ++i;
    while (i < end && IsDigit(s[i])) ++i, ++digits;
  }
  // A lone sign or "." has no digits, while "5." and ".5" pass.
  if (digits == 0) return 0;
  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < end && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < end && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return 0;
  }
  // Something other than a number is left, as in "12a" or "1 2".
  if (i != end) return 0;
  double value = 0;
  auto [ptr, ec] = std::from_chars(s.data() + numberStart, s.data() + end, value);
  if (ptr != s.data() + end) return 0;
  if (ec == std::errc::result_out_of_range) {
    // Overflow is out of the range; underflow truncates to 0 either way.
    return 0;
  }
  double truncated = std::trunc(negative ? -value : value);
  // The range is tested after truncation, so 2147483647.9 still gives 2147483647, and before the
  // cast, which is undefined for a double that does not fit.
  if (truncated < std::numeric_limits<int32_t>::min() ||
      truncated > std::numeric_limits<int32_t>::max()) {
    return 0;
  }
  return static_cast<int32_t>(truncated);
}

}  // namespace

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsDoubleByteChar(const char* p) {
  // At a terminator the lead-byte test already fails, so p[1] is not read beyond the end.
  return IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0';
}

unsigned char NextChar(const char*& p) {
  if (*p == '\0') return 0;
  // Width 2 requires a second byte that is not NUL, so p cannot jump over the terminator.
  unsigned char width = IsDoubleByteChar(p) ? 2 : 1;
  p += width;
  return width;
}

unsigned char CopyChar(char*& dest, const char*& src, bool wholeChar) {
  if (*src == '\0') return 0;
  unsigned char width = (wholeChar && IsDoubleByteChar(src)) ? 2 : 1;
  std::memcpy(dest, src, width);
  dest += width;
  src += width;
  return width;
}

int CompareChar(const char*& p1, const char*& p2, bool ignoreCase,
                [[maybe_unused]] bool ignoreCaseDbcs) {
  int width;
  int result;
  if (IsDoubleByteChar(p1) && IsDoubleByteChar(p2)) {
    width = 2;
    result = std::memcmp(p1, p2, 2);
  } else {
    width = 1;
    unsigned char a = static_cast<unsigned char>(*p1);
    unsigned char b = static_cast<unsigned char>(*p2);
    if (ignoreCase) {
      a = FoldAscii(a);
      b = FoldAscii(b);
    }
    result = int{a} - int{b};
  }
  if (result == 0) {
    p1 += width;
    p2 += width;
  }
  return result;
}

const char* MatchPrefix(const char* text, const char* prefix) {
  // Beyond being a quick rejection, this makes an empty prefix fail on a non-empty text; the loop
  // and the last test alone would accept it.
  if (*text != *prefix) return nullptr;
  const char* t = text;
  const char* p = prefix;
  while (*t != '\0' && *p != '\0') {
    if (CompareChar(t, p, false, false) != 0) return nullptr;
  }
  // The loop also ends when the text runs out first, as with "a" against the prefix "ab", which is
  // no match.
  return *p == '\0' ? text : nullptr;
}

void SplitHead(std::string& s, const std::string& delimiter, std::string& head) {
  if (!s.empty() && !delimiter.empty()) {
    const char* begin = s.c_str();
    const char* end = begin + s.size();
    for (const char* p = begin; p < end;) {
      // p stands only at character starts. In the bytes 0x81 0x40 0x40 with delimiter "@", the
      // first 0x40 is stepped over as a trail byte and the cut falls at offset 2.
      if (*p == delimiter[0] && MatchPrefix(p, delimiter.c_str()) != nullptr) {
        const size_t at = p - begin;
        head.assign(s, 0, at);
        s.erase(0, at + delimiter.size());
        return;
      }
      // NextChar stops at a NUL byte; inside the string it is a character like any other.
      if (NextChar(p) == 0) ++p;
    }
  }
  head = std::move(s);
  // A moved-from string has an unspecified value, so s must be cleared explicitly.
  s.clear();
}

std::string RightJustify(const std::string& s, int width) {
  // This must come before the cast, which would turn a negative width into a huge one.
  if (width < 1) return std::string();
  const size_t w = static_cast<size_t>(width);
  if (w < s.size()) return s.substr(s.size() - w);
  return RepeatString(" ", static_cast<int>(w - s.size())) + s;
}

std::string RepeatString(const std::string& s, int count) {
  std::string result;
  if (s.empty() || count <= 0) return result;
  result.reserve(s.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) result += s;
  return result;
}

char* AppendRepeated(char* dest, const char* src, int count) {
  // src must not share dest's buffer: the first byte copied replaces the terminator that would end
  // src. The end is sought once, and CopyChar moves out from there.
  char* out = dest + std::strlen(dest);
  for (int i = 0; i < count; ++i) {
    for (const char* p = src; *p != '\0';) CopyChar(out, p, false);
  }
  *out = '\0';
  return dest;
}

int32_t StrToIntTrunc(const std::string& s) {
  if (s.empty()) return 0;
  // "$" alone leaves no digits and gives 0.
  if (s[0] == '$') return HexToInt(std::string_view(s).substr(1));
  return DecimalToInt(s);
}

}  // namespace qel
