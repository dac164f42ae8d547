#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/char_fold.h"

namespace qel {

struct TextHit {
  std::size_t offset = 0;
  std::size_t length = 0;  // bytes of the text itself, which may differ from the pattern's
};

// Where a scan of one text stands: the next candidate position and a character start at or
// before it, so that a scan can stop anywhere and go on later.
struct ScanCursor {
  std::size_t pos = 0;
  std::size_t charStart = 0;
};

// A pattern compiled for one set of fold options. A hit starts at a character start (never on a
// trail byte, nor on a voiced mark that folds together with the kana before it) and covers whole
// characters whose folded codes equal the pattern's. Hits found one after another never overlap.
class FoldMatcher {
 public:
  FoldMatcher(std::string_view pattern, FoldOptions options);

  /// True for an empty pattern, which never matches.
  bool Empty() const { return units_.empty(); }

  /// The bytes that a hit at p covers, or 0 when the folded characters from p on differ from the
  /// pattern or the text ends first. Whether p starts a character is not checked.
  std::size_t MatchAt(std::string_view text, std::size_t p) const;

  /// The next hit that starts at or after cursor.pos and before stop (clamped to the text). On a
  /// hit the cursor moves past it; otherwise to stop, and the result is false.
  bool NextHit(std::string_view text, ScanCursor& cursor, std::size_t stop, TextHit& hit) const;

 private:
  struct Alternative {  // a character that folds to the pattern's first one
    unsigned char first;
    unsigned char second;
    bool wide;
    // Both bytes sixteen times, for comparing sixteen positions at once.
    alignas(16) unsigned char firsts[16];
    alignas(16) unsigned char seconds[16];
  };
  bool IsHitStart(const char* t, std::size_t p, std::size_t& charStart) const;
  // A hit of length bytes at p, when p may start one: the cursor moves past it.
  bool Accept(const char* t, std::size_t p, std::size_t length, ScanCursor& cursor,
              TextHit& hit) const;
  bool IsCandidate(const unsigned char* t, std::size_t n, std::size_t p) const;
  unsigned CandidateMask(const unsigned char* t, std::size_t p) const;

  CharFold fold_;
  std::string pattern_;              // as given, for the search without folding
  std::vector<CharCode> units_;      // the pattern's folded characters
  std::vector<Alternative> firsts_;  // what a hit can begin with
  bool exact_ = false;               // nothing folds to or from any character of the pattern
};

}  // namespace qel
