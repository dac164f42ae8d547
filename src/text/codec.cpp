#include "text/codec.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "text/errors.h"

namespace qel {
namespace {

constexpr char32_t kReservedBase = 0xF700;
constexpr char32_t kSelectorFirst = 0xFE00;
constexpr char32_t kSelectorLast = 0xFE0F;

// A decoded unit as ready-made UTF-8: at most two three-byte code points. Decoding copies the
// whole array and advances by len, which keeps the inner loop free of branches on the length.
struct Utf8Unit {
  std::array<char, 7> text{};
  std::uint8_t len = 0;
};

// The same unit as UTF-16: every CP932 character is in the Basic Multilingual Plane.
struct Utf16Unit {
  std::array<char16_t, 2> units{};
  std::uint8_t len = 0;
};

// Encoded CP932 of a code point: a single byte b is stored as b, a pair as lead << 8 | trail
// (lead >= 0x81), so 0 means "none" for everything but U+0000, which the ASCII path handles.
using Cp932Code = std::uint16_t;

int AppendUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

Utf16Unit MakeUtf16Unit(char32_t cp, char32_t selector) {
  Utf16Unit unit;
  unit.units[0] = static_cast<char16_t>(cp);
  unit.units[1] = static_cast<char16_t>(selector);
  unit.len = selector != 0 ? 2 : 1;
  return unit;
}

Utf8Unit MakeUnit(char32_t cp, char32_t selector) {
  Utf8Unit unit;
  int len = AppendUtf8(cp, unit.text.data());
  if (selector != 0) len += AppendUtf8(selector, unit.text.data() + len);
  unit.len = static_cast<std::uint8_t>(len);
  return unit;
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts all of input; returns 0, or iconv's errno when it stops early (EINVAL: the input
  // ends inside a sequence).
  int Convert(const std::string& input, std::string& output) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[32];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return errno;
    output.assign(buffer, out);
    return 0;
  }

 private:
  iconv_t cd_;
};

char32_t ReadUtf32Le(const std::string& s) {
  return static_cast<char32_t>(static_cast<unsigned char>(s[0])) |
         static_cast<char32_t>(static_cast<unsigned char>(s[1])) << 8 |
         static_cast<char32_t>(static_cast<unsigned char>(s[2])) << 16 |
         static_cast<char32_t>(static_cast<unsigned char>(s[3])) << 24;
}

std::string Utf32Le(char32_t cp) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
  return s;
}

Cp932Code CodeOf(const std::string& bytes) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  return bytes.size() == 1 ? byte(0) : static_cast<Cp932Code>(byte(0) << 8 | byte(1));
}

bool CodeLess(Cp932Code a, Cp932Code b) {
  // Byte order: a single byte b compares as the pair b 0x00 would.
  auto key = [](Cp932Code c) { return c < 0x100 ? c << 8 : static_cast<unsigned>(c); };
  return key(a) < key(b);
}

