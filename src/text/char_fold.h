#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qel {

// Folding of CP932 characters for the find-all search, on whole characters. A character code is
// the byte of a one-byte character, lead * 256 + trail for a double-byte one, and likewise the
// two bytes of a half-width kana with its half-width voiced mark (ｶﾞ is 0xB6DE): 0xA1-0xDF are
// no lead bytes, so such a pair never has the code of a double-byte character.
using CharCode = uint16_t;

enum class FoldKind : uint8_t {
  Width,  // full-width ASCII to ASCII, half-width katakana (with its voiced mark) to full-width
  Kana,   // hiragana to katakana
  Case,   // a-z to A-Z, one-byte characters only
};

struct FoldRow {
  CharCode from;
  CharCode to;
  FoldKind kind;
};

// The one table of what folds to what. Every target is the form that nothing folds further in
// its own kind, so folding is one look-up per kind, in the order Width, Kana, Case.
std::span<const FoldRow> FoldTable();

struct FoldOptions {
  bool matchCase = false;    // off: Case rows apply
  bool ignoreWidth = false;  // on: Width rows apply
  bool ignoreKana = false;   // on: Kana rows apply
};

// The folded code of every character code under one set of options (128 KB, built once per
// search).
class CharFold {
 public:
  explicit CharFold(FoldOptions options);

  CharCode operator()(CharCode code) const { return folded_[code]; }
  /// Every code that folds to another one.
  const std::vector<CharCode>& Changed() const { return changed_; }
  bool JoinsVoicedMarks() const { return options_.ignoreWidth; }

  struct Char {
    CharCode code;
    uint8_t width;  // bytes, 1 or 2
  };
  /// The character at p (p < size), as a double-byte character when a trail byte other than NUL
  /// follows its lead byte, and with ignoreWidth as a kana-and-mark pair that the table folds.
  Char Read(const char* text, std::size_t size, std::size_t p) const {
    const auto b = static_cast<unsigned char>(text[p]);
    if (p + 1 < size) {
      const auto next = static_cast<unsigned char>(text[p + 1]);
      const auto pair = static_cast<CharCode>(b << 8 | next);
      if (lead_[b] && next != 0) return {pair, 2};
      if (options_.ignoreWidth && b >= 0xA1 && b <= 0xDF && (next == 0xDE || next == 0xDF) &&
          folded_[pair] != pair) {
        return {pair, 2};
      }
    }
    return {b, 1};
  }

 private:
  FoldOptions options_;
  std::vector<CharCode> folded_;
  std::vector<CharCode> changed_;
  std::array<bool, 256> lead_;  // IsLeadByte of every byte, looked up on every character read
};

}  // namespace qel
