/*
 * Tells from names alone whether a file is a conflict copy of a notebook. The candidate must be
 * the notebook's name with something put between stem and extension, and that middle part must
 * have one of two forms.
 */
#include "merge/conflict_copy.h"

#include <cctype>

namespace qel {

namespace {

// The characters go through unsigned char because the ctype functions are undefined for negative
// values other than EOF.
bool AllOf(std::string_view text, std::size_t count, int (*is)(int)) {
  if (text.size() != count) return false;
  for (unsigned char c : text) {
    if (!is(c)) return false;
  }
  return true;
}

int IsDeviceChar(int c) { return std::isupper(c) || std::isdigit(c); }

bool HoldsConflict(std::string_view text) {
  static constexpr std::string_view kWord = "conflict";
  for (std::size_t at = 0; at + kWord.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < kWord.size() && std::tolower(static_cast<unsigned char>(text[at + k])) == kWord[k]) {
      ++k;
    }
    if (k == kWord.size()) return true;
  }
  return false;
}

}  // namespace

bool IsConflictCopyName(std::string_view candidate, std::string_view notebook) {
  const std::size_t dot = notebook.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? notebook : notebook.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : notebook.substr(dot);
  // Being longer than stem and extension together keeps the two from overlapping in the candidate,
  // so the length computed below is at least 1.
  if (candidate.size() <= notebook.size() || !candidate.starts_with(stem) ||
      !candidate.ends_with(ext)) {
    return false;
  }
  const std::string_view middle =
      candidate.substr(stem.size(), candidate.size() - stem.size() - ext.size());
  static constexpr std::string_view kSync = ".sync-conflict-";
  if (middle.starts_with(kSync)) {
    // YYYYMMDD-HHMMSS-DEVICE
    const std::string_view stamp = middle.substr(kSync.size());
    // 8 digits, '-', 6 digits, '-' and 7 characters make 23; the size is tested first to keep the
    // indexing in range.
    return stamp.size() == 23 && stamp[8] == '-' && stamp[15] == '-' &&
           AllOf(stamp.substr(0, 8), 8, [](int c) -> int { return std::isdigit(c); }) &&
           AllOf(stamp.substr(9, 6), 6, [](int c) -> int { return std::isdigit(c); }) &&
           AllOf(stamp.substr(16), 7, IsDeviceChar);
  }
  return middle.size() > 3 && middle.starts_with(" (") && middle.ends_with(")") &&
         HoldsConflict(middle);
}

}  // namespace qel
