/*
 * Cuts CP932 text into display rows and finds any of them again by number or byte offset. The
 * constructor walks the whole text once, counting rows and keeping sparse checkpoints. Lookups
 * start at a checkpoint and step with After, which relies on RowFrom giving the same row for the
 * same start and flag.
 */
#include "text/display_rows.h"

#include <algorithm>
#include <cstring>

#include "text/mbstring.h"

namespace qel {
namespace {

bool IsLineEnd(const char* p, const char* end) {
  return p + 1 < end && p[0] == '\r' && p[1] == '\n';
}

// The CR LF that ends the line from p, or end.
const char* LineEndFrom(const char* p, const char* end) {
  while (p < end) {
    const auto* cr =
        static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (cr == nullptr) return end;
    if (IsLineEnd(cr, end)) return cr;
    // A lone CR belongs to the line, so the search resumes just past it.
    p = cr + 1;
  }
  return end;
}

}  // namespace

const char* PieceEnd(const char* p, const char* end, std::size_t pieceBytes) {
  const char* at = p;
  while (at < end && !IsLineEnd(at, end)) {
    if (static_cast<std::size_t>(at - p) >= pieceBytes) break;
    // Stepping over a lead byte and a CR together would miss the CR LF. A double-byte character
    // begun below the limit is taken whole: with pieceBytes 4, one at offset 3 makes the piece 5
    // bytes.
    at += at + 1 < end && IsDoubleByteChar(at) && at[1] != '\r' ? 2 : 1;
  }
  return at;
}

DisplayRows::DisplayRows(std::string_view text, std::size_t longLine, std::size_t pieceBytes)
    : text_(text), longLine_(longLine), pieceBytes_(pieceBytes) {
  Row row = RowFrom(0, false);
  widest_ = row.length;
  // "ab\r\n" gives row 0 with lineEnd set, then an empty row at offset 4, where the loop stops
  // with count_ 2.
  while (row.lineEnd || row.start + row.length < text_.size()) {
    row = After(row);
    if (count_ % kStride == 0) checkpoints_.push_back({row.start, row.inLongLine});
    ++count_;
    widest_ = std::max(widest_, row.length);
  }
}

DisplayRows::Row DisplayRows::RowFrom(std::size_t start, bool inLongLine) const {
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* const p = begin + start;
  // The flag keeps a long line's tail in pieces: with longLine 10 and pieceBytes 4, 12 single-byte
  // characters give 4, 4, 4, not 4 and 8.
  if (!inLongLine) {
    const char* lineEnd = LineEndFrom(p, end);
    if (static_cast<std::size_t>(lineEnd - p) <= longLine_) {
      return {start, static_cast<std::size_t>(lineEnd - p), lineEnd < end, false};
    }
  }
  const char* pieceEnd = PieceEnd(p, end, pieceBytes_);
  return {start, static_cast<std::size_t>(pieceEnd - p), IsLineEnd(pieceEnd, end), true};
}

DisplayRows::Row DisplayRows::After(const Row& row) const {
  const std::size_t next = row.start + row.length;
  if (row.lineEnd) return RowFrom(next + 2, false);
  return RowFrom(next, true);
}

DisplayRows::Row DisplayRows::At(std::size_t row) const {
  row = std::min(row, count_ - 1);
  const Checkpoint& from = checkpoints_[row / kStride];
  Row at = RowFrom(from.start, from.inLongLine);
  // Row 600 starts from checkpoint 2, which is row 512, and takes 88 steps.
  for (std::size_t i = row / kStride * kStride; i < row; ++i) at = After(at);
  return at;
}

std::size_t DisplayRows::RowOf(std::size_t offset) const {
  // The last checkpoint that starts at or before offset.
  const auto after = std::upper_bound(
      checkpoints_.begin(), checkpoints_.end(), offset,
      [](std::size_t value, const Checkpoint& checkpoint) { return value < checkpoint.start; });
  // The first checkpoint starts at 0, so after is never begin() and the subtraction cannot wrap.
  const std::size_t first = static_cast<std::size_t>(after - checkpoints_.begin()) - 1;
  std::size_t index = first * kStride;
  Row row = RowFrom(checkpoints_[first].start, checkpoints_[first].inLongLine);
  while (index + 1 < count_) {
    const std::size_t next = row.start + row.length + (row.lineEnd ? 2 : 0);
    if (offset < next) break;
    row = After(row);
    ++index;
  }
  return index;
}

}  // namespace qel
