/*
 * Checks the links of a LinkMap against their targets and rewrites the title written before a
 * link. CheckLinks goes through the map once: desktop links are tested as files, page links are
 * looked up by ID in the open notebook's index or in one that OtherNotebooks loads and keeps. The
 * results point into the map and its offsets count in the page texts, so the map must outlive the
 * results and the texts must be those it was made from.
 */
#include "navigation/link_check.h"

#include <filesystem>
#include <system_error>

#include "model/card_list.h"
#include "navigation/link_line.h"
#include "text/errors.h"
#include "text/file_name_case.h"
#include "text/link_scan.h"
#include "text/link_target.h"
#include "text/os_path.h"

namespace qel {

namespace {

// The name under which following a link opens the file (on a case-sensitive file system the
// one file that differs only in the case of a-z), or nothing when no such file exists.
std::optional<std::string> ExistingFile(const std::string& name) {
  try {
    const std::string existing = ExistingNameIgnoringCase(name);
    std::error_code error;
    if (std::filesystem::exists(OsPath(existing), error)) return existing;
  } catch (const ConvertError&) {
    // A name with no path of its own names no file.
  }
  return std::nullopt;
}

}  // namespace

PageIndex IndexByID(const CardList& pages) {
  PageIndex index;
  // Counting down lets the first page win: with ID 7 at positions 2 and 5, 5 is written first and
  // then overwritten by 2.
  for (int i = pages.Count() - 1; i >= 0; --i) index[pages.Items(i).ID] = i;
  return index;
}

const OtherNotebooks::Notebook& OtherNotebooks::Find(const std::string& name) {
  auto found = read_.find(name);
  if (found != read_.end()) return found->second;
  Notebook notebook;
  if (const auto existing = ExistingFile(name)) {
    // Set before the load, so that a nonzero result and an exception both leave it as the reason;
    // pages is filled only after a load that returned 0.
    notebook.problem = LinkProblem::CannotRead;
    auto pages = std::make_unique<CardList>();
    try {
      if (pages->LoadFromFile(*existing) == 0) {
        notebook.index = IndexByID(*pages);
        notebook.pages = std::move(pages);
      }
    } catch (const std::runtime_error&) {
      // A ConvertError or InOutError of the reader: the reason stays CannotRead.
    }
  }
  // A failure is kept as well, so a missing file is looked for once. Entries of a std::map stay
  // where they are, which keeps earlier references good as more notebooks are added.
  return read_.emplace(name, std::move(notebook)).first->second;
}

std::vector<BrokenLink> CheckLinks(const CardList& pages, const LinkMap& map,
                                   OtherNotebooks& others) {
  const PageIndex ownIndex = IndexByID(pages);
  std::vector<BrokenLink> broken;
  for (const PageLink& link : map.Links()) {
    if (link.kind == LinkKind::Desktop) {
      const std::string_view text = pages.Items(link.page).Text;
      const auto written = FirstLink(text.substr(link.offset, link.length));
      if (written && LinkedFileMissing(written->file, map.FileName(), map.Untitled())) {
        broken.push_back({&link, LinkProblem::NoSuchFile, {}});
      }
      continue;
    }
    const CardList* target = &pages;
    const PageIndex* index = &ownIndex;
    if (link.kind == LinkKind::OtherNotebook) {
      const OtherNotebooks::Notebook& other = others.Find(map.NotebookOf(link));
      if (!other.pages) {
        broken.push_back({&link, other.problem, {}});
        continue;
      }
      target = other.pages.get();
      index = &other.index;
    }
    const auto page = index->find(link.id);
    if (page == index->end()) {
      broken.push_back({&link, LinkProblem::NoSuchPage, {}});
      continue;
    }
    const auto written = WrittenTitle(pages.Items(link.page).Text, link.offset);
    if (written && !ShowsTitle(*written, target->Items(page->second).Title)) {
      broken.push_back({&link, LinkProblem::TitleChanged, target->Items(page->second).Title});
    }
  }
  return broken;
}

std::optional<std::string_view> WrittenTitle(std::string_view text, std::size_t offset) {
  if (offset == 0 || text[offset - 1] != '\t') return std::nullopt;
  const std::size_t start = LineStart(text, offset);
  // "Foo", a TAB and a link at offset 4 give "Foo"; a TAB at the line start gives an empty title,
  // not nothing.
  return text.substr(start, offset - 1 - start);
}

std::string WithTitle(const std::string& text, std::size_t offset, const std::string& title) {
  const auto written = WrittenTitle(text, offset);
  if (!written) return text;
  const std::size_t start = LineStart(text, offset);
  return text.substr(0, start) + title + text.substr(offset - 1);
}

bool ShowsTitle(std::string_view written, std::string_view title) {
  if (!written.ends_with(title)) return false;
  // A trail byte can have the value of a letter: the bytes 0x83 0x41 are one character, yet they
  // end with "A", and only this test tells the two apart.
  return IsCharStart(written, 0, written.size() - title.size());
}

}  // namespace qel
