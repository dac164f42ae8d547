/*
 * Reads number fields by two routes: short plain decimals take a quick loop, and other input goes
 * through a scanner that checks the range after each digit. HeaderFieldToLength adds a sign check
 * on the result, and refusals share one message through ThrowNotInteger.
 */
#include "model/header_field.h"

#include <algorithm>
#include <limits>
#include <string>

#include "text/errors.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

int DigitValue(char c, bool hex) {
  if (hex) return HexDigitValue(c);
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

[[noreturn]] void ThrowNotInteger(std::string_view field) {
  throw ConvertError("'" + std::string(field) + QEL_SJIS("' は整数ではありません"));
}

}  // namespace

int32_t HeaderFieldToInt(std::string_view field) {
  // Plain decimal digits, as this program writes them: nine of them cannot overflow.
  if (!field.empty() && field.size() <= 9 &&
      std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int32_t value = 0;
    for (char c : field) value = value * 10 + (c - '0');
    return value;
  }
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  const bool hex = i < field.size() && field[i] == '$';
  if (hex) ++i;
  // Catches an empty field as well as blanks, a sign or "$" with no digit after them.
  if (i == field.size()) ThrowNotInteger(field);
  // A negative decimal may reach 2147483648, one more than a positive one; hexadecimal gets all 32
  // bits with either sign.
  const uint64_t limit = hex        ? 0xFFFFFFFFu
                         : negative ? uint64_t{1} << 31
                                    : uint64_t{std::numeric_limits<int32_t>::max()};
  uint64_t value = 0;
  for (; i < field.size(); ++i) {
    const int digit = DigitValue(field[i], hex);
    if (digit < 0) ThrowNotInteger(field);
    value = value * (hex ? 16 : 10) + digit;
    if (value > limit) ThrowNotInteger(field);
  }
  const auto bits = static_cast<uint32_t>(value);
  // Negating as unsigned avoids overflow for -2147483648. "$FFFFFFFF" gives -1, and "-$1" does
  // too.
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

int32_t HeaderFieldToLength(std::string_view field) {
  const int32_t length = HeaderFieldToInt(field);
  if (length < 0) ThrowNotInteger(field);
  return length;
}

}  // namespace qel
