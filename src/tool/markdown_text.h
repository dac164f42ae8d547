#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Page text in Markdown that any CommonMark or GFM viewer shows as written, and that reads back
// exactly: every character that could start Markdown syntax is escaped, space and tab at either
// end of a line are character references, lines end with a hard break ("\" at the end), and the
// page's links are Markdown links. The line breaks after the last visible line stay plain ones,
// which no viewer shows.

// A piece of the text that is a link to href.
struct MarkdownLink {
  std::size_t begin = 0;  // byte offsets into the UTF-8 text, on one line
  std::size_t end = 0;
  std::string href;  // a relative or http(s) URL
};

/// text: UTF-8 with "\n" between lines, as TextAsUtf8 writes page text; links in text order.
std::string MarkdownOfText(std::string_view text, const std::vector<MarkdownLink>& links);

/// One line (a title) escaped as above, for a heading.
std::string MarkdownOfLine(std::string_view line);

/// The text that MarkdownOfText was given, links reduced to their text.
std::string TextOfMarkdown(std::string_view markdown);

/// A line that MarkdownOfLine wrote, read back.
std::string LineOfMarkdown(std::string_view line);

}  // namespace qel
