/*
 * Merges two versions of a notebook page by page, against a base given as whole pages, as hashes
 * or not at all. Merger matches the pages by key and works in a fixed order: Sort decides which
 * pages stay, GiveFreshIds renumbers our new pages that clash, MergeContents settles titles and
 * texts, and Finish orders the pages and writes the notes. The steps share items_, where an item
 * is named by its index and mostly points at titles and texts of the input, which must therefore
 * outlive the run.
 */
#include "merge/notebook_merge.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_map>

#include "merge/line_merge.h"
#include "merge/page_order.h"
#include "model/page_key.h"
#include "text/hash64.h"
#include "text/sjis_literal.h"

namespace qel {

uint64_t HashBytes(std::string_view bytes) {
  Hash64 hash;
  hash.Update(bytes);
  return hash.Digest();
}

std::vector<PageHash> HashPages(std::span<const CardData* const> pages) {
  std::vector<PageHash> hashes;
  hashes.reserve(pages.size());
  for (const CardData* page : pages) {
    hashes.push_back({page->ID, HashBytes(page->Title), HashBytes(page->Text)});
  }
  return hashes;
}

// Collects pointers and copies no page, so list must outlive the result and stay unchanged while
// it is used.
std::vector<const CardData*> PagesOf(const CardList& list) {
  std::vector<const CardData*> pages;
  pages.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) pages.push_back(&list.Items(i));
  return pages;
}

// Keeps the span, not the pages, so the caller's storage must outlive the base. Comparisons are
// then exact, and a text changed on both sides can be merged by lines.
MergeBase MergeBase::OfPages(std::span<const CardData* const> pages) {
  MergeBase base;
  base.known_ = true;
  base.bytes_ = true;
  base.pages_ = pages;
  return base;
}

// Hashes can tell whether a title or text changed but hold no text to merge from, so a text that
// both sides changed differently ends as an overlap.
MergeBase MergeBase::OfHashes(std::span<const PageHash> hashes) {
  MergeBase base;
  base.known_ = true;
  base.hashes_ = hashes;
  return base;
}

int MergeBase::Count() const { return static_cast<int>(bytes_ ? pages_.size() : hashes_.size()); }

int32_t MergeBase::ID(int index) const {
  const auto i = static_cast<std::size_t>(index);
  return bytes_ ? pages_[i]->ID : hashes_[i].id;
}

bool MergeBase::SameTitle(int index, const std::string& title) const {
  const auto i = static_cast<std::size_t>(index);
  return bytes_ ? pages_[i]->Title == title : hashes_[i].title == HashBytes(title);
}

bool MergeBase::SameText(int index, const std::string& text) const {
  const auto i = static_cast<std::size_t>(index);
  return bytes_ ? pages_[i]->Text == text : hashes_[i].text == HashBytes(text);
}

// Counts every kind of note but Renumbered: a page kept though one side deleted it, or two
// versions side by side.
bool NotebookMerge::Conflicts() const {
  for (const MergeNote& note : notes) {
    if (note.kind != MergeNoteKind::Renumbered) return true;
  }
  return false;
}

std::string OtherVersionTitle(const std::string& title) {
  return title + QEL_SJIS("（ほかの変更）");
}

namespace {

int Find(const std::unordered_map<PageKey, int>& positions, PageKey key) {
  const auto found = positions.find(key);
  return found == positions.end() ? -1 : found->second;
}

// One page of the result: taken whole from a side (the pointers) or made by the merge.
struct Item {
  int32_t id = 0;
  bool freshId = false;  // gets the first free ID, not given yet
  bool beside = false;   // theirs beside our page otherVersion points from
  // A pointer that is set wins over the string below it; null means that the merge made the value
  // and the item owns it.
  const std::string* titleFrom = nullptr;
  const std::string* textFrom = nullptr;
  std::string title;
  std::string text;
  int otherVersion = -1;  // the item holding theirs beside this one
};

// The pages of both sides matched by key, in three steps: what becomes of each page, the fresh
// IDs, then the merged titles and texts.
class Merger {
 public:
  Merger(const MergeBase& base, std::span<const CardData* const> ours,
         std::span<const CardData* const> theirs, const LinkHome& home)
      : base_(base), ours_(ours), theirs_(theirs), home_(home) {}

