#pragma once

#include <cstdint>
#include <string>

namespace qel {

// Helpers that treat CP932 byte strings as characters: one byte, or a lead byte (0x81-0x9F,
// 0xE0-0xFC) followed by a trail byte that is not NUL. Trail bytes overlap ASCII (0x81 0x40 is
// the ideographic space, 0x40 is "@"), so every cut steps over whole characters. The pointer
// forms treat a NUL byte as the end of the text; a lead byte right before it is a one-byte
// character. None of these functions raises an error.

/// True for a lead byte of CP932 (0x81-0x9F, 0xE0-0xFC), whatever follows it.
bool IsLeadByte(unsigned char b);

/// True when a double-byte character starts at p.
bool IsDoubleByteChar(const char* p);

/// At the terminating NUL: returns 0 and p stays. Otherwise moves p over one character and
/// returns its width, 1 or 2.
unsigned char NextChar(const char*& p);

/// At the NUL of src: returns 0 and copies nothing. With wholeChar and a double-byte character at
/// src: copies both bytes and returns 2; otherwise copies one byte and returns 1. Both positions
/// move by the width. Writes no terminator.
unsigned char CopyChar(char*& dest, const char*& src, bool wholeChar);

/// Compares the characters at p1 and p2 (neither may be at its NUL): negative, 0 or positive.
/// On 0 both positions move over their character. Bytes are compared as unsigned values.
/// ignoreCase folds ASCII letters of one-byte characters only; double-byte characters are always
/// compared byte for byte (ignoreCaseDbcs has no effect beyond that). The program compares only
/// against its delimiters "@" and "*" with case respected, for which this is exact.
int CompareChar(const char*& p1, const char*& p2, bool ignoreCase, bool ignoreCaseDbcs);

/// text itself when text begins with the whole prefix, compared character by character; nullptr
/// otherwise. An empty prefix matches only an empty text.
const char* MatchPrefix(const char* text, const char* prefix);

/// Cuts the part of s before the first delimiter that stands at a character start into head and
/// leaves in s what follows the delimiter. Without a match, or when s or the delimiter is empty,
/// head is all of s and s becomes empty. s is scanned to its length: a NUL byte inside it is a
/// one-byte character.
void SplitHead(std::string& s, const std::string& delimiter, std::string& head);

/// width < 1: empty. width < length: the last width bytes. Otherwise s preceded by blanks up to
/// width bytes.
std::string RightJustify(const std::string& s, int width);

/// count copies of s; empty when s is empty or count <= 0.
std::string RepeatString(const std::string& s, int count);

/// Appends src count times at the terminating NUL of dest and terminates it again. The caller
/// provides room for count * strlen(src) + 1 more bytes. Returns dest.
char* AppendRepeated(char* dest, const char* src, int count);

/// The value of a hexadecimal digit 0-9, A-F or a-f; -1 for any other byte.
int HexDigitValue(char c);

/// Lenient conversion: "$" and hexadecimal digits (two's complement, at most 32 bits), or a
/// decimal number with blanks around it, a sign, a fraction after "." and an exponent, truncated
/// toward zero. Every other input, and every value outside the 32-bit range, gives 0.
int32_t StrToIntTrunc(const std::string& s);

}  // namespace qel
