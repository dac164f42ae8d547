#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/link_scan.h"

namespace qel {

/// Whether a character of CP932 text starts at offset at, given that one starts at from (at >=
/// from). Looks back only over the lead-byte values before at: a byte of any other value ends a
/// character, whatever it is.
bool IsCharStart(std::string_view text, std::size_t from, std::size_t at);

/// The line of text (without its line end) that holds the link at offset, length, cut to about
/// context bytes on each side of the link, at character starts.
std::string_view LinkLine(std::string_view text, std::size_t offset, std::size_t length,
                          std::size_t context = 60);

/// Offset of the start of the line that holds offset.
std::size_t LineStart(std::string_view text, std::size_t offset);

/// The link of text that a caret at offset caret stands in: one that holds the caret or starts
/// at it, else one that ends right before it.
std::optional<Link> LinkAtCaret(std::string_view text, std::size_t caret);

}  // namespace qel