  NotebookMerge Run() {
    baseKeys_ = PageKeys(base_.Count(), [&](int i) { return base_.ID(i); });
    ourKeys_ = PageKeys(static_cast<int>(ours_.size()), [&](int i) { return ours_[i]->ID; });
    theirKeys_ = PageKeys(static_cast<int>(theirs_.size()), [&](int i) { return theirs_[i]->ID; });
    ourItem_.assign(ours_.size(), -1);
    theirItem_.assign(theirs_.size(), -1);
    Sort();
    GiveFreshIds();
    MergeContents();
    return Finish();
  }

 private:
  struct Match {
    int item;
    int base;  // -1: no base known
    int ours;
    int theirs;
  };
  struct Note {
    MergeNoteKind kind;
    int item;
    int32_t other = 0;
  };

  // Needs a page that is in the base: basePos must not be -1.
  bool Changed(int basePos, const CardData& page) const {
    return !base_.SameTitle(basePos, page.Title) || !base_.SameText(basePos, page.Text);
  }

  // A null whole makes an empty item for the caller to fill in.
  int NewItem(const CardData* whole) {
    Item& item = items_.emplace_back();
    if (whole) {
      item.id = whole->ID;
      item.titleFrom = &whole->Title;
      item.textFrom = &whole->Text;
    }
    return static_cast<int>(items_.size()) - 1;
  }

  Item& ItemAt(int index) { return items_[static_cast<std::size_t>(index)]; }

  // Which pages stay, and which of them the merge must look into.
  void Sort() {
    const auto basePos = PositionsOf(baseKeys_);
    const auto ourPos = PositionsOf(ourKeys_);
    const auto theirPos = PositionsOf(theirKeys_);
    for (std::size_t o = 0; o < ours_.size(); ++o) {
      const CardData& our = *ours_[o];
      const int b = Find(basePos, ourKeys_[o]);
      const int t = Find(theirPos, ourKeys_[o]);
      const int self = static_cast<int>(o);
      // Ours left the page as the base had it, so a deletion by theirs stands: no item is made and
      // ourItem_ stays -1.
      if (b >= 0 && !Changed(b, our)) {
        if (t < 0) {
          ++taken_;  // deleted there
          continue;
        }
      } else {
        // A page without a base entry counts as changed too. Each page listed here gets its item
        // just below, which GiveFreshIds relies on when it looks up ourItem_.
        ourChanged_.push_back(self);
      }
      const int item = ourItem_[o] = NewItem(&our);
      if (t < 0) {
        if (b >= 0) notes_.push_back({MergeNoteKind::KeptDeletedThere, item});
        continue;
      }
      const CardData& their = *theirs_[static_cast<std::size_t>(t)];
      // Both sides added the very same page: one item serves both, without a note.
      if (b < 0 && our.Title == their.Title && our.Text == their.Text) {
        theirItem_[static_cast<std::size_t>(t)] = item;
      } else if (b < 0 && base_.Known()) {
        // Two new pages that happen to share an ID: theirs keeps it.
        ItemAt(item).freshId = true;
        // If the base ends at ID 4 and each side added a different page 5, both pages get an item:
        // theirs stays 5, and ours waits for GiveFreshIds.
        theirItem_[static_cast<std::size_t>(t)] = NewItem(&their);
        renumbered_.push_back(self);
        ++taken_;
      } else {
        // One item stands for both sides and holds our version until MergeContents looks at it.
        // Here b is -1 only when no base is known.
        theirItem_[static_cast<std::size_t>(t)] = item;
        matched_.push_back({item, b, self, t});
      }
    }
    // Now the pages that only theirs has. One unchanged since the base was deleted by ours and
    // stays away; one that theirs added or changed is taken.
    for (std::size_t t = 0; t < theirs_.size(); ++t) {
      if (Find(ourPos, theirKeys_[t]) >= 0) continue;
      const CardData& their = *theirs_[t];
      const int b = Find(basePos, theirKeys_[t]);
      if (b >= 0 && !Changed(b, their)) continue;
      theirItem_[t] = NewItem(&their);
      ++taken_;
      if (b >= 0) notes_.push_back({MergeNoteKind::KeptDeletedHere, theirItem_[t]});
    }
  }