// Every 1- and 2-byte CP932 sequence, asked of iconv once, with the variation-selector
// assignment for sequences that share a character.
class Tables {
 public:
  Tables() {
    Iconv decoder("UTF-32LE", "CP932");
    Iconv encoder("CP932", "UTF-32LE");

    // Every sequence that is a character, beside its code point; grouped by code point below.
    // A flat list rather than a map of lists: the tables are built at every start.
    std::vector<std::pair<char32_t, Cp932Code>> sequences;
    sequences.reserve(0x3000);
    std::string out;
    // A sequence counts as a character when iconv gives one code point that the encoding table
    // can hold and that is none of the code points reserved for our own use; any other sequence
    // stays bytes without a character, which keeps the round trip exact whatever iconv does.
    auto decode = [&](const std::string& in) {
      const int error = decoder.Convert(in, out);
      if (error != 0) return error;
      const char32_t cp = out.size() == 4 ? ReadUtf32Le(out) : 0x110000;
      if (cp >= encode_.size() || (cp >= kReservedBase && cp <= kReservedBase + 0xFF) ||
          (cp >= kSelectorFirst && cp <= kSelectorLast)) {
        return EILSEQ;
      }
      sequences.emplace_back(cp, CodeOf(in));
      return 0;
    };
    std::vector<int> leads;
    for (int b = 0; b < 0x100; ++b) {
      if (decode(std::string(1, static_cast<char>(b))) == EINVAL) leads.push_back(b);
    }
    leadRow_.fill(-1);
    for (int lead : leads) {
      leadRow_[lead] = static_cast<std::int16_t>(pairs_.size() / 0x100);
      pairs_.resize(pairs_.size() + 0x100);
      for (int trail = 0; trail < 0x100; ++trail) {
        decode(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      }
    }

    pairs16_.resize(pairs_.size());
    for (int b = 0; b < 0x80; ++b) singles16_[b] = MakeUtf16Unit(static_cast<char32_t>(b), 0);
    for (int b = 0x80; b < 0x100; ++b) {
      singles_[b] = MakeUnit(kReservedBase + b, 0);
      singles16_[b] = MakeUtf16Unit(kReservedBase + b, 0);
      encode_[kReservedBase + b] = static_cast<Cp932Code>(b);
    }
    std::sort(sequences.begin(), sequences.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : CodeLess(a.second, b.second);
    });
    std::vector<Cp932Code> codes;
    for (auto group = sequences.begin(); group != sequences.end();) {
      const char32_t cp = group->first;
      codes.clear();
      for (; group != sequences.end() && group->first == cp; ++group) {
        codes.push_back(group->second);
      }
      // The sequence that iconv's encoder picks stays plain; without one, the first does.
      std::string chosen;
      if (encoder.Convert(Utf32Le(cp), chosen) == 0 && !chosen.empty() && chosen.size() <= 2) {
        auto it = std::find(codes.begin(), codes.end(), CodeOf(chosen));
        if (it != codes.end()) std::rotate(codes.begin(), it, it + 1);
      }
      for (std::size_t i = 0; i < codes.size(); ++i) {
        const char32_t selector = i == 0 ? 0 : kSelectorFirst + static_cast<char32_t>(i - 1);
        Unit(codes[i]) = MakeUnit(cp, selector);
        Unit16(codes[i]) = MakeUtf16Unit(cp, selector);
        if (i == 0) {
          encode_[cp] = codes[i];
        } else {
          alternatives_.emplace_back(AlternativeKey(cp, selector), codes[i]);
        }
      }
    }
    std::sort(alternatives_.begin(), alternatives_.end());

    // Text the user typed: the usual Unicode forms of JIS characters.
    static constexpr std::pair<char32_t, char32_t> kVariants[] = {
        {0x301C, 0xFF5E},  // WAVE DASH as FULLWIDTH TILDE
        {0x2014, 0x2015},  // EM DASH as HORIZONTAL BAR
        {0x2212, 0xFF0D},  // MINUS SIGN as FULLWIDTH HYPHEN-MINUS
        {0x2016, 0x2225},  // DOUBLE VERTICAL LINE as PARALLEL TO
        {0x00A2, 0xFFE0},  // CENT SIGN as FULLWIDTH CENT SIGN
        {0x00A3, 0xFFE1},  // POUND SIGN as FULLWIDTH POUND SIGN
        {0x00AC, 0xFFE2},  // NOT SIGN as FULLWIDTH NOT SIGN
    };
    for (auto [variant, jis] : kVariants) {
      if (encode_[variant] == 0) encode_[variant] = encode_[jis];
    }
  }

