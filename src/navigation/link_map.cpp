/*
 * Gathers the links of a notebook's pages into one list that can be searched both ways. The
 * constructor scans the pages in order, so links_ runs by page; pageStarts_ cuts it by source
 * page, and byID_ holds sorted keys for the links whose target is in the same notebook. LinksFrom
 * and LinksTo hand out views and pointers into links_, which last no longer than the map.
 */
#include "navigation/link_map.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "model/card_list.h"
#include "text/link_scan.h"
#include "text/link_target.h"
#include "text/mbstring.h"

namespace qel {

namespace {

// Where the page links with one file part lead; a notebook names few files, so each is resolved
// once.
class FileParts {
 public:
  FileParts(const std::string& fileName, bool untitled, std::vector<std::string>& notebooks)
      : fileName_(fileName), untitled_(untitled), notebooks_(notebooks) {}

  // The kind, and for another notebook the position of its name in notebooks.
  std::pair<LinkKind, int> Resolve(std::string_view file) {
    auto found = known_.find(file);
    if (found == known_.end()) {
      std::string notebook = LinkNotebook(file, fileName_, untitled_);
      std::pair<LinkKind, int> target{LinkKind::ThisNotebook, -1};
      if (!IsOpenNotebook(notebook, fileName_)) {
        // Different file parts can resolve to one name; they then share its position, and the name
        // is added once.
        auto [name, added] = positions_.emplace(notebook, static_cast<int>(notebooks_.size()));
        if (added) notebooks_.push_back(std::move(notebook));
        target = {LinkKind::OtherNotebook, name->second};
      }
      found = known_.emplace(file, target).first;
    }
    return found->second;
  }

 private:
  const std::string& fileName_;
  bool untitled_;
  std::vector<std::string>& notebooks_;
  std::unordered_map<std::string, int> positions_;
  // The keys are views into the page texts, so a FileParts must not outlive them; the constructor
  // keeps it as a local.
  std::unordered_map<std::string_view, std::pair<LinkKind, int>> known_;
};

// The ID goes in the upper half, the index in the lower: id 5 and index 3 give 0x8000000500000003.
// Flipping the sign bit sorts negative IDs before positive ones, and links with equal IDs keep the
// order of links_.
uint64_t TargetKey(int32_t id, std::size_t index) {
  return static_cast<uint64_t>(static_cast<uint32_t>(id) ^ 0x80000000u) << 32 |
         static_cast<uint32_t>(index);
}

}  // namespace

LinkMap::LinkMap(const CardList& pages, const std::string& fileName, bool untitled)
    : fileName_(fileName), untitled_(untitled) {
  FileParts files(fileName_, untitled_, notebooks_);
  pageStarts_.reserve(static_cast<std::size_t>(pages.Count()) + 1);
  for (int page = 0; page < pages.Count(); ++page) {
    pageStarts_.push_back(links_.size());
    ForEachLink(pages.Items(page).Text, [&](const Link& link) {
      PageLink& added = links_.emplace_back();
      added.page = page;
      added.offset = link.offset;
      added.length = link.length;
      if (link.id.empty()) return;
      added.id = StrToIntTrunc(std::string(link.id));
      std::tie(added.kind, added.notebook) = files.Resolve(link.file);
      if (added.kind == LinkKind::ThisNotebook) {
        byID_.push_back(TargetKey(added.id, links_.size() - 1));
      }
    });
  }
  // A closing entry, so that the last page has an end too. Pages with 2, 0 and 1 links give 0, 2,
  // 2, 3, and LinksFrom(1) is empty.
  pageStarts_.push_back(links_.size());
  std::sort(byID_.begin(), byID_.end());
}

const std::string& LinkMap::NotebookOf(const PageLink& link) const {
  // Only for links of kind OtherNotebook: the position -1 of the others makes at() throw.
  return notebooks_.at(static_cast<std::size_t>(link.notebook));
}

std::span<const PageLink> LinkMap::LinksFrom(int page) const {
  const std::size_t begin = pageStarts_.at(static_cast<std::size_t>(page));
  const std::size_t end = pageStarts_.at(static_cast<std::size_t>(page) + 1);
  return {links_.data() + begin, end - begin};
}

std::vector<const PageLink*> LinkMap::LinksTo(int32_t id) const {
  std::vector<const PageLink*> found;
  // Index 0 makes the smallest key an ID can have, so the search lands on its first link; the walk
  // ends when the upper half changes.
  for (auto key = std::lower_bound(byID_.begin(), byID_.end(), TargetKey(id, 0));
       key != byID_.end() && *key >> 32 == TargetKey(id, 0) >> 32; ++key) {
    found.push_back(&links_[static_cast<uint32_t>(*key)]);
  }
  return found;
}

int LinkMap::PagesLinkingTo(int32_t id, int page) const {
  int pagesFound = 0;
  int last = -1;
  // By page position: the links of one page stand together.
  for (const PageLink* link : LinksTo(id)) {
    // With links from pages 2, 2 and 4, and page 4 left out, the count is 1.
    if (link->page != page && link->page != last) ++pagesFound;
    last = link->page;
  }
  return pagesFound;
}

std::vector<PageLink> LinksInto(const CardList& other, const std::string& otherName,
                                const std::string& target, int32_t id) {
  const LinkMap map(other, otherName, false);
  std::vector<PageLink> found;
  for (const PageLink& link : map.Links()) {
    if (link.kind == LinkKind::OtherNotebook && link.id == id &&
        IsOpenNotebook(map.NotebookOf(link), target)) {
      found.push_back(link);
      // The position counted in the name list of map, which ends with this call.
      found.back().notebook = -1;
    }
  }
  return found;
}

}  // namespace qel
