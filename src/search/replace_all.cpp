#include "search/replace_all.h"

#include <utility>

#include "text/find_text.h"
#include "text/sjis_case.h"

namespace qel {

int ReplaceAll(std::string& text, int start, const std::string& findText,
               const std::string& replacement, bool matchCase) {
  const std::string pattern = matchCase ? findText : UpperCaseSingleByte(findText);
  int hit = FindForward(start, pattern, text, matchCase);
  if (hit < 0) return 0;
  std::string result;
  result.reserve(text.size());
  int count = 0;
  size_t copied = 0;
  const int length = static_cast<int>(pattern.size());
  while (hit >= 0) {
    result.append(text, copied, static_cast<size_t>(hit) - copied);
    result += replacement;
    copied = static_cast<size_t>(hit + length);
    ++count;
    hit = FindForward(hit + length, pattern, text, matchCase);
  }
  result.append(text, copied, std::string::npos);
  text = std::move(result);
  return count;
}

}  // namespace qel
