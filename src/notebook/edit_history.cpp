/*
 * Describes changes to a notebook's pages as PageEdit values that can be applied, reversed and
 * stored, and keeps steps of them for undo and redo within a byte limit. ApplyEdits plays a list
 * on the pages in order; EditsBetween derives such a list from two states of the pages. In
 * EditHistory, Undone and Redone move a step between the two stacks and touch no page. bytes_ is
 * the sum over both stacks, so whatever adds or drops a step must adjust it.
 */
#include "notebook/edit_history.h"

#include <unordered_map>
#include <utility>

#include "model/page_key.h"

namespace qel {

PageEdit PageEdit::Text(int index, int32_t id, Splice splice) {
  PageEdit edit;
  edit.kind = Kind::Text;
  edit.index = index;
  edit.id = id;
  edit.splice = std::move(splice);
  return edit;
}

PageEdit PageEdit::Title(int index, int32_t id, Splice splice) {
  PageEdit edit = Text(index, id, std::move(splice));
  edit.kind = Kind::Title;
  return edit;
}

PageEdit PageEdit::Insert(int index, CardData page) {
  PageEdit edit;
  edit.kind = Kind::Insert;
  edit.index = index;
  edit.page = std::move(page);
  return edit;
}

// Holds the whole page, not just its position, so that the inverse can insert it again.
PageEdit PageEdit::Remove(int index, CardData page) {
  PageEdit edit = Insert(index, std::move(page));
  edit.kind = Kind::Remove;
  return edit;
}

PageEdit PageEdit::Exchange(int a, int b) {
  PageEdit edit;
  edit.kind = Kind::Exchange;
  edit.index = a;
  edit.other = b;
  return edit;
}

PageEdit PageEdit::Replace(int index, int32_t id, std::vector<std::size_t> offsets, Pieces from,
                           Pieces to) {
  PageEdit edit;
  edit.kind = Kind::Replace;
  edit.index = index;
  edit.id = id;
  edit.offsets = std::move(offsets);
  edit.from = std::move(from);
  edit.to = std::move(to);
  return edit;
}

PageEdit PageEdit::Inverse() const {
  PageEdit inverse = *this;
  switch (kind) {
    case Kind::Text:
    case Kind::Title:
      inverse.splice = qel::Inverse(splice);
      break;
    case Kind::Insert:
      inverse.kind = Kind::Remove;
      break;
    case Kind::Remove:
      inverse.kind = Kind::Insert;
      break;
    case Kind::Exchange:
      // The same exchange; the sides change so that `other` is where the moved page lands.
      std::swap(inverse.index, inverse.other);
      break;
    case Kind::Replace:
      // Where the pieces put in stand: every earlier piece changed the length before them.
      for (std::size_t k = 0; k < offsets.size(); ++k)
        inverse.offsets[k] = offsets[k] - k * from.length + k * to.length;
      std::swap(inverse.from, inverse.to);
      break;
  }
  return inverse;
}

std::size_t PageEdit::Bytes() const {
  return sizeof(PageEdit) + splice.Bytes() + page.Title.size() + page.Text.size() +
         offsets.size() * sizeof(std::size_t) + from.bytes.size() + to.bytes.size();
}

namespace {

// Builds the result in a second string, so a piece that does not match leaves text as it was. The
// offsets must ascend without overlap.
bool ApplyReplace(std::string& text, const PageEdit& edit) {
  std::string result;
  result.reserve(text.size() - edit.offsets.size() * edit.from.length +
                 edit.offsets.size() * edit.to.length);
  std::size_t copied = 0;
  for (std::size_t k = 0; k < edit.offsets.size(); ++k) {
    const std::size_t at = edit.offsets[k];
    // The order of the tests matters: at is known to lie within the text before it is subtracted
    // from the size or given to substr, which throws beyond the end.
    if (at < copied || at > text.size() || text.size() - at < edit.from.length ||
        std::string_view(text).substr(at, edit.from.length) != edit.from.At(k)) {
      return false;
    }
    result.append(text, copied, at - copied);
    result.append(edit.to.At(k));
    copied = at + edit.from.length;
  }
  result.append(text, copied, std::string::npos);
  text = std::move(result);
  return true;
}

}  // namespace

// Tests that the edit fits the pages before it changes the list, and returns false when it does
// not. Positions are those that hold at the moment of the edit, after the edits before it.
bool ApplyEdit(CardList& pages, const PageEdit& edit) {
  const auto inList = [&](int index) { return index >= 0 && index < pages.Count(); };
  switch (edit.kind) {
    case PageEdit::Kind::Text:
    case PageEdit::Kind::Title: {
      if (!inList(edit.index) || pages.Items(edit.index).ID != edit.id) return false;
      CardData& page = pages.Items(edit.index);
      if (!ApplySplice(edit.kind == PageEdit::Kind::Text ? page.Text : page.Title, edit.splice))
        return false;
      pages.MarkChanged(edit.index);
      return true;
    }
    case PageEdit::Kind::Insert:
      // The position just past the last page is allowed here, unlike for the other kinds: it
      // appends.
      if (edit.index < 0 || edit.index > pages.Count()) return false;
      pages.PutCard(edit.index, edit.page);
      return true;
    case PageEdit::Kind::Remove: {
      if (!inList(edit.index)) return false;
      // Not the text: a save ends every text with CR LF, in memory too.
      const CardData& page = pages.Items(edit.index);
      if (page.ID != edit.page.ID || page.Title != edit.page.Title) return false;
      pages.TakeCard(edit.index);
      return true;
    }
    case PageEdit::Kind::Exchange:
      if (!inList(edit.index) || !inList(edit.other)) return false;
      pages.Exchange(edit.index, edit.other);
      return true;
    case PageEdit::Kind::Replace:
      if (!inList(edit.index) || pages.Items(edit.index).ID != edit.id ||
          !ApplyReplace(pages.Items(edit.index).Text, edit)) {
        return false;
      }
      pages.MarkChanged(edit.index);
      return true;
  }
  return false;
}

// All or nothing: if the third edit fails, the second and then the first are taken back before it
// returns false.
bool ApplyEdits(CardList& pages, const std::vector<PageEdit>& edits) {
  for (std::size_t made = 0; made < edits.size(); ++made) {
    if (ApplyEdit(pages, edits[made])) continue;
    // Each inverse fits: it meets the pages exactly as its edit left them.
    while (made > 0) ApplyEdit(pages, edits[--made].Inverse());
    return false;
  }
  return true;
}

// The last edit is reversed first, since its positions count on all the earlier ones being in
// place.
std::vector<PageEdit> InverseEdits(const std::vector<PageEdit>& edits) {
  std::vector<PageEdit> inverse;
  inverse.reserve(edits.size());
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) inverse.push_back(it->Inverse());
  return inverse;
}

