#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// JSON string literals, for `ls --json` and the titles in the header of exported Markdown pages
// (a JSON string is also a YAML one).

/// Appends utf8 in double quotes: '"', '\\' and the control characters escaped, all else as it is.
void AppendJsonString(std::string_view utf8, std::string& out);

/// Reads the literal that starts at text[pos] ('"') and moves pos past it; nothing when it is no
/// complete literal. \uXXXX escapes (surrogate pairs included) become UTF-8.
std::optional<std::string> ReadJsonString(std::string_view text, std::size_t& pos);

}  // namespace qel
