/*
 * Turns short strings into notebook pages and back, so that merge tests can state input and
 * expected output in one line per page. PageOf and NotebookOf build pages, and SpecOf and SpecsOf
 * write them out again for comparisons and failure messages.
 */
#pragma once

#include <string>
#include <vector>

#include "merge/notebook_merge.h"

namespace qel::test {

// Small notebooks written as "ID|title|text", with "/" for CR LF in the text.
inline CardData PageOf(const std::string& spec) {
  // Only the first two bars divide the string, so the text may hold more: "3|B|x|y/" gives ID 3,
  // title "B" and text "x|y" with CR LF.
  const std::size_t bar1 = spec.find('|');
  const std::size_t bar2 = spec.find('|', bar1 + 1);
  CardData page;
  page.ID = std::stoi(spec.substr(0, bar1));
  page.Title = spec.substr(bar1 + 1, bar2 - bar1 - 1);
  for (char c : spec.substr(bar2 + 1))
    page.Text += c == '/' ? std::string("\r\n") : std::string(1, c);
  return page;
}

inline std::vector<CardData> NotebookOf(const std::vector<std::string>& specs) {
  std::vector<CardData> pages;
  for (const std::string& spec : specs) pages.push_back(PageOf(spec));
  return pages;
}

// The pointers lead into the vector passed in, which must outlive them and must not grow or shrink
// meanwhile.
inline std::vector<const CardData*> Refs(const std::vector<CardData>& pages) {
  std::vector<const CardData*> refs;
  for (const CardData& page : pages) refs.push_back(&page);
  return refs;
}

inline std::string SpecOf(const CardData& page) {
  std::string text;
  for (std::size_t i = 0; i < page.Text.size(); ++i) {
    // compare stops at the end of the text, so a final CR is simply copied. A lone CR or LF is
    // kept as it is.
    if (page.Text.compare(i, 2, "\r\n") == 0) {
      text += '/';
      ++i;
    } else {
      text += page.Text[i];
    }
  }
  return std::to_string(page.ID) + "|" + page.Title + "|" + text;
}

inline std::vector<std::string> SpecsOf(const std::vector<CardData>& pages) {
  std::vector<std::string> specs;
  for (const CardData& page : pages) specs.push_back(SpecOf(page));
  return specs;
}

}  // namespace qel::test
