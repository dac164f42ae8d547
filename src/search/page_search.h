#pragma once

#include <string>

namespace qel {

class CardList;

struct PageHit {
  int page = -1;    // -1: no hit
  int offset = -1;  // byte offset into the page's text
};

// Searches the stored texts of the pages after current, nearest first (down), or of the pages
// before it, nearest first, each from its end (up), and stops at the first page with a hit.
// pattern is already upper-cased when matchCase is off. The search never wraps.
PageHit FindInOtherPages(const CardList& pages, int current, const std::string& pattern,
                         bool matchCase, bool down);

}  // namespace qel
