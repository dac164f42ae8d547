#pragma once

#include <cstddef>
#include <string>

namespace qel {

// The byte search of find and replace. Texts are CP932: a character is one byte, or a lead byte
// (0x81-0x9F, 0xE0-0xFC) and the byte after it unless that byte is NUL or the end, as in
// IsDoubleByteChar. Offsets are byte offsets. A hit always starts at a character start, found by
// stepping over whole characters from the start of the text: a trail byte that has a lead byte's
// value (亜 is 0x88 0x9F) does not hide the character after it, and a position inside a
// double-byte character is never a hit.
//
// With matchCase off the text is searched as UpperCaseSingleByte would fold it (a-z as A-Z where
// it is a character of its own, never as a trail byte), without making the folded copy; the
// pattern must already be folded. Offsets hold in the text itself, as folding moves no byte.

/// Whether a character starts at p (p < size of the text). floor is a character start at or
/// before p that bounds the look back, which goes over the lead bytes right before p only.
bool IsCharacterStart(const char* text, size_t p, size_t floor);

/// The offset of the first hit of pattern at or after start, or -1. -1 as well when start is
/// outside 0..size-1 or the pattern is empty.
int FindForward(int start, const std::string& pattern, const std::string& text,
                bool matchCase = true);

/// The offset of the last hit of pattern at or before start, or -1. -1 as well when start is
/// outside 0..size-1 or the pattern is empty.
int FindBackward(int start, const std::string& pattern, const std::string& text,
                 bool matchCase = true);

}  // namespace qel
