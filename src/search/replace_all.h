#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qel {

/// Replaces, in the CP932 text, every hit of findText at or after start by replacement and
/// returns how many there were. Hits follow FindForward's rules (character starts only) on the
/// text as it was, so neither a replacement nor the bytes before it make a new hit; after a hit
/// the search goes on behind it. With matchCase off, a-z of one-byte characters equal A-Z. No
/// hit, an empty findText or a start outside 0..size-1 leave the text as it is.
int ReplaceAll(std::string& text, int start, const std::string& findText,
               const std::string& replacement, bool matchCase);

/// The offsets of the hits that ReplaceAll replaces, ascending; each is findText.size() bytes.
std::vector<std::size_t> HitsToReplace(const std::string& text, int start,
                                       const std::string& findText, bool matchCase);

}  // namespace qel
