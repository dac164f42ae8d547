#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace qel {

// One link "<file*id>", "<*id>", "<file>" or "<file*>" in CP932 text. The views point into the
// scanned text and live as long as it does.
struct Link {
  std::size_t offset = 0;  // of the "<"
  std::size_t length = 0;  // from the "<" through the ">"
  std::string_view file;   // as written; empty means the open notebook
  std::string_view id;     // as written; empty for a link that the desktop opens
};

// Both functions find "<" and ">" by a plain byte search: neither is ever a trail byte, and a
// lead byte right before ">" is a broken character, not the start of one that swallows it. The
// text between the brackets is cut at its first "*" and the rest at its second one, each found at
// a character start (a trail byte equal to "*" is no delimiter); from a second "*" on nothing
// counts.

/// The link that FollowLink follows in a selection: the text between the first "<" and the first
/// ">", line breaks included. Nothing when either bracket is missing, the ">" comes first or
/// nothing but blanks stands between them (see IsBlankLink).
std::optional<Link> FirstLink(std::string_view text);

/// Every link of a page text, in text order: a "<", at least one byte, and the next ">", with no
/// "<", CR or LF between them (a link stands within one line; of "<<a>" only "<a>" is a link),
/// that is no blank link.
/// Each found link, given to FirstLink on its own, gives the same parts.
std::vector<Link> ScanLinks(std::string_view text);

/// The same without collecting: visit(const Link&) for each link, in text order.
template <typename Visit>
void ForEachLink(std::string_view text, Visit&& visit);

// The parts of the text between the brackets of a link at offset, length.
Link SplitLink(std::string_view text, std::size_t offset, std::size_t length);

/// Whether the link names neither a file nor a page: both parts hold nothing but spaces, tabs
/// and ideographic spaces, as in "< >" or "<*>", which texts use to write about the brackets.
bool IsBlankLink(const Link& link);

template <typename Visit>
void ForEachLink(std::string_view text, Visit&& visit) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  while (p < end) {
    const char* open =
        static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
    if (!open) return;
    const char* q = open + 1;
    while (q < end && *q != '<' && *q != '>' && *q != '\r' && *q != '\n') ++q;
    if (q == end) return;
    if (*q == '>' && q > open + 1) {
      const Link link = SplitLink(text, static_cast<std::size_t>(open - begin),
                                  static_cast<std::size_t>(q - open + 1));
      if (!IsBlankLink(link)) visit(link);
    }
    // A "<" there may open the next link; a ">" or a line break cannot.
    p = *q == '<' ? q : q + 1;
  }
}

}  // namespace qel
