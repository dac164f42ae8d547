#include "navigation/link_map.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "model/card_list.h"
#include "navigation/link_scan.h"
#include "navigation/link_target.h"
#include "text/mbstring.h"

namespace qel {

namespace {

// Where the page links with one file part lead; a notebook names few files, so each is resolved
// once.
class FileParts {
 public:
  FileParts(const std::string& fileName, bool untitled)
      : fileName_(fileName), untitled_(untitled) {}

  const std::pair<LinkKind, std::string>& Resolve(std::string_view file) {
    auto found = known_.find(file);
    if (found == known_.end()) {
      std::string notebook = LinkNotebook(file, fileName_, untitled_);
      const LinkKind kind =
          IsOpenNotebook(notebook, fileName_) ? LinkKind::ThisNotebook : LinkKind::OtherNotebook;
      if (kind == LinkKind::ThisNotebook) notebook.clear();
      found = known_.emplace(file, std::make_pair(kind, std::move(notebook))).first;
    }
    return found->second;
  }

 private:
  const std::string& fileName_;
  bool untitled_;
  std::unordered_map<std::string_view, std::pair<LinkKind, std::string>> known_;
};

}  // namespace

LinkMap::LinkMap(const CardList& pages, const std::string& fileName, bool untitled) {
  FileParts files(fileName, untitled);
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
      const auto& [kind, notebook] = files.Resolve(link.file);
      added.kind = kind;
      if (kind == LinkKind::OtherNotebook) {
        added.notebook = notebook;
      } else {
        byID_.emplace_back(added.id, links_.size() - 1);
      }
    });
  }
  pageStarts_.push_back(links_.size());
  std::sort(byID_.begin(), byID_.end());
}

std::span<const PageLink> LinkMap::LinksFrom(int page) const {
  const std::size_t begin = pageStarts_.at(static_cast<std::size_t>(page));
  const std::size_t end = pageStarts_.at(static_cast<std::size_t>(page) + 1);
  return {links_.data() + begin, end - begin};
}

std::vector<const PageLink*> LinkMap::LinksTo(int32_t id) const {
  auto first = std::lower_bound(byID_.begin(), byID_.end(), std::make_pair(id, std::size_t{0}));
  std::vector<const PageLink*> found;
  for (; first != byID_.end() && first->first == id; ++first)
    found.push_back(&links_[first->second]);
  return found;
}

int LinkMap::PagesLinkingTo(int32_t id, int page) const {
  int pagesFound = 0;
  int last = -1;
  // By page position: the links of one page stand together.
  for (const PageLink* link : LinksTo(id)) {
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
        IsOpenNotebook(link.notebook, target)) {
      found.push_back(link);
    }
  }
  return found;
}

}  // namespace qel
