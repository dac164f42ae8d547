#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "model/card_list.h"
#include "text/splice.h"

namespace qel {

// One change of a notebook's pages, with what it takes to make it again and to take it back.
struct PageEdit {
  enum class Kind {
    Text,      // splice of the text of the page at index
    Title,     // splice of its title
    Insert,    // page put in at index
    Remove,    // page taken out of index
    Exchange,  // the pages at index and other changed places
    Replace,   // pieces of one length in the text of the page at index replaced by others
  };
  Kind kind = Kind::Text;
  int index = 0;
  int other = 0;   // Exchange
  int32_t id = 0;  // Text, Title: the page's ID, checked before the splice is applied
  Splice splice;   // Text, Title
  CardData page;   // Insert, Remove: the whole page, its ID included
  // Replace: where each piece starts in the text it is taken from (ascending, apart), and the
  // pieces taken out and put in. A すべて置換 over a large notebook is kept as its hits this way
  // rather than as the text between them, which would not fit in the history.
  struct Pieces {
    std::size_t length = 0;
    // One copy when every piece is the same, else the pieces one after the other.
    std::string bytes;
    std::string_view At(std::size_t k) const {
      return bytes.size() == length ? std::string_view(bytes)
                                    : std::string_view(bytes).substr(k * length, length);
    }
  };
  std::vector<std::size_t> offsets;
  Pieces from;
  Pieces to;

  static PageEdit Text(int index, int32_t id, Splice splice);
  static PageEdit Title(int index, int32_t id, Splice splice);
  static PageEdit Insert(int index, CardData page);
  static PageEdit Remove(int index, CardData page);
  static PageEdit Exchange(int a, int b);
  static PageEdit Replace(int index, int32_t id, std::vector<std::size_t> offsets, Pieces from,
                          Pieces to);

  // The change that takes this one back.
  PageEdit Inverse() const;
  // Bytes held, for the history's memory bound.
  std::size_t Bytes() const;
};

// Makes edit on pages. False, and pages as they were, when the pages are not those the edit was
// taken on (no such position, another ID or title, other bytes where the splice removes).
bool ApplyEdit(CardList& pages, const PageEdit& edit);
// Makes the edits in order; when one does not fit, those made are taken back and it returns false.
bool ApplyEdits(CardList& pages, const std::vector<PageEdit>& edits);
// The edits in the order that takes them back.
std::vector<PageEdit> InverseEdits(const std::vector<PageEdit>& edits);

// The edits that turn the pages before into the pages after, as few bytes as may be: a page is
// known by its ID (and among pages of one ID by its rank), one in both keeps only the splices of
// its title and text, one in either list alone is kept whole, and the order follows by exchanges.
std::vector<PageEdit> EditsBetween(const std::vector<const CardData*>& before,
                                   const std::vector<const CardData*>& after);

// The undo history of an open notebook: one line of steps, each a list of edits made together,
// and the steps undone that may be redone. The bytes held are bounded: the oldest steps go first,
// and a step larger than the whole bound leaves nothing to undo.
class EditHistory {
 public:
  static constexpr std::size_t kDefaultBound = std::size_t{128} << 20;

  explicit EditHistory(std::size_t bound = kDefaultBound) : bound_(bound) {}

  // The edits were made together, in this order: the latest step. Nothing is left to redo.
  void Record(std::vector<PageEdit> edits);
  // A user's edit of the text of the page at index. Typing (or deleting) that goes on where the
  // last step of the same kind on that page ended joins that step, until EndRun.
  void RecordTyping(int index, int32_t id, std::vector<Splice> splices, EditKind kind);
  // The next typing starts a step of its own.
  void EndRun() { runKind_ = EditKind::Other; }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The edits of the step that Undo takes back, or of the one Redo makes again, in the order
  // they were made. Only while CanUndo() / CanRedo().
  const std::vector<PageEdit>& UndoStep() const { return undo_.back().edits; }
  const std::vector<PageEdit>& RedoStep() const { return redo_.back().edits; }
  // The step was taken back (made again): it moves to the other side.
  void Undone();
  void Redone();
  void Clear();

  std::size_t Bytes() const { return bytes_; }
  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }

 private:
  struct Step {
    std::vector<PageEdit> edits;
    std::size_t bytes = 0;
  };
  // Whether the splice goes on the run that the latest step ends with.
  bool Continues(int index, int32_t id, const std::vector<Splice>& splices, EditKind kind) const;
  void Push(Step step);
  // Keeps the bytes held within the bound, the latest step last to go.
  void Bound();
  void DropRedo();

  std::size_t bound_;
  std::size_t bytes_ = 0;
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  EditKind runKind_ = EditKind::Other;
};

}  // namespace qel
