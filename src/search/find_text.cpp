#include "search/find_text.h"

#include <algorithm>
#include <cstring>

#include "text/mbstring.h"

namespace qel {

namespace {

// A byte that is no lead byte ends a character wherever it stands, so whether p starts a
// character depends only on the run of lead bytes right before it. RunStart finds the start of
// that run, itself a character start; floor is a known character start at or before p that
// bounds the walk.
size_t RunStart(const char* t, size_t p, size_t floor) {
  while (p > floor && IsLeadByte(static_cast<unsigned char>(t[p - 1]))) --p;
  return p;
}

// Inside a run of lead bytes every character is double-byte; a lead byte before NUL stands alone.
bool StartsCharacter(const char* t, size_t p, size_t runStart) {
  return (p - runStart) % 2 == 0 || t[p] == '\0';
}

}  // namespace

bool IsCharacterStart(const char* text, size_t p, size_t floor) {
  return StartsCharacter(text, p, RunStart(text, p, floor));
}

int FindForward(int start, const std::string& pattern, const std::string& text) {
  const size_t n = text.size();
  const size_t m = pattern.size();
  if (start < 0 || static_cast<size_t>(start) >= n || m == 0) return -1;
  if (m > n - static_cast<size_t>(start)) return -1;
  const char* t = text.data();
  size_t floor = 0;
  size_t pos = static_cast<size_t>(start);
  // memmem skips ahead by the whole pattern, which pays where its first byte is common (a
  // lead byte of Japanese text, a frequent letter).
  while (pos + m <= n) {
    const void* found = memmem(t + pos, n - pos, pattern.data(), m);
    if (found == nullptr) return -1;
    const size_t p = static_cast<const char*>(found) - t;
    if (IsCharacterStart(t, p, floor)) return static_cast<int>(p);
    floor = p + 1;  // p is the trail byte of the character at p - 1
    pos = p + 1;
  }
  return -1;
}

int FindBackward(int start, const std::string& pattern, const std::string& text) {
  const size_t n = text.size();
  const size_t m = pattern.size();
  if (start < 0 || static_cast<size_t>(start) >= n || m == 0 || m > n) return -1;
  const char* t = text.data();
  const char first = pattern[0];
  size_t end = std::min(static_cast<size_t>(start), n - m) + 1;  // candidates lie below end
  // The lead-byte run of a candidate also holds every lower candidate down to its start, so
  // each run is walked once.
  size_t runStart = n;
  while (end > 0) {
    const void* found = memrchr(t, first, end);
    if (found == nullptr) return -1;
    const size_t p = static_cast<const char*>(found) - t;
    if (std::memcmp(t + p + 1, pattern.data() + 1, m - 1) == 0) {
      if (p < runStart) runStart = RunStart(t, p, 0);
      if (StartsCharacter(t, p, runStart)) return static_cast<int>(p);
    }
    end = p;
  }
  return -1;
}

}  // namespace qel