  const Utf8Unit& Single(unsigned char b) const { return singles_[b]; }
  // The unit of lead byte b followed by trail, or nullptr when b is not a lead byte of a valid
  // pair with that trail.
  const Utf8Unit* Pair(unsigned char lead, unsigned char trail) const {
    const int row = leadRow_[lead];
    if (row < 0) return nullptr;
    const Utf8Unit& unit = pairs_[static_cast<std::size_t>(row) * 0x100 + trail];
    return unit.len == 0 ? nullptr : &unit;
  }
  const Utf16Unit& Single16(unsigned char b) const { return singles16_[b]; }
  const Utf16Unit* Pair16(unsigned char lead, unsigned char trail) const {
    const int row = leadRow_[lead];
    if (row < 0) return nullptr;
    const Utf16Unit& unit = pairs16_[static_cast<std::size_t>(row) * 0x100 + trail];
    return unit.len == 0 ? nullptr : &unit;
  }
  Cp932Code Encode(char32_t cp) const { return cp < encode_.size() ? encode_[cp] : 0; }
  Cp932Code EncodeAlternative(char32_t cp, char32_t selector) const {
    const std::uint32_t key = AlternativeKey(cp, selector);
    auto it = std::lower_bound(alternatives_.begin(), alternatives_.end(),
                               std::pair<std::uint32_t, Cp932Code>(key, 0));
    return it != alternatives_.end() && it->first == key ? it->second : 0;
  }

 private:
  static std::uint32_t AlternativeKey(char32_t cp, char32_t selector) {
    return static_cast<std::uint32_t>(cp) << 4 | (selector - kSelectorFirst);
  }
  Utf8Unit& Unit(Cp932Code code) {
    if (code < 0x100) return singles_[code];
    return pairs_[static_cast<std::size_t>(leadRow_[code >> 8]) * 0x100 + (code & 0xFF)];
  }

  Utf16Unit& Unit16(Cp932Code code) {
    if (code < 0x100) return singles16_[code];
    return pairs16_[static_cast<std::size_t>(leadRow_[code >> 8]) * 0x100 + (code & 0xFF)];
  }