namespace {

std::vector<PageKey> KeysOf(const std::vector<const CardData*>& pages) {
  return PageKeys(static_cast<int>(pages.size()), [&](int i) { return pages[i]->ID; });
}

}  // namespace

// Makes the edits in four groups: splices, removals, insertions, exchanges. Each group uses the
// positions that the groups before it leave. From pages A B C to C D A, B is removed, D is
// inserted at 2 giving A C D, then exchanges of 1 with 0 and 2 with 1 give C A D and C D A.
std::vector<PageEdit> EditsBetween(const std::vector<const CardData*>& before,
                                   const std::vector<const CardData*>& after) {
  const std::vector<PageKey> beforeKeys = KeysOf(before);
  const std::vector<PageKey> afterKeys = KeysOf(after);
  const auto inAfter = PositionsOf(afterKeys);
  const auto inBefore = PositionsOf(beforeKeys);
  std::vector<PageEdit> edits;
  // Splices first, while the positions are those of before.
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto found = inAfter.find(beforeKeys[i]);
    if (found == inAfter.end()) continue;
    const CardData& from = *before[i];
    const CardData& to = *after[static_cast<std::size_t>(found->second)];
    const int at = static_cast<int>(i);
    if (from.Title != to.Title)
      edits.push_back(PageEdit::Title(at, from.ID, SpliceBetween(from.Title, to.Title)));
    if (from.Text != to.Text)
      edits.push_back(PageEdit::Text(at, from.ID, SpliceBetween(from.Text, to.Text)));
  }
  // From the end, so that the positions of the pages still to go stay.
  std::vector<PageKey> order;
  for (std::size_t i = before.size(); i-- > 0;) {
    if (!inAfter.contains(beforeKeys[i]))
      edits.push_back(PageEdit::Remove(static_cast<int>(i), *before[i]));
  }
  // From here on order mirrors the keys in the list as the edits made so far would leave it.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (inAfter.contains(beforeKeys[i])) order.push_back(beforeKeys[i]);
  }
  for (std::size_t j = 0; j < after.size(); ++j) {
    if (inBefore.contains(afterKeys[j])) continue;
    // New pages all go to the end at first; the exchanges below bring them to their places.
    edits.push_back(PageEdit::Insert(static_cast<int>(order.size()), *after[j]));
    order.push_back(afterKeys[j]);
  }
  auto position = PositionsOf(order);
  for (std::size_t p = 0; p < order.size(); ++p) {
    if (order[p] == afterKeys[p]) continue;
    // Every key of after is in order by now, either kept or just inserted, so at finds it. The
    // places before p are already settled, and the page wanted here stands further on.
    const int q = position.at(afterKeys[p]);
    edits.push_back(PageEdit::Exchange(q, static_cast<int>(p)));
    std::swap(order[p], order[static_cast<std::size_t>(q)]);
    // Both moved pages need their new positions, because a later round may look either of them up.
    position[order[static_cast<std::size_t>(q)]] = q;
    position[order[p]] = static_cast<int>(p);
  }
  return edits;
}

