#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "merge/link_renumber.h"
#include "model/card_list.h"

namespace qel {

// What is kept of a notebook version instead of its bytes: enough to tell whether a side changed
// a page, its title or the order since, but not how two changes of one text go together.
struct PageHash {
  int32_t id = 0;
  uint64_t title = 0;
  uint64_t text = 0;
};

uint64_t HashBytes(std::string_view bytes);
std::vector<PageHash> HashPages(std::span<const CardData* const> pages);
/// The pages of a list in order, for the functions here.
std::vector<const CardData*> PagesOf(const CardList& list);

// The version both sides of a merge started from.
class MergeBase {
 public:
  /// No version is known: the sides are merged page by page.
  static MergeBase Unknown() { return MergeBase(); }
  /// The pages of that version (they must outlive the merge).
  static MergeBase OfPages(std::span<const CardData* const> pages);
  /// Only the hashes of its pages: texts changed on both sides are not merged by lines.
  static MergeBase OfHashes(std::span<const PageHash> hashes);

  bool Known() const { return known_; }
  bool HasBytes() const { return bytes_; }
  int Count() const;
  int32_t ID(int index) const;
  /// Whether the page at index has this title or this text.
  bool SameTitle(int index, const std::string& title) const;
  bool SameText(int index, const std::string& text) const;
  /// With bytes only.
  const CardData& Page(int index) const { return *pages_[static_cast<std::size_t>(index)]; }

 private:
  bool known_ = false;
  bool bytes_ = false;
  std::span<const CardData* const> pages_;
  std::span<const PageHash> hashes_;
};

enum class MergeNoteKind {
  OtherVersion,      // both sides changed the page where the changes overlap
  KeptDeletedThere,  // theirs deleted the page, ours changed it: kept
  KeptDeletedHere,   // ours deleted the page, theirs changed it: kept
  Renumbered,        // both sides added a page under one ID: theirs kept it, ours got a new one
};

struct MergeNote {
  MergeNoteKind kind = MergeNoteKind::OtherVersion;
  int32_t id = 0;     // the page in the result (for Renumbered ours, with its new ID)
  int32_t other = 0;  // OtherVersion: the page holding theirs; Renumbered: the ID it had
  std::string title;  // of the page id
};

struct NotebookMerge {
  std::vector<CardData> pages;
  std::vector<MergeNote> notes;  // in the order of the pages they name
  int taken = 0;                 // pages that the other side added, changed or deleted, taken in
  /// Whether a note asks the user to look: a version kept beside another or a deletion undone.
  bool Conflicts() const;
};

/// The title that the other side's version of a page gets beside ours.
std::string OtherVersionTitle(const std::string& title);

/// Merges theirs into ours. Pages are matched by ID (the n-th page with an ID with the n-th). A
/// page changed on one side takes that side; titles and texts are merged separately, texts
/// changed on both sides by lines; where changes overlap the page keeps ours and theirs follows
/// it as a page of its own. Pages added on one side stay; added on both under one ID, theirs keeps
/// the ID, ours takes the first free one and the links to it in the pages ours added or changed
/// follow (home tells which links lead into the notebook). A page deleted on one side goes unless
/// the other changed it. The order of the side that moved pages holds, theirs when both did. An
/// unknown base merges page by page: pages that differ are both kept, in our order.
NotebookMerge MergeNotebooks(const MergeBase& base, std::span<const CardData* const> ours,
                             std::span<const CardData* const> theirs, const LinkHome& home);

}  // namespace qel
