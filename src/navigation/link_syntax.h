#pragma once

#include <optional>
#include <string>

namespace qel {

// The parts of a link "<file*id>", "<*id>", "<file>" or "<file*>" in page text.
struct LinkParts {
  std::string file;  // as written; empty means the open notebook
  std::string id;    // as written; empty for a link that the desktop opens
};

/// The link between the first "<" and the first ">" of text (line breaks are ordinary bytes).
/// Nothing when either bracket is missing, the ">" comes first or nothing stands between them.
/// Anything from a second "*" on is dropped. "<", ">" and "*" are never trail bytes, so a plain
/// byte search finds them; the cuts at "*" still step over double-byte characters.
std::optional<LinkParts> ParseLink(const std::string& text);

}  // namespace qel
