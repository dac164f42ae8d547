#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qel {

/// The three-way merge of a page text by lines (a line ends at CR LF): the changes from base to
/// ours and from base to theirs, both applied. Nothing when they overlap.
std::optional<std::string> MergeLines(std::string_view base, std::string_view ours,
                                      std::string_view theirs);

}  // namespace qel