  // Ours takes the first free IDs for the pages it added under an ID that theirs gave another
  // page, and its links to them follow.
  void GiveFreshIds() {
    if (renumbered_.empty()) return;
    // The IDs that stay, theirs included, must be registered before NewID is asked for a free one.
    AssignFixedIds();
    std::unordered_map<int32_t, int32_t> renumbered;
    for (int o : renumbered_) {
      const int index = ourItem_[static_cast<std::size_t>(o)];
      Item& item = ItemAt(index);
      const int32_t old = item.id;
      item.id = ids_.NewID();
      item.freshId = false;
      renumbered.emplace(old, item.id);
      notes_.push_back({MergeNoteKind::Renumbered, index, old});
    }
    // Only texts of pages that ours added or changed are rewritten; in the others a link keeps its
    // number.
    for (int o : ourChanged_) {
      const std::string& text = ours_[static_cast<std::size_t>(o)]->Text;
      std::string rewritten = RenumberLinks(text, renumbered, home_);
      if (rewritten == text) continue;
      // The item points into rewritten_, whose elements keep their address when the map grows.
      ItemAt(ourItem_[static_cast<std::size_t>(o)]).textFrom =
          &(rewritten_[o] = std::move(rewritten));
    }
  }

  // Our text of a page, with the links to our renumbered pages following them.
  const std::string& OurText(int o) const {
    const auto found = rewritten_.find(o);
    return found != rewritten_.end() ? found->second : ours_[static_cast<std::size_t>(o)]->Text;
  }

  // Leaves out items still waiting for an ID, as the one they hold is not theirs to keep. Finish
  // calls this again, so that IDs given by GiveFreshIds, whose items are no longer marked fresh,
  // count as used.
  void AssignFixedIds() {
    std::vector<int32_t> fixed;
    fixed.reserve(items_.size());
    for (const Item& item : items_) {
      if (!item.freshId) fixed.push_back(item.id);
    }
    ids_.Assign(std::move(fixed));
  }

  // Titles and texts of the pages that both sides hold.
  void MergeContents() {
    for (const Match& match : matched_) {
      Item& item = ItemAt(match.item);
      const CardData& our = *ours_[static_cast<std::size_t>(match.ours)];
      const CardData& their = *theirs_[static_cast<std::size_t>(match.theirs)];
      const int b = match.base;
      const std::string& ourText = OurText(match.ours);
      const bool titleDiffers = our.Title != their.Title;
      const bool textDiffers = ourText != their.Text;
      if (!titleDiffers && !textDiffers) continue;
      // Without a base entry all four flags are false, so that any difference becomes an overlap.
      const bool oursKeptTitle = b >= 0 && base_.SameTitle(b, our.Title);
      const bool theirsKeptTitle = b >= 0 && base_.SameTitle(b, their.Title);
      // Compares our text as it was before its links were rewritten: a renumbered link alone is no
      // edit by ours.
      const bool oursKeptText = b >= 0 && base_.SameText(b, our.Text);
      const bool theirsKeptText = b >= 0 && base_.SameText(b, their.Text);
      bool took = false;
      bool overlap = false;
      // With base title A: ours A and theirs B gives B; ours B and theirs A keeps B, as Sort set
      // it; ours B and theirs C is an overlap.
      if (titleDiffers && !theirsKeptTitle) {
        if (oursKeptTitle) {
          item.titleFrom = &their.Title;
          took = true;
        } else {
          overlap = true;
        }
      }
      if (textDiffers && !theirsKeptText) {
        std::optional<std::string> merged;
        if (oursKeptText) {
          item.textFrom = &their.Text;
          took = true;
        } else if (b >= 0 && base_.HasBytes() &&
                   (merged = MergeLines(base_.Page(b).Text, ourText, their.Text))) {
          item.text = std::move(*merged);
          // Cleared so that Finish uses the merged text instead of our own.
          item.textFrom = nullptr;
          took = true;
        } else {
          overlap = true;
        }
      }
      if (overlap) {
        // Our page stays as ours had it, so that the two versions stand side by side whole.
        item.titleFrom = &our.Title;
        // Title and text are set back together, since one of them may have been taken or merged
        // above before the other turned out to overlap.
        item.textFrom = &ourText;
        const int other = NewItem(nullptr);
        ItemAt(match.item).otherVersion = other;
        Item& beside = ItemAt(other);
        beside.freshId = true;
        beside.beside = true;
        beside.title = OtherVersionTitle(their.Title);
        beside.textFrom = &their.Text;
        notes_.push_back({MergeNoteKind::OtherVersion, match.item});
      }
      // A page counts once, even when both its title and its text came from theirs.
      if (took || overlap) ++taken_;
    }
  }

