#pragma once

namespace qel {

// Inside a line of page text a lone CR, a lone LF and a NUL are written as these visible control
// pictures wherever the text leaves the program's bytes (the text area, exported files). CP932
// holds none of the three, so they can always be told from the text's own characters.
inline constexpr char16_t kLoneCrPicture = u'\u240D';
inline constexpr char16_t kLoneLfPicture = u'\u240A';
inline constexpr char16_t kNulPicture = u'\u2400';

}  // namespace qel
