/*
 * Rewrites two-byte codes in CP932 text so that a character with several codes has just one. A
 * table built on first use gets its pairs from the codec itself, by decoding every possible code
 * and encoding the character again. The text is then walked character by character and looked up
 * in that table.
 */
#include "tool/duplicate_codes.h"

#include <cstdint>
#include <vector>

#include "text/codec.h"
#include "text/mbstring.h"

namespace qel {

namespace {

struct DuplicateTable {
  std::vector<uint16_t> canonical = std::vector<uint16_t>(1 << 16);  // 0: the code is its own
  std::vector<bool> shared = std::vector<bool>(1 << 16);  // a code of a character held twice

  DuplicateTable() {
    // The codec decodes a code that is not the encoder's choice to the character and a
    // variation selector (U+FE00, U+FE01: EF B8 80, EF B8 81).
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const std::string utf8 = DecodeCp932(std::string_view(bytes, 2));
        // The size test leaves at least one byte for the character before the three-byte selector,
        // whose last byte is not compared.
        if (utf8.size() < 4 || utf8.compare(utf8.size() - 3, 2, "\xEF\xB8") != 0) continue;
        const EncodeResult plain = EncodeCp932(std::string_view(utf8).substr(0, utf8.size() - 3));
        if (!plain.ok() || plain.bytes.size() != 2) continue;
        const auto code = static_cast<uint16_t>(lead << 8 | trail);
        const auto to = static_cast<uint16_t>(static_cast<unsigned char>(plain.bytes[0]) << 8 |
                                              static_cast<unsigned char>(plain.bytes[1]));
        canonical[code] = to;
        shared[code] = true;
        // The chosen code is marked too, so text that already uses it still returns true, though
        // nothing is rewritten.
        shared[to] = true;
      }
    }
  }
};

const DuplicateTable& Table() {
  static const DuplicateTable table;
  return table;
}

}  // namespace

bool CanonicalizeDuplicateCodes(std::string& cp932) {
  const DuplicateTable& table = Table();
  bool any = false;
  const std::size_t n = cp932.size();
  for (std::size_t p = 0; p < n;) {
    const auto lead = static_cast<unsigned char>(cp932[p]);
    // A lone last byte, a single-byte character or a lead byte before NUL advances by one.
    // Stepping by whole characters keeps a trail byte from being taken for a lead byte.
    if (p + 1 >= n || !IsLeadByte(lead) || cp932[p + 1] == '\0') {
      ++p;
      continue;
    }
    const auto code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(cp932[p + 1]));
    if (table.shared[code]) {
      any = true;
      if (const uint16_t to = table.canonical[code]; to != 0) {
        cp932[p] = static_cast<char>(to >> 8);
        cp932[p + 1] = static_cast<char>(to & 0xFF);
      }
    }
    p += 2;
  }
  return any;
}

}  // namespace qel
