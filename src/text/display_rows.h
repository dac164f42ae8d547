#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace qel {

// Where a piece of a long line ends: at the line's CR LF, or at the character start that
// pieceBytes from p falls on, so that a character never spans two pieces (a lead byte before CR
// stands alone: CR is no trail byte). end is the end of the text.
const char* PieceEnd(const char* p, const char* end, std::size_t pieceBytes);

// The rows a page of CP932 text shows as: one row per line ended by CR LF (a lone CR or LF stays
// inside its line), a line longer than longLine bytes cut into pieces of pieceBytes by PieceEnd.
// A text ending with CR LF has an empty last row; an empty text has one empty row. Only every
// kStride-th row's start is kept, so the index of a text of any size takes little memory; a row
// is found again from the checkpoint before it. The text must outlive the index.
class DisplayRows {
 public:
  struct Row {
    std::size_t start = 0;
    std::size_t length = 0;  // without the CR LF
    bool lineEnd = false;    // a CR LF follows the row
    bool inLongLine = false;
  };

  DisplayRows() = default;
  DisplayRows(std::string_view text, std::size_t longLine, std::size_t pieceBytes);

  std::size_t Count() const { return count_; }
  // The longest row, in bytes.
  std::size_t Widest() const { return widest_; }
  Row At(std::size_t row) const;
  // The row after row (row must not be the last).
  Row After(const Row& row) const;
  // The row that holds the byte at offset; an offset on a CR LF or past the text belongs to the
  // row before it.
  std::size_t RowOf(std::size_t offset) const;

  static constexpr std::size_t kStride = 256;

 private:
  Row RowFrom(std::size_t start, bool inLongLine) const;

  std::string_view text_;
  std::size_t longLine_ = 0;
  std::size_t pieceBytes_ = 0;
  std::size_t count_ = 1;
  std::size_t widest_ = 0;
  struct Checkpoint {
    std::size_t start;
    bool inLongLine;
  };
  std::vector<Checkpoint> checkpoints_{{0, false}};
};

}  // namespace qel
