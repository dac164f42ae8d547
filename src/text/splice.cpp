#include "text/splice.h"

#include <algorithm>
#include <utility>

namespace qel {

Splice SpliceBetween(std::string_view before, std::string_view after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  const std::size_t start = static_cast<std::size_t>(
      std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first -
      before.begin());
  std::size_t end = 0;
  while (end < shorter - start &&
         before[before.size() - 1 - end] == after[after.size() - 1 - end]) {
    ++end;
  }
  return {start, std::string(before.substr(start, before.size() - start - end)),
          std::string(after.substr(start, after.size() - start - end))};
}

bool ApplySplice(std::string& text, const Splice& splice) {
  if (splice.offset > text.size() ||
      std::string_view(text).substr(splice.offset, splice.removed.size()) != splice.removed) {
    return false;
  }
  text.replace(splice.offset, splice.removed.size(), splice.inserted);
  return true;
}

Splice Inverse(Splice splice) {
  std::swap(splice.removed, splice.inserted);
  return splice;
}

}  // namespace qel
