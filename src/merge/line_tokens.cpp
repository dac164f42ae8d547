/*
 * Numbers the distinct page lines, so that equal lines get equal tokens in whichever text they
 * stand, and turns tokens back into lines. Tokenize grows ids_ and lines_ together: a line's
 * number is its index in lines_, written in base 36.
 */
#include "merge/line_tokens.h"

#include <charconv>

namespace qel {

std::vector<std::string_view> PageLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 2;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string LineTokens::Tokenize(std::string_view text) {
  std::string tokens;
  for (std::string_view line : PageLines(text)) {
    // The number offered is the next free index, and emplace drops it when the line is known: the
    // lines x, y, x give the tokens 0, 1, 0.
    auto [found, added] = ids_.emplace(line, static_cast<uint32_t>(lines_.size()));
    if (added) lines_.push_back(line);
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, found->second, 36).ptr;
    tokens.append(digits, end);
    tokens += '\n';
  }
  return tokens;
}

std::string_view LineTokens::Line(std::string_view token) const {
  uint32_t id = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), id, 36);
  // The whole token must be a number in range; an empty token fails too.
  if (error != std::errc() || end != token.data() + token.size() || id >= lines_.size()) return {};
  return lines_[id];
}

std::string LineTokens::Text(std::string_view tokens) const {
  std::string text;
  std::size_t start = 0;
  while (start < tokens.size()) {
    std::size_t end = tokens.find('\n', start);
    if (end == std::string_view::npos) end = tokens.size();
    text += Line(tokens.substr(start, end - start));
    start = end + 1;
  }
  return text;
}

}  // namespace qel
