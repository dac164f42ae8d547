/*
 * Keeps an open notebook's pages, undo history and state flags in step and tells listeners of what
 * changes. An editing method changes the pages, and the edit that can take the change back goes to
 * the history, or to the list of the open Step. Undo and Redo apply such edits again without
 * recording them. Methods that put another notebook in place note the old name and flags first,
 * clear the history, and tell listeners once the new state is set.
 */
#include "notebook/notebook.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "model/recovery_journal.h"
#include "notebook/notebook_loader.h"
#include "text/file_name_case.h"
#include "text/sjis_literal.h"

namespace qel {

template <typename Call>
void Notebook::Tell(Call call) {
  // The loop walks listeners_ itself, so a listener must not add or remove one while it is being
  // called.
  for (NotebookListener* listener : listeners_) call(*listener);
}

void Notebook::TellPagesChanged(const PageChange& change) {
  const bool wasModified = modified_;
  // Set before the calls, so a listener that asks already finds the notebook modified.
  // ModifiedChanged(true) follows only when it was not modified before.
  modified_ = true;
  Tell([&](NotebookListener& l) { l.PagesChanged(change); });
  if (!wasModified) Tell([](NotebookListener& l) { l.ModifiedChanged(true); });
}

// The old values must be taken before the change, since they are compared with the current name
// and flag here. Callers have already set modified_ to false.
void Notebook::TellLoaded(LoadReason reason, const std::string& oldName, bool wasUntitled,
                          bool wasModified) {
  Tell([&](NotebookListener& l) { l.Loaded(reason); });
  if (oldName != FileName() || wasUntitled != untitled_) {
    Tell([](NotebookListener& l) { l.Renamed(); });
  }
  if (wasModified) Tell([](NotebookListener& l) { l.ModifiedChanged(false); });
}

namespace {

std::vector<const CardData*> PagesIn(const CardList& pages) {
  std::vector<const CardData*> in;
  in.reserve(static_cast<std::size_t>(pages.Count()));
  // The pointers lead into pages itself, so they hold only until those pages are moved or
  // replaced.
  for (int i = 0; i < pages.Count(); ++i) in.push_back(&pages.Items(i));
  return in;
}

}  // namespace

void Notebook::Record(std::vector<PageEdit> edits) {
  if (openSteps_ > 0) {
    // Inside a Step the edits gather in stepEdits_, and the history and its listeners hear of them
    // when the outermost Step ends.
    std::move(edits.begin(), edits.end(), std::back_inserter(stepEdits_));
  } else {
    history_.Record(std::move(edits));
    TellHistoryChanged();
  }
}

void Notebook::TellHistoryChanged() {
  Tell([](NotebookListener& l) { l.HistoryChanged(); });
}

void Notebook::SetTitle(int index, std::string title) {
  CardData& page = pages_.Items(index);
  // Taken before the move below, while both titles are still there. An equal title records no
  // edit, yet the page is still marked and told as edited.
  Splice splice = SpliceBetween(page.Title, title);
  page.Title = std::move(title);
  if (!splice.Empty()) Record({PageEdit::Title(index, page.ID, std::move(splice))});
  pages_.MarkChanged(index);
  TellPagesChanged({PageChange::Kind::Edited, index});
}

void Notebook::SetText(int index, std::string text) {
  const CardData& page = pages_.Items(index);
  // The splice and the ID are taken first, because StoreText overwrites the old text and calls
  // listeners.
  Splice splice = SpliceBetween(page.Text, text);
  const int32_t id = page.ID;
  StoreText(index, std::move(text));
  if (!splice.Empty()) Record({PageEdit::Text(index, id, std::move(splice))});
}

// Leaves the history alone; the splices of typing reach it through RecordTyping.
void Notebook::StoreTypedText(int index, std::string text) { StoreText(index, std::move(text)); }

void Notebook::ReplaceHits(int index, std::vector<std::size_t> hits, std::size_t length,
                           const std::string& replacement) {
  const CardData& page = pages_.Items(index);
  if (hits.empty()) return;
  const std::string_view text = page.Text;
  // Only the last hit is checked, so hits must ascend. Subtracting avoids an overflow of hit plus
  // length: in 10 bytes with length 3, a hit at 7 passes and one at 8 throws.
  if (hits.back() > text.size() || text.size() - hits.back() < length)
    throw std::invalid_argument("a hit outside the text");
  PageEdit::Pieces from{length, std::string(text.substr(hits.front(), length))};
  // Equal pieces are kept as one copy, so three hits of 3 bytes hold 3 bytes, not 9. Pieces that
  // differ are laid one after the other, as Pieces::At expects.
  const bool same = std::all_of(hits.begin(), hits.end(), [&](std::size_t at) {
    return text.substr(at, length) == from.bytes;
  });
  if (!same) {
    from.bytes.clear();
    from.bytes.reserve(hits.size() * length);
    for (const std::size_t at : hits) from.bytes.append(text.substr(at, length));
  }
  PageEdit edit = PageEdit::Replace(index, page.ID, std::move(hits), std::move(from),
                                    {replacement.size(), replacement});
  // The recorded edit itself makes the replacement, so redo does exactly the same. When it does
  // not fit, the pages are unchanged and nothing is recorded.
  if (!ApplyEdit(pages_, edit)) throw std::invalid_argument("hits that do not fit the text");
  Record({std::move(edit)});
  TellPagesChanged({PageChange::Kind::Edited, index});
}

void Notebook::StoreText(int index, std::string text) {
  pages_.Items(index).Text = std::move(text);
  pages_.MarkChanged(index);
  TellPagesChanged({PageChange::Kind::Edited, index});
}

int Notebook::InsertPage(int index) {
  pages_.InsertCard(index);
  // Recorded after the insertion, so the edit holds the page as InsertCard made it, ID included,
  // and redo brings back that same page.
  Record({PageEdit::Insert(index, pages_.Items(index))});
  TellPagesChanged({PageChange::Kind::Inserted, index});
  return index;
}

bool Notebook::RemovePage(int index) {
  // An index out of range has no page to copy for undo, so RemoveCard alone decides the result.
  if (index < 0 || index >= Count()) return pages_.RemoveCard(index);
  const bool last = Count() == 1;
  CardData removed = pages_.Items(index);
  if (!pages_.RemoveCard(index)) return false;
  std::vector<PageEdit> edits = {PageEdit::Remove(index, std::move(removed))};
  // Removing the only page leaves a new one at 0. It is recorded as an insertion, so that undo
  // takes it out before the old page returns.
  if (last) edits.push_back(PageEdit::Insert(0, pages_.Items(0)));
  Record(std::move(edits));
  TellPagesChanged({PageChange::Kind::Removed, index});
  return true;
}

void Notebook::ExchangePages(int a, int b) {
  pages_.Exchange(a, b);
  Record({PageEdit::Exchange(a, b)});
  TellPagesChanged({PageChange::Kind::Exchanged, a, b});
}

// Steps may nest: openSteps_ counts them, and they share one stepEdits_.
Notebook::Step::Step(Notebook& notebook) : notebook_(notebook) { ++notebook_.openSteps_; }

Notebook::Step::~Step() {
  if (--notebook_.openSteps_ > 0) return;
  // Reached by the outermost Step only. The exchange empties stepEdits_ for the next Step while
  // its edits become one undo step.
  notebook_.history_.Record(std::exchange(notebook_.stepEdits_, {}));
  notebook_.TellHistoryChanged();
}

void Notebook::Step::Revert() {
  // Takes back everything gathered so far, including edits made under an enclosing Step, since the
  // list is shared. The inverse edits are told to listeners but not recorded, and the Step stays
  // open for further edits.
  const std::vector<PageEdit> inverse = InverseEdits(notebook_.stepEdits_);
  notebook_.stepEdits_.clear();
  if (inverse.empty() || !ApplyEdits(notebook_.pages_, inverse)) return;
  notebook_.TellEdits(inverse);
}

void Notebook::RecordTyping(int index, std::vector<Splice> splices, EditKind kind) {
  // The text must already be stored. This goes straight to the history, even while a Step is open,
  // because the history decides whether the typing joins its latest step.
  history_.RecordTyping(index, pages_.Items(index).ID, std::move(splices), kind);
  TellHistoryChanged();
}

std::optional<Notebook::EditPlace> Notebook::Undo() {
  if (!CanUndo()) return std::nullopt;
  const std::vector<PageEdit> edits = InverseEdits(history_.UndoStep());
  // A step that does not fit shows that the history no longer describes these pages. The steps
  // below it build on the same state, so all of them are dropped.
  if (!ApplyEdits(pages_, edits)) {
    history_.Clear();
    TellHistoryChanged();
    return std::nullopt;
  }
  history_.Undone();
  // This also sets modified_, even when the undo leads back to the text last saved.
  TellEdits(edits);
  TellHistoryChanged();
  return PlaceOf(edits);
}

std::optional<Notebook::EditPlace> Notebook::Redo() {
  if (!CanRedo()) return std::nullopt;
  // A copy, because Redone moves the step out of the redo list while the edits are still needed
  // below.
  const std::vector<PageEdit> edits = history_.RedoStep();
  if (!ApplyEdits(pages_, edits)) {
    history_.Clear();
    TellHistoryChanged();
    return std::nullopt;
  }
  history_.Redone();
  TellEdits(edits);
  TellHistoryChanged();
  return PlaceOf(edits);
}

void Notebook::TellEdits(const std::vector<PageEdit>& edits) {
  const bool splicesOnly = std::all_of(edits.begin(), edits.end(), [](const PageEdit& edit) {
    return edit.kind == PageEdit::Kind::Text || edit.kind == PageEdit::Kind::Title ||
           edit.kind == PageEdit::Kind::Replace;
  });
  // Splices leave page positions alone, so each page can be told once by its index: edits on pages
  // 3, 3 and 5 give two calls.
  if (splicesOnly) {
    std::vector<int> told;
    for (const PageEdit& edit : edits) {
      if (std::find(told.begin(), told.end(), edit.index) != told.end()) continue;
      told.push_back(edit.index);
      TellPagesChanged({PageChange::Kind::Edited, edit.index});
    }
    return;
  }
  // Later insertions, removals or exchanges shift the positions named by earlier edits, so a mixed
  // step is told as a change of all pages.
  if (edits.size() > 1) {
    TellPagesChanged({PageChange::Kind::All});
    return;
  }
  const PageEdit& edit = edits.front();
  switch (edit.kind) {
    case PageEdit::Kind::Insert:
      TellPagesChanged({PageChange::Kind::Inserted, edit.index});
      break;
    case PageEdit::Kind::Remove:
      TellPagesChanged({PageChange::Kind::Removed, edit.index});
      break;
    // Only Exchange arrives here, as the splice kinds returned above.
    default:
      TellPagesChanged({PageChange::Kind::Exchanged, edit.index, edit.other});
      break;
  }
}

Notebook::EditPlace Notebook::PlaceOf(const std::vector<PageEdit>& edits) const {
  // The last edit made decides the place, so edits must not be empty.
  const PageEdit& last = edits.back();
  EditPlace place;
  place.index = last.index;
  switch (last.kind) {
    case PageEdit::Kind::Text:
    case PageEdit::Kind::Title:
      place.part =
          last.kind == PageEdit::Kind::Text ? EditPlace::Part::Text : EditPlace::Part::Title;
      // The place covers what was put in: 3 bytes inserted at 12 give offset 12 and length 3, and
      // a pure deletion gives length 0.
      place.offset = last.splice.offset;
      place.length = last.splice.inserted.size();
      break;
    case PageEdit::Kind::Remove:
      // The page that moved up into the gap is shown, or the last one: after removing index 4 of 5
      // pages, index 3.
      place.index = std::min(last.index, Count() - 1);
      break;
    case PageEdit::Kind::Exchange:
      place.index = last.other;
      break;
    case PageEdit::Kind::Replace:
      place.part = EditPlace::Part::Text;
      // The first piece has no replacement before it, so its offset is the same in the old and the
      // new text; later ones shift when the lengths differ.
      place.offset = last.offsets.empty() ? 0 : last.offsets.front();
      place.length = last.offsets.empty() ? 0 : last.to.length;
      break;
    case PageEdit::Kind::Insert:
      break;
  }
  const bool textOfOnePage = std::all_of(edits.begin(), edits.end(), [&](const PageEdit& edit) {
    return edit.kind == PageEdit::Kind::Text && edit.index == last.index;
  });
  // Given only when every edit is a text splice of one page. They stand in the order applied, each
  // offset counting in the text the previous ones left.
  if (textOfOnePage) {
    for (const PageEdit& edit : edits) place.textSplices.push_back(edit.splice);
  }
  return place;
}

void Notebook::SetModified(bool modified) {
  if (modified == modified_) return;
  modified_ = modified;
  Tell([&](NotebookListener& l) { l.ModifiedChanged(modified); });
}

void Notebook::New() {
  // FileName() may change with the pages, so the old name is copied before they are cleared.
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  pages_.Clear();
  pages_.InsertCard(0);
  loading_ = false;
  untitled_ = true;
  modified_ = false;
  history_.Clear();
  TellLoaded(LoadReason::New, oldName, wasUntitled, wasModified);
}

void Notebook::Close() {
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  pages_.Clear();
  loading_ = false;
  // Unlike New, this leaves no page and does not count as untitled.
  untitled_ = false;
  modified_ = false;
  history_.Clear();
  TellLoaded(LoadReason::Closed, oldName, wasUntitled, wasModified);
}

int Notebook::Open(const std::string& fileName) {
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  const int result = pages_.LoadFromFile(ExistingNameIgnoringCase(fileName));
  // On failure the flags and history stay as they were and no listener is called.
  if (result != 0) return result;
  loading_ = false;
  untitled_ = false;
  modified_ = false;
  history_.Clear();
  TellLoaded(LoadReason::Opened, oldName, wasUntitled, wasModified);
  return 0;
}

int Notebook::Reload(std::vector<std::string>& damage) {
  const bool wasModified = modified_;
  const int result = pages_.LoadSoundFile(FileName(), damage);
  if (result != 0) return result;
  modified_ = false;
  history_.Clear();
  // Passing the current name and flag makes both comparisons equal, so no Renamed is told.
  TellLoaded(LoadReason::Reloaded, FileName(), untitled_, wasModified);
  return 0;
}

int Notebook::SaveAs(const std::string& fileName) {
  // While loading, only part of the pages is here, and saving would write that part as the whole
  // notebook.
  if (loading_) throw std::logic_error(QEL_SJIS("ノートを読み込み中のため保存できません"));
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  const int result = pages_.SaveToFile(fileName);
  if (result != 0) return result;
  // The history is kept, so steps made before the save can still be undone.
  untitled_ = false;
  modified_ = false;
  Tell([](NotebookListener& l) { l.Saved(); });
  if (oldName != FileName() || wasUntitled) Tell([](NotebookListener& l) { l.Renamed(); });
  if (wasModified) Tell([](NotebookListener& l) { l.ModifiedChanged(false); });
  return 0;
}

void Notebook::OpenFirstPart(NotebookLoader& loader) {
  const std::string oldName = FileName();
  const bool wasUntitled = untitled_;
  const bool wasModified = modified_;
  pages_.BeginPartLoad(loader.TakePages(), loader.FileName());
  loading_ = true;
  untitled_ = false;
  modified_ = false;
  history_.Clear();
  // If the loader has already ended, the load is finished here and Loaded is told once; FinishOpen
  // would then throw, as loading_ is false.
  if (loader.Complete()) {
    loading_ = false;
    pages_.FinishPartLoad(loader.TakePages(), loader.Ids(), loader.Identity(), loader.Damage());
  }
  TellLoaded(LoadReason::Opened, oldName, wasUntitled, wasModified);
}

void Notebook::FinishOpen(NotebookLoader& loader) {
  if (!loading_ || !loader.Complete()) throw std::logic_error("FinishOpen before the end");
  loading_ = false;
  pages_.FinishPartLoad(loader.TakePages(), loader.Ids(), loader.Identity(), loader.Damage());
  // Loaded is told a second time, now for the whole notebook. The history and modified_ are not
  // reset, so edits made on the first part remain.
  Tell([](NotebookListener& l) { l.Loaded(LoadReason::Opened); });
}

void Notebook::AbandonOpen() {
  if (!loading_) return;
  loading_ = false;
  // The pages that came stay, but without the file's name, so they no longer pass for that file's
  // whole content.
  untitled_ = true;
  pages_.FileName.clear();
  Tell([](NotebookListener& l) { l.Renamed(); });
}

void Notebook::TakeMerge(std::vector<CardData> pages, const FileIdentity& disk) {
  std::vector<const CardData*> after;
  after.reserve(pages.size());
  for (const CardData& page : pages) after.push_back(&page);
  // Must run before ReplacePages, as both lists point into pages that the move below gives up.
  std::vector<PageEdit> edits = EditsBetween(PagesIn(pages_), after);
  pages_.ReplacePages(std::move(pages));
  Record(std::move(edits));
  pages_.Identity = disk;
  TellPagesChanged({PageChange::Kind::All});
}

Notebook::Restored Notebook::ApplyJournal(JournalData data) {
  Restored restored;
  // Over edits already made (another journal restored), pages taken by their ID would undo them.
  restored.sameVersion =
      !modified_ && data.fileName == FileName() && SameVersion(data.identity, DiskVersion());
  // The pages as they were, for the undo step: only those the journal replaces or removes are
  // kept aside, the replaced ones' texts moved out, as the journal's take their place; a page
  // of many megabytes is never held twice. The others stay as they are.
  std::unordered_set<int> replaced;
  std::unordered_set<int32_t> kept;
  if (restored.sameVersion) {
    for (const JournalPage& page : data.pages) replaced.insert(IndexOfID(page.ID));
    // Without an order in the journal, kept stays empty and no page counts as removed.
    if (data.hasOrder) kept.insert(data.order.begin(), data.order.end());
  }
  // Each page is allocated on its own, so the pointers put in from stay valid while aside grows.
  std::vector<std::unique_ptr<CardData>> aside;
  std::vector<const CardData*> from;
  from.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) {
    CardData& page = pages_.Items(i);
    const bool goes = restored.sameVersion && data.hasOrder && !kept.contains(page.ID);
    if (replaced.contains(i)) {
      aside.push_back(
          std::make_unique<CardData>(CardData{page.ID, page.Title, std::move(page.Text)}));
    } else if (goes) {
      aside.push_back(std::make_unique<CardData>(page));
    } else {
      // Read again by EditsBetween after the journal is applied, so these pages must keep their
      // address and content through it.
      from.push_back(&page);
      continue;
    }
    from.push_back(aside.back().get());
  }
  // The qel:: is needed, since the bare name would find this member function. data is moved from
  // and must not be read afterwards.
  restored.index = qel::ApplyJournal(pages_, std::move(data), !restored.sameVersion);
  Record(EditsBetween(from, PagesIn(pages_)));
  TellPagesChanged({PageChange::Kind::All});
  return restored;
}

// The bare pointer is kept, so a listener must be removed before it is destroyed. One added twice
// is called twice, and RemoveListener takes out both entries.
void Notebook::AddListener(NotebookListener* listener) { listeners_.push_back(listener); }

void Notebook::RemoveListener(NotebookListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

}  // namespace qel
