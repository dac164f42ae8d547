#pragma once

#include <string>

namespace qel {

// Letter case in CP932 text: only the one-byte characters a-z have an upper case. A trail byte
// may have a letter's value (ヂ is 0x83 0x61, ア is 0x83 0x41), so the text is taken character by
// character, never byte by byte.

/// Upper-cases the one-byte characters a-z of source into dest; double-byte characters keep both
/// bytes (ヂ, 0x83 0x61, stays apart from ア, 0x83 0x41). dest's storage is reused.
void UpperCaseSingleByte(const std::string& source, std::string& dest);

/// The same, returning the copy.
std::string UpperCaseSingleByte(const std::string& source);

}  // namespace qel
