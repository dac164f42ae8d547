#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/char_fold.h"
#include "text/fold_matcher.h"

namespace qel {

class CardList;

// The hit list shows this many hits at most; the count goes on past it.
inline constexpr std::size_t kFindAllHitLimit = 10000;

struct FindAllOptions {
  FoldOptions fold;
  bool titles = false;  // titles are searched too, each before its page's text
};

struct FoundHit {
  int page = 0;  // position in the page list
  int32_t pageId = 0;
  bool inTitle = false;
  int line = 0;  // 1-based line of a hit in the text; 0 in the title
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The page shown in the main window, as its controls hold it, unsaved edits included.
struct ShownPage {
  int index = -1;
  std::string title;
  std::string text;
};

// Every hit of a pattern in every page, title first when titles are searched, in page order. It
// runs in slices: the page list is read afresh at each slice and must stay as it was in between
// (the caller starts a new search when it changes; a changed list never makes a slice read
// outside a page).
class FindAllSearch {
 public:
  using Clock = std::chrono::steady_clock;

  FindAllSearch(const CardList& pages, ShownPage shown, std::string_view pattern,
                FindAllOptions options, std::size_t hitLimit = kFindAllHitLimit);

  /// Searches on until every page is done (true) or the clock has passed deadline (false),
  /// looked at about every 256 KB of text and after each page.
  bool Run(Clock::time_point deadline);
  /// Runs to the end.
  void RunAll() { Run(Clock::time_point::max()); }
  bool Done() const;

  /// The first hitLimit hits.
  const std::vector<FoundHit>& Hits() const { return hits_; }
  /// All hits, also those past the limit.
  std::size_t HitCount() const { return hitCount_; }
  /// Pages with at least one hit.
  int PageCount() const { return pageCount_; }
  const FoldMatcher& Matcher() const { return matcher_; }
  /// The title or text of a page as searched: the page shown's from its controls.
  const std::string& TextOf(int page, bool inTitle) const;

 private:
  void Record(const TextHit& hit, const std::string& field);
  void NextField();

  const CardList& pages_;
  ShownPage shown_;
  FoldMatcher matcher_;
  bool titles_;
  std::size_t hitLimit_;
  std::vector<FoundHit> hits_;
  std::size_t hitCount_ = 0;
  int pageCount_ = 0;

  int page_ = 0;
  bool inTitle_;
  bool pageHit_ = false;
  ScanCursor cursor_;
  int line_ = 1;             // line of linePos_ in the text
  std::size_t linePos_ = 0;  // how far line breaks are counted
};

// The hit within its line: at most about contextBytes of the line on either side, cut at whole
// characters, without the line break.
struct HitContext {
  std::string before;
  std::string hit;
  std::string after;
};
HitContext ContextOfHit(const std::string& text, std::size_t offset, std::size_t length,
                        std::size_t contextBytes);

// Changes when pages are added, removed or moved, or a title or text changes its length: a hit list
// from before is then stale. The page shown counts with the title and text of its controls.
uint64_t PageListFingerprint(const CardList& pages, const ShownPage& shown);

}  // namespace qel
