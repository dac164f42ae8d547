#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "navigation/link_map.h"

namespace qel {

class CardList;

// Why a link leads nowhere, or probably to the wrong page.
enum class LinkProblem {
  NoSuchPage,    // no page of the target notebook has the ID
  NoSuchFile,    // the target notebook file, or the file a link without an ID names, is missing
  CannotRead,    // the target file exists but does not read as a notebook
  TitleChanged,  // the title written before the link is not the target's title
};

struct BrokenLink {
  const PageLink* link = nullptr;  // into the LinkMap that was checked
  LinkProblem problem = LinkProblem::NoSuchPage;
  std::string title;  // TitleChanged: the target's title now (CP932)
};

// The position of the first page with each ID, as IndexOfID finds it.
using PageIndex = std::unordered_map<int32_t, int>;
PageIndex IndexByID(const CardList& pages);

// The notebooks that links name besides the open one, each read from its file once.
class OtherNotebooks {
 public:
  struct Notebook {
    std::unique_ptr<CardList> pages;  // nullptr when the file cannot be read
    PageIndex index;
    LinkProblem problem = LinkProblem::NoSuchFile;  // why pages is nullptr
  };
  /// The notebook file name (CP932), read on first use.
  const Notebook& Find(const std::string& name);

 private:
  std::map<std::string, Notebook> read_;
};

/// The page links of map (made from pages) that lead nowhere, and those whose written title
/// differs from their target's title, and the links without an ID that name a missing file
/// (URLs are not checked), in the map's order.
std::vector<BrokenLink> CheckLinks(const CardList& pages, const LinkMap& map,
                                   OtherNotebooks& others);

/// The title that link insertion wrote before the link at offset ("title", TAB, link): the text
/// from the start of its line up to that TAB. Nothing when no TAB stands right before the link.
std::optional<std::string_view> WrittenTitle(std::string_view text, std::size_t offset);

/// text with the title written before the link at offset (see WrittenTitle) replaced by title;
/// text as it is when no title is written there.
std::string WithTitle(const std::string& text, std::size_t offset, const std::string& title);

/// Whether written ends with title at a character start (an insertion in the middle of a line
/// leaves the text before it in front of the title).
bool ShowsTitle(std::string_view written, std::string_view title);

}  // namespace qel
