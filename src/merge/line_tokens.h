#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qel {

// Page texts as lines that a line tool working on LF-ended lines takes as the page's own: each
// distinct line of the texts becomes a short token of its own on one LF-ended line. A page line
// ends at CR LF; a lone CR or LF stays inside its line, and a last line without CR LF is a line
// of its own, different from the same bytes with CR LF. The lines are views into the texts given,
// which must outlive the tokens.
class LineTokens {
 public:
  /// The token lines of text, one per line of it.
  std::string Tokenize(std::string_view text);
  /// The page line of one token line (without its LF); empty for a token this object never gave.
  std::string_view Line(std::string_view token) const;
  /// The page text of token lines that Tokenize gave (or a line tool made of them).
  std::string Text(std::string_view tokens) const;

 private:
  std::unordered_map<std::string_view, uint32_t> ids_;
  std::vector<std::string_view> lines_;
};

/// The lines of a page text: each up to and including its CR LF, the last one possibly without.
std::vector<std::string_view> PageLines(std::string_view text);

}  // namespace qel
