/*
 * Builds the table of character foldings at compile time and, from it, a direct look-up array for
 * one set of options. Runs and single rows are merged into kTable, which FoldTable exposes and the
 * CharFold constructor reads. The constructor starts with every code folding to itself, then
 * applies the enabled kinds one after another, each working on the result of those before it.
 * After that, folding a character is a single array access, and changed_ lists the codes whose
 * result differs from themselves.
 */
#include "text/char_fold.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "text/mbstring.h"

namespace qel {

namespace {

// Runs of consecutive codes that fold to consecutive codes.
struct FoldRun {
  // First code of the run and the code it folds to; the k-th code after from folds to the k-th
  // after to, for k below count. With {0x8260, 'A', 26}, 0x8262 folds to 'C'.
  CharCode from;
  CharCode to;
  int count;
  FoldKind kind;
};

constexpr FoldKind W = FoldKind::Width;
constexpr FoldKind K = FoldKind::Kana;

constexpr FoldRun kRuns[] = {
    // Full-width digits and letters; the symbols of U+FF01-U+FF5E stand apart below.
    {0x824F, '0', 10, W},
    {0x8260, 'A', 26, W},
    {0x8281, 'a', 26, W},
    // ぁ-み and む-ん: katakana skips 0x837F.
    {0x829F, 0x8340, 63, K},
    {0x82DE, 0x8380, 20, K},
    // ゝゞ to ヽヾ.
    {0x8154, 0x8152, 2, K},
    {'a', 'A', 26, FoldKind::Case},
};

// Pairings whose two sides don't advance together, so each needs its own row: 0xB1 folds to
// 0x8341, but 0xB2 to 0x8343. The order of rows doesn't matter, but a code may appear as from just
// once per kind, because the first row found wins.
constexpr FoldRow kSingles[] = {
    // Full-width symbols. ＂ and ＇ each have two codes (IBM and NEC-selected IBM extensions).
    {0x8140, ' ', W},
    {0x8149, '!', W},
    {0xFA57, '"', W},
    {0xEEFC, '"', W},
    {0x8194, '#', W},
    {0x8190, '$', W},
    {0x8193, '%', W},
    {0x8195, '&', W},
    {0xFA56, '\'', W},
    {0xEEFB, '\'', W},
    {0x8169, '(', W},
    {0x816A, ')', W},
    {0x8196, '*', W},
    {0x817B, '+', W},
    {0x8143, ',', W},
    {0x817C, '-', W},
    {0x8144, '.', W},
    {0x815E, '/', W},
    {0x8146, ':', W},
    {0x8147, ';', W},
    {0x8183, '<', W},
    {0x8181, '=', W},
    {0x8184, '>', W},
    {0x8148, '?', W},
    {0x8197, '@', W},
    {0x816D, '[', W},
    {0x815F, '\\', W},
    {0x816E, ']', W},
    {0x814F, '^', W},
    {0x8151, '_', W},
    {0x814D, '`', W},
    {0x816F, '{', W},
    {0x8162, '|', W},
    {0x8170, '}', W},
    {0x8160, '~', W},
    // Half-width punctuation and katakana, 0xA1-0xDF, and the voiced marks alone.
    {0xA1, 0x8142, W},
    {0xA2, 0x8175, W},
    {0xA3, 0x8176, W},
    {0xA4, 0x8141, W},
    {0xA5, 0x8145, W},
    {0xA6, 0x8392, W},
    {0xA7, 0x8340, W},
    {0xA8, 0x8342, W},
    {0xA9, 0x8344, W},
    {0xAA, 0x8346, W},
    {0xAB, 0x8348, W},
    {0xAC, 0x8383, W},
    {0xAD, 0x8385, W},
    {0xAE, 0x8387, W},
    {0xAF, 0x8362, W},
    {0xB0, 0x815B, W},
    {0xB1, 0x8341, W},
    {0xB2, 0x8343, W},
    {0xB3, 0x8345, W},
    {0xB4, 0x8347, W},
    {0xB5, 0x8349, W},
    {0xB6, 0x834A, W},
    {0xB7, 0x834C, W},
    {0xB8, 0x834E, W},
    {0xB9, 0x8350, W},
    {0xBA, 0x8352, W},
    {0xBB, 0x8354, W},
    {0xBC, 0x8356, W},
    {0xBD, 0x8358, W},
    {0xBE, 0x835A, W},
    {0xBF, 0x835C, W},
    {0xC0, 0x835E, W},
    {0xC1, 0x8360, W},
    {0xC2, 0x8363, W},
    {0xC3, 0x8365, W},
    {0xC4, 0x8367, W},
    {0xC5, 0x8369, W},
    {0xC6, 0x836A, W},
    {0xC7, 0x836B, W},
    {0xC8, 0x836C, W},
    {0xC9, 0x836D, W},
    {0xCA, 0x836E, W},
    {0xCB, 0x8371, W},
    {0xCC, 0x8374, W},
    {0xCD, 0x8377, W},
    {0xCE, 0x837A, W},
    {0xCF, 0x837D, W},
    {0xD0, 0x837E, W},
    {0xD1, 0x8380, W},
    {0xD2, 0x8381, W},
    {0xD3, 0x8382, W},
    {0xD4, 0x8384, W},
    {0xD5, 0x8386, W},
    {0xD6, 0x8388, W},
    {0xD7, 0x8389, W},
    {0xD8, 0x838A, W},
    {0xD9, 0x838B, W},
    {0xDA, 0x838C, W},
    {0xDB, 0x838D, W},
    {0xDC, 0x838F, W},
    {0xDD, 0x8393, W},
    {0xDE, 0x814A, W},
    {0xDF, 0x814B, W},
    // A half-width kana and its voiced mark, as one full-width katakana (ｳﾞ is ヴ).
    {0xB3DE, 0x8394, W},
    {0xB6DE, 0x834B, W},
    {0xB7DE, 0x834D, W},
    {0xB8DE, 0x834F, W},
    {0xB9DE, 0x8351, W},
    {0xBADE, 0x8353, W},
    {0xBBDE, 0x8355, W},
    {0xBCDE, 0x8357, W},
    {0xBDDE, 0x8359, W},
    {0xBEDE, 0x835B, W},
    {0xBFDE, 0x835D, W},
    {0xC0DE, 0x835F, W},
    {0xC1DE, 0x8361, W},
    {0xC2DE, 0x8364, W},
    {0xC3DE, 0x8366, W},
    {0xC4DE, 0x8368, W},
    {0xCADE, 0x836F, W},
    {0xCADF, 0x8370, W},
    {0xCBDE, 0x8372, W},
    {0xCBDF, 0x8373, W},
    {0xCCDE, 0x8375, W},
    {0xCCDF, 0x8376, W},
    {0xCDDE, 0x8378, W},
    {0xCDDF, 0x8379, W},
    {0xCEDE, 0x837B, W},
    {0xCEDF, 0x837C, W},
};

// Must agree with what the kTable initializer writes. A row left unfilled would be a Width row
// folding code 0 to itself, and the constructor would then list code 0 as changed.
constexpr std::size_t RowCount() {
  std::size_t n = std::size(kSingles);
  for (const FoldRun& run : kRuns) n += static_cast<std::size_t>(run.count);
  return n;
}

// The runs written out code by code, followed by the single rows. Being constexpr, it costs
// nothing at start, and a write past the end of rows would fail to compile.
constexpr auto kTable = [] {
  std::array<FoldRow, RowCount()> rows{};
  std::size_t i = 0;
  for (const FoldRun& run : kRuns) {
    for (int k = 0; k < run.count; ++k) {
      rows[i++] = {static_cast<CharCode>(run.from + k), static_cast<CharCode>(run.to + k),
                   run.kind};
    }
  }
  for (const FoldRow& row : kSingles) rows[i++] = row;
  return rows;
}();

}  // namespace

// The span points at static data, so it stays valid for the whole run of the program.
std::span<const FoldRow> FoldTable() { return kTable; }

// 65536 entries cover every value of CharCode, so operator() needs no range check.
CharFold::CharFold(FoldOptions options) : options_(options), folded_(65536) {
  for (std::size_t b = 0; b < lead_.size(); ++b)
    lead_[b] = IsLeadByte(static_cast<unsigned char>(b));
  // Codes without a row keep this identity value. Read relies on it: 0xB1DE has no row, so that
  // kana and its mark are read as two characters, while 0xB6DE is read as one.
  for (std::size_t code = 0; code < folded_.size(); ++code) {
    folded_[code] = static_cast<CharCode>(code);
  }
  // The order matters: Width yields one-byte letters that Case can fold, so Case has to come after
  // it. matchCase is the one option that switches its kind off rather than on.
  const struct {
    FoldKind kind;
    bool on;
  } passes[] = {{FoldKind::Width, options.ignoreWidth},
                {FoldKind::Kana, options.ignoreKana},
                {FoldKind::Case, !options.matchCase}};
  for (const auto& pass : passes) {
    if (!pass.on) continue;
    // A linear search through rows of this kind; kTable.end() means the code is already in its
    // final form for the kind.
    auto rowOf = [&](CharCode code) {
      return std::find_if(kTable.begin(), kTable.end(), [&](const FoldRow& row) {
        return row.kind == pass.kind && row.from == code;
      });
    };
    // A later kind folds what an earlier one produced: ａ became a, which becomes A.
    for (const CharCode code : changed_) {
      // The look-up uses the current result, not the original code. With Width and Case on, 0x8281
      // holds 'a' by now and moves on to 'A'; with Width off it isn't in changed_ and stays
      // 0x8281.
      if (const auto row = rowOf(folded_[code]); row != kTable.end()) folded_[code] = row->to;
    }
    for (const FoldRow& row : kTable) {
      // A code that an earlier kind changed was dealt with in the loop above. Skipping it here
      // keeps its result from being overwritten and keeps it from entering changed_ twice.
      if (row.kind != pass.kind || folded_[row.from] != row.from) continue;
      folded_[row.from] = row.to;
      changed_.push_back(row.from);
    }
  }
}

}  // namespace qel
