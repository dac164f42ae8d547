/*
 * Finds lines, character starts and links in CP932 text by byte offset. A byte value alone does
 * not tell whether a character starts there, so LinkLine checks its cuts with IsCharStart,
 * counting from the line start.
 */
#include "navigation/link_line.h"

#include <algorithm>

#include "text/mbstring.h"

namespace qel {

bool IsCharStart(std::string_view text, std::size_t from, std::size_t at) {
  // In the bytes 0x83 0x83 0x41, at 2 has two lead values before it, one whole character, so a
  // character starts there; at 1 has one and lies inside.
  std::size_t leads = 0;
  while (at - leads > from && IsLeadByte(static_cast<unsigned char>(text[at - leads - 1]))) ++leads;
  // The lead-byte values before at pair up from the first one on.
  return leads % 2 == 0;
}

std::size_t LineStart(std::string_view text, std::size_t offset) {
  // Searching from offset - 1 leaves an LF at offset itself to the line that it ends.
  const std::size_t lf = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  return lf == std::string_view::npos ? 0 : lf + 1;
}

std::string_view LinkLine(std::string_view text, std::size_t offset, std::size_t length,
                          std::size_t context) {
  const std::size_t lineStart = LineStart(text, offset);
  std::size_t lineEnd = text.find('\n', offset + length);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
  std::size_t begin = offset - std::min(offset - lineStart, context);
  // Both cuts move outwards, so a character on the edge stays whole and the piece may exceed
  // context by a byte on each side.
  if (!IsCharStart(text, lineStart, begin)) --begin;
  std::size_t end = std::min(lineEnd, offset + length + context);
  if (end < lineEnd && !IsCharStart(text, lineStart, end)) ++end;
  return text.substr(begin, end - begin);
}

std::optional<Link> LinkAtCaret(std::string_view text, std::size_t caret) {
  caret = std::min(caret, text.size());
  const std::size_t start = LineStart(text, caret);
  std::size_t end = text.find('\n', caret);
  if (end == std::string_view::npos) end = text.size();
  std::optional<Link> before;
  std::optional<Link> at;
  // The scan sees the line alone; its offsets are moved back into text.
  ForEachLink(text.substr(start, end - start), [&](const Link& link) {
    const std::size_t offset = start + link.offset;
    if (at || offset > caret) return;
    Link found = link;
    found.offset = offset;
    if (caret < offset + link.length) {
      at = found;
    } else if (caret == offset + link.length) {
      before = found;
    }
  });
  // When one link ends and another starts at the caret, the one that starts there wins.
  return at ? at : before;
}

}  // namespace qel
