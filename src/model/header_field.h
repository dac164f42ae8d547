#pragma once

#include <cstdint>
#include <string_view>

namespace qel {

// A number field of a page header line, read strictly: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits (at most 32 bits, two's complement), and nothing
// after them. Throws ConvertError "'<field>' は整数ではありません" for anything else, an empty
// field included.
int32_t HeaderFieldToInt(std::string_view field);

// A length field: as HeaderFieldToInt, and a negative value is refused the same way.
int32_t HeaderFieldToLength(std::string_view field);

}  // namespace qel
