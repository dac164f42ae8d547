/*
 * Collects the hits in the unchanged text first, then builds the new text in one pass from the
 * replacement and the pieces between the hits. The caller's string is overwritten at the end, and
 * not at all without a hit.
 */
#include "search/replace_all.h"

#include <utility>

#include "text/find_text.h"
#include "text/sjis_case.h"

namespace qel {

std::vector<std::size_t> HitsToReplace(const std::string& text, int start,
                                       const std::string& findText, bool matchCase) {
  const std::string pattern = matchCase ? findText : UpperCaseSingleByte(findText);
  std::vector<std::size_t> hits;
  const int length = static_cast<int>(pattern.size());
  // Going on at hit + length keeps hits from overlapping: "aa" in "aaaa" is found at 0 and 2.
  for (int hit = FindForward(start, pattern, text, matchCase); hit >= 0;
       hit = FindForward(hit + length, pattern, text, matchCase)) {
    hits.push_back(static_cast<std::size_t>(hit));
  }
  return hits;
}

int ReplaceAll(std::string& text, int start, const std::string& findText,
               const std::string& replacement, bool matchCase) {
  const std::vector<std::size_t> hits = HitsToReplace(text, start, findText, matchCase);
  if (hits.empty()) return 0;
  std::string result;
  result.reserve(text.size());
  std::size_t copied = 0;
  // Replacing "bc" by "X" in "abcabc" has hits 1 and 4: "a" and "X" are added and copied becomes
  // 3, then again "a" and "X" with copied 6, which gives "aXaX".
  for (const std::size_t hit : hits) {
    result.append(text, copied, hit - copied);
    result += replacement;
    // The search stepped by the pattern's length, so upper-casing must keep the byte count of
    // findText.
    copied = hit + findText.size();
  }
  result.append(text, copied, std::string::npos);
  text = std::move(result);
  return static_cast<int>(hits.size());
}

}  // namespace qel