  // The side that alone moved pages leads the order. When both or neither moved any, theirs leads;
  // without a known base, ours does.
  std::vector<int> Order() const {
    const bool ourMoves = base_.Known() && OrderMoved(baseKeys_, ourKeys_);
    const bool theirMoves = base_.Known() && OrderMoved(baseKeys_, theirKeys_);
    const bool oursLead = !base_.Known() || (ourMoves && !theirMoves);
    std::vector<int> order;
    order.reserve(items_.size());
    for (int i : MergeOrder(oursLead ? ourItem_ : theirItem_, oursLead ? theirItem_ : ourItem_,
                            static_cast<int>(items_.size()))) {
      // Theirs beside our page comes right after it, wherever the sides put pages.
      const Item& item = items_[static_cast<std::size_t>(i)];
      // Skipped here because its partner adds it below, so it cannot be listed twice.
      if (item.beside) continue;
      order.push_back(i);
      if (item.otherVersion >= 0) order.push_back(item.otherVersion);
    }
    return order;
  }

  NotebookMerge Finish() {
    const std::vector<int> order = Order();
    AssignFixedIds();
    NotebookMerge result;
    result.pages.reserve(order.size());
    std::vector<int> position(items_.size());
    for (int i : order) {
      Item& item = ItemAt(i);
      // Pages still without an ID get one in the order of the result, after all fixed IDs were
      // registered.
      if (item.freshId) item.id = ids_.NewID();
      position[static_cast<std::size_t>(i)] = static_cast<int>(result.pages.size());
      CardData& page = result.pages.emplace_back();
      page.ID = item.id;
      page.Title = item.titleFrom ? *item.titleFrom : std::move(item.title);
      page.Text = item.textFrom ? *item.textFrom : std::move(item.text);
    }
    // The notes were gathered step by step; sorting puts them in the order in which their pages
    // stand in the result.
    std::stable_sort(notes_.begin(), notes_.end(), [&](const Note& a, const Note& b) {
      return position[static_cast<std::size_t>(a.item)] <
             position[static_cast<std::size_t>(b.item)];
    });
    for (const Note& note : notes_) {
      const Item& item = ItemAt(note.item);
      MergeNote& out = result.notes.emplace_back();
      out.kind = note.kind;
      out.id = item.id;
      // The ID of the version beside ours is known only now that fresh IDs are given. For
      // Renumbered, other is the page's former ID.
      out.other =
          note.kind == MergeNoteKind::OtherVersion ? ItemAt(item.otherVersion).id : note.other;
      // Read from the finished page, because the item's own title may have been moved out.
      out.title =
          result.pages[static_cast<std::size_t>(position[static_cast<std::size_t>(note.item)])]
              .Title;
    }
    result.taken = taken_;
    return result;
  }

  const MergeBase& base_;
  std::span<const CardData* const> ours_;
  std::span<const CardData* const> theirs_;
  const LinkHome& home_;
  std::vector<PageKey> baseKeys_, ourKeys_, theirKeys_;
  std::deque<Item> items_;                // references stay valid as items are added
  std::vector<int> ourItem_, theirItem_;  // the item of each side's page, -1 for none
  std::vector<Match> matched_;
  std::vector<int> ourChanged_;  // our pages that ours added or changed
  std::vector<int> renumbered_;
  std::unordered_map<int, std::string> rewritten_;  // our texts whose links follow renumbering
  std::vector<Note> notes_;
  IDList ids_;
  int taken_ = 0;
};

}  // namespace

NotebookMerge MergeNotebooks(const MergeBase& base, std::span<const CardData* const> ours,
                             std::span<const CardData* const> theirs, const LinkHome& home) {
  return Merger(base, ours, theirs, home).Run();
}

}  // namespace qel