  std::array<Utf8Unit, 0x100> singles_{};
  std::array<Utf16Unit, 0x100> singles16_{};
  std::vector<Utf16Unit> pairs16_;
  std::array<std::int16_t, 0x100> leadRow_{};
  std::vector<Utf8Unit> pairs_;
  std::vector<Cp932Code> encode_ = std::vector<Cp932Code>(0x10000, 0);
  std::vector<std::pair<std::uint32_t, Cp932Code>> alternatives_;
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

// Reads one UTF-8 character at p (p < end); returns its length, or 0 when the bytes there are
// not well-formed UTF-8 (overlong, surrogate, beyond U+10FFFF, truncated).
int ReadUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  const unsigned char c = p[0];
  int len;
  char32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (end - p < len) return 0;
  for (int i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string DecodeCp932(std::string_view bytes) {
  const Tables& tables = GetTables();
  // Every byte becomes at most three bytes of UTF-8; the slack takes the whole-unit copies.
  std::string result(bytes.size() * 3 + sizeof(Utf8Unit::text), '\0');
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  char* out = result.data();
  while (p < end) {
    if (*p < 0x80) {
      *out++ = static_cast<char>(*p++);
      continue;
    }
    const Utf8Unit* unit = p + 1 < end ? tables.Pair(p[0], p[1]) : nullptr;
    if (unit != nullptr) {
      p += 2;
    } else {
      unit = &tables.Single(*p++);
    }
    std::memcpy(out, unit->text.data(), unit->text.size());
    out += unit->len;
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

EncodeResult EncodeCp932(std::string_view utf8) {
  const Tables& tables = GetTables();
  EncodeResult result;
  // No character takes more CP932 bytes than UTF-8 bytes.
  result.bytes.resize(utf8.size());
  const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = begin + utf8.size();
  const auto* p = begin;
  char* out = result.bytes.data();
  while (p < end) {
    if (*p < 0x80) {
      *out++ = static_cast<char>(*p++);
      continue;
    }
    char32_t cp;
    const int len = ReadUtf8(p, end, cp);
    Cp932Code code = len == 0 ? 0 : tables.Encode(cp);
    if (code == 0) {
      result.badOffset = static_cast<std::size_t>(p - begin);
      result.badChar = len == 0 ? U'\uFFFD' : cp;
      break;
    }
    p += len;
    char32_t selector;
    if (p < end && p[0] == 0xEF && ReadUtf8(p, end, selector) == 3 && selector >= kSelectorFirst &&
        selector <= kSelectorLast) {
      // A selector that names no alternative of this character is left to be reported.
      if (Cp932Code alternative = tables.EncodeAlternative(cp, selector); alternative != 0) {
        code = alternative;
        p += 3;
      }
    }
    if (code >= 0x100) *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  }
  result.bytes.resize(static_cast<std::size_t>(out - result.bytes.data()));
  return result;
}

std::size_t DecodeCp932(std::string_view bytes, char16_t* out) {
  const Tables& tables = GetTables();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  char16_t* const begin = out;
  while (p < end) {
    if (*p < 0x80) {
      *out++ = *p++;
      continue;
    }
    const Utf16Unit* unit = p + 1 < end ? tables.Pair16(p[0], p[1]) : nullptr;
    if (unit != nullptr) {
      p += 2;
    } else {
      unit = &tables.Single16(*p++);
    }
    // Both units always: the slack takes the second of a one-unit character at the end.
    out[0] = unit->units[0];
    out[1] = unit->units[1];
    out += unit->len;
  }
  return static_cast<std::size_t>(out - begin);
}

EncodeResult EncodeCp932(std::u16string_view utf16) {
  const Tables& tables = GetTables();
  EncodeResult result;
  // No unit takes more than two bytes.
  result.bytes.resize(utf16.size() * 2);
  const char16_t* p = utf16.data();
  const char16_t* const end = p + utf16.size();
  char* out = result.bytes.data();
  while (p < end) {
    if (*p < 0x80) {
      *out++ = static_cast<char>(*p++);
      continue;
    }
    // Every CP932 character is one unit: a surrogate, paired or not, has no code.
    const char32_t cp = *p;
    Cp932Code code = cp >= 0xD800 && cp <= 0xDFFF ? 0 : tables.Encode(cp);
    if (code == 0) {
      result.badOffset = static_cast<std::size_t>(p - utf16.data());
      result.badChar = cp;
      break;
    }
    ++p;
    if (p < end && *p >= kSelectorFirst && *p <= kSelectorLast) {
      if (Cp932Code alternative = tables.EncodeAlternative(cp, *p); alternative != 0) {
        code = alternative;
        ++p;
      }
    }
    if (code >= 0x100) *out++ = static_cast<char>(code >> 8);
    *out++ = static_cast<char>(code & 0xFF);
  }
  result.bytes.resize(static_cast<std::size_t>(out - result.bytes.data()));
  return result;
}

std::string ToCp932(std::string_view utf8) {
  EncodeResult result = EncodeCp932(utf8);
  if (result.ok()) return std::move(result.bytes);
  std::string message;
  if (result.badChar == U'\uFFFD' && utf8.substr(result.badOffset, 3) != "\uFFFD") {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(utf8[result.badOffset]));
    message = std::string("文字列に UTF-8 として読めないバイト ") + byte + " があります";
  } else {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    message = "'";
    message += CodePointName(result.badChar);
    message += "' はこのプログラムの文字コード (Shift-JIS) で表せません";
  }
  // Encoded directly, not through ToCp932: the message itself must never fail to convert.
  throw ConvertError(EncodeCp932(message).bytes);
}

int Cp932Width(char32_t codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint >= 0xFF61 && codePoint <= 0xFF9F) return 1;
  if (codePoint >= kReservedBase + 0x80 && codePoint <= kReservedBase + 0xFF) return 1;
  if (codePoint >= kSelectorFirst && codePoint <= kSelectorLast) return 0;
  return 2;
}

std::string CodePointName(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace qel
