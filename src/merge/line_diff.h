#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qel {

// One hunk of a line diff of two page texts, with three lines of context.
struct DiffHunk {
  int oldStart = 0, oldLines = 0, newStart = 0, newLines = 0;  // as a unified diff counts
  // Each line with its mark first: ' ' in both, '-' only in the old text, '+' only in the new.
  // A line is a page line (a lone CR or LF stays inside it) without its CR LF; the last line of a
  // text that does not end with CR LF is followed by the mark '\\' and no text.
  std::vector<std::pair<char, std::string>> lines;
};

/// The hunks that change the text before into after, by page lines.
std::vector<DiffHunk> DiffLines(std::string_view before, std::string_view after);

}  // namespace qel