// Ends a typing run even when there are no edits, so later typing starts a step of its own.
void EditHistory::Record(std::vector<PageEdit> edits) {
  EndRun();
  if (edits.empty()) return;
  Step step;
  for (const PageEdit& edit : edits) step.bytes += edit.Bytes();
  step.edits = std::move(edits);
  Push(std::move(step));
}

// Tells whether a splice can be merged into the newest undo step. That step must be a single text
// edit of the same page at the same position, and the kind of typing must not have changed.
bool EditHistory::Continues(int index, int32_t id, const std::vector<Splice>& splices,
                            EditKind kind) const {
  if (kind == EditKind::Other || kind != runKind_ || undo_.empty() || splices.size() != 1)
    return false;
  const std::vector<PageEdit>& last = undo_.back().edits;
  if (last.size() != 1 || last[0].kind != PageEdit::Kind::Text || last[0].index != index ||
      last[0].id != id) {
    return false;
  }
  const Splice& run = last[0].splice;
  const Splice& next = splices[0];
  // Typing has to go on exactly where the run ends: after "ab" inserted at 4, only an insertion at
  // 6 continues it.
  if (kind == EditKind::Typing)
    return next.removed.empty() && next.offset == run.offset + run.inserted.size();
  // Backspace ends where the run begins; Delete takes the bytes behind the caret, which stays.
  return next.inserted.empty() &&
         (next.offset + next.removed.size() == run.offset || next.offset == run.offset);
}

void EditHistory::RecordTyping(int index, int32_t id, std::vector<Splice> splices, EditKind kind) {
  std::erase_if(splices, [](const Splice& splice) { return splice.Empty(); });
  if (splices.empty()) return;
  if (!Continues(index, id, splices, kind)) {
    std::vector<PageEdit> edits;
    edits.reserve(splices.size());
    for (Splice& splice : splices) edits.push_back(PageEdit::Text(index, id, std::move(splice)));
    Record(std::move(edits));
    // Set after Record, which ends the run. A step over the limit has emptied the history, and
    // then there is nothing to continue.
    if (CanUndo()) runKind_ = kind;
    return;
  }
  DropRedo();
  Step& step = undo_.back();
  Splice& run = step.edits[0].splice;
  const Splice& next = splices[0];
  if (kind == EditKind::Typing) {
    run.inserted += next.inserted;
  } else if (next.offset == run.offset) {
    run.removed += next.removed;
  } else {
    // A run that removed "c" at 5, followed by Backspace over "b" at 4, becomes "bc" removed at 4,
    // so one undo puts both back in order.
    run.offset = next.offset;
    run.removed.insert(0, next.removed);
  }
  // The step and the total grow by the same amount, so dropping the step later takes off exactly
  // what it added.
  step.bytes += next.Bytes();
  bytes_ += next.Bytes();
  Bound();
}

void EditHistory::Push(Step step) {
  DropRedo();
  bytes_ += step.bytes;
  undo_.push_back(std::move(step));
  Bound();
}

// Needs at least one undo step and an empty redo stack, as both callers provide. The newest step
// survives the loop, since alone it is within the limit: with a limit of 100 and steps of 40, 40
// and 50, dropping the oldest leaves 90.
void EditHistory::Bound() {
  if (undo_.back().bytes > bound_) {
    // The older steps go too: they fit the pages only once the newest is undone, and it cannot be
    // kept.
    Clear();
    return;
  }
  while (bytes_ > bound_) {
    bytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
}

void EditHistory::DropRedo() {
  for (const Step& step : redo_) bytes_ -= step.bytes;
  redo_.clear();
}

// The undo stack must not be empty. bytes_ stays as it is, because the step still counts on the
// redo stack.
void EditHistory::Undone() {
  EndRun();
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
}

void EditHistory::Redone() {
  EndRun();
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
}

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  bytes_ = 0;
  EndRun();
}

}  // namespace qel
