#pragma once

#include <string>

namespace qel {

/// Writes every character that CP932 holds under two or three codes (NEC row 13 and JIS row 2,
/// the NEC-selected and the IBM extensions) under the one code that the codec encodes it as, in
/// place: each such code is two bytes, so every offset holds. Returns whether the text holds a
/// character that has such codes, before or after.
bool CanonicalizeDuplicateCodes(std::string& cp932);

}  // namespace qel
