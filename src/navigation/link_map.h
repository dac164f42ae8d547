#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class CardList;

enum class LinkKind {
  Desktop,        // no ID: a file that the desktop opens
  ThisNotebook,   // a page of the notebook that holds the link
  OtherNotebook,  // a page of another notebook file
};

// One link of a notebook's page texts.
struct PageLink {
  int page = 0;            // position of the page that holds it
  std::size_t offset = 0;  // of its "<" in the page text
  std::size_t length = 0;  // "<" through ">"
  LinkKind kind = LinkKind::Desktop;
  int32_t id = 0;     // the ID part read as a number (page links)
  int notebook = -1;  // OtherNotebook: the position of its file name in LinkMap::Notebooks()
};

// Every link of a notebook, found by the link scanner, and for each page ID the links that lead
// to it inside the notebook (links without a file part, and links whose file part names the
// notebook itself as a jump decides it). Built in one pass over the page texts; it does not follow
// later edits, so it is made anew for each use.
class LinkMap {
 public:
  /// The links of pages, a notebook named fileName (untitled: never saved, which leaves bare file
  /// parts as written).
  LinkMap(const CardList& pages, const std::string& fileName, bool untitled);

  /// The notebook's name and whether it was never saved, as the map was made for them.
  const std::string& FileName() const { return fileName_; }
  bool Untitled() const { return untitled_; }
  /// All links, by page position and then by offset.
  const std::vector<PageLink>& Links() const { return links_; }
  /// The file names that following the links to other notebooks opens, each once.
  const std::vector<std::string>& Notebooks() const { return notebooks_; }
  /// The file name of a link to another notebook.
  const std::string& NotebookOf(const PageLink& link) const;
  /// The links of the page at position page.
  std::span<const PageLink> LinksFrom(int page) const;
  /// The links inside the notebook that lead to page ID id, by page position and offset.
  std::vector<const PageLink*> LinksTo(int32_t id) const;
  /// How many pages other than the page at position page link to id.
  int PagesLinkingTo(int32_t id, int page) const;

 private:
  std::string fileName_;
  bool untitled_ = false;
  std::vector<PageLink> links_;
  std::vector<std::string> notebooks_;
  std::vector<std::size_t> pageStarts_;  // index of each page's first link, and the count
  // The links inside the notebook by target: the ID (offset to sort as unsigned) in the high
  // half, the index in links_ in the low half, sorted.
  std::vector<uint64_t> byID_;
};

/// The links of notebook other (named otherName) that lead to page id of the notebook named
/// target: page links whose file part, completed from other's folder, names target. Their
/// notebook field is -1.
std::vector<PageLink> LinksInto(const CardList& other, const std::string& otherName,
                                const std::string& target, int32_t id);

}  // namespace qel
