#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/file_identity.h"
#include "notebook/edit_history.h"
#include "text/splice.h"

namespace qel {

class MessageSink;
class NotebookLoader;
struct JournalData;

// What a change of the pages did. Positions are those after the change.
struct PageChange {
  enum class Kind {
    Edited,     // the title or the text of the page at index
    Inserted,   // a new page at index
    Removed,    // the page that was at index; a fresh empty page stands there when it was the last
    Exchanged,  // the pages at index and other changed places
    All,        // any number of pages at once (a recovery journal applied)
  };
  Kind kind = Kind::All;
  int index = -1;
  int other = -1;
};

// Why every page was replaced.
enum class LoadReason {
  New,       // an empty untitled notebook
  Opened,    // a notebook file was opened
  Reloaded,  // the same file was read again from disk
  Closed,    // no page is left (the window closes)
};

// Told what happens to a notebook; each call comes after the notebook's state has changed.
// Listeners must not remove themselves or other listeners from inside a call.
class NotebookListener {
 public:
  virtual ~NotebookListener() = default;
  virtual void PagesChanged(const PageChange&) {}
  // Every page was replaced; what a listener knew of the pages (positions, IDs) is gone.
  virtual void Loaded(LoadReason) {}
  // FileName() or Untitled() changed.
  virtual void Renamed() {}
  // The pages were written to FileName(); DiskVersion() is the file now.
  virtual void Saved() {}
  virtual void ModifiedChanged(bool) {}
  // What CanUndo() or CanRedo() say may have changed.
  virtual void HistoryChanged() {}
};

// The open notebook: its pages, the file it belongs to, whether it has changes not yet saved, and
// which version of the file it was read from or written as. Every change of its pages goes through
// it, so that it knows of every change and tells its listeners. No Qt: NotebookSignals (next
// door) gives the same events as Qt signals.
//
// Positions are 0 .. Count() - 1; an operation given another position throws std::out_of_range
// (ListIndexError), as CardList does, and changes nothing.
//
// It keeps one undo history of every change of its pages, from its load until the next load; a
// save keeps it. Typing in the window is recorded when it happens (RecordTyping) and its text
// reaches the pages later (StoreTypedText), so the window writes the page shown back before an
// undo or a redo.
class Notebook {
 public:
  // Empty until New() or a load: no page, no name, not untitled. The undo history holds at most
  // historyBound bytes.
  explicit Notebook(std::size_t historyBound = EditHistory::kDefaultBound)
      : history_(historyBound) {}
  Notebook(const Notebook&) = delete;
  Notebook& operator=(const Notebook&) = delete;

  // --- State ----------------------------------------------------------------------------------
  // The pages in notebook order, to read.
  const CardList& Pages() const { return pages_; }
  int Count() const { return pages_.Count(); }
  const CardData& Page(int index) const { return pages_.Items(index); }
  // The first page with this ID, or -1.
  int IndexOfID(int32_t id) const { return pages_.IndexOfID(id); }
  // The file it was opened from or last saved as (CP932); empty for an untitled notebook.
  const std::string& FileName() const { return pages_.FileName; }
  // Made by New() and not saved since: it has no file yet.
  bool Untitled() const { return untitled_; }
  // Changed since it was opened, created or saved.
  bool Modified() const { return modified_; }
  // The file as the last load or save left it (device, inode, size, time, hash of the bytes):
  // the base that the edits since were made on. Unknown (known false) for an untitled notebook.
  const FileIdentity& DiskVersion() const { return pages_.Identity; }
  // Grows with every change of a page or of the order, and with every load.
  uint64_t Revision() const { return pages_.Revision(); }

  // --- Page edits: each marks the notebook modified, tells PagesChanged and is an undo step ----
  void SetTitle(int index, std::string title);
  void SetText(int index, std::string text);
  // Writes back text typed in the window, which RecordTyping has already recorded: as SetText,
  // but no undo step.
  void StoreTypedText(int index, std::string text);
  // Replaces the length bytes at each hit (ascending, apart) of the page's text by replacement;
  // the undo step keeps the hits, not the text. Hits that do not fit the text change nothing
  // and throw std::invalid_argument.
  void ReplaceHits(int index, std::vector<std::size_t> hits, std::size_t length,
                   const std::string& replacement);
  // Inserts a new empty page with a fresh ID at index (0 .. Count()); returns index.
  int InsertPage(int index);
  // Removes the page; removing the last one leaves a fresh empty page. A position outside the
  // list beeps and warns through the message sink and returns false, as CardList does.
  bool RemovePage(int index);
  void ExchangePages(int a, int b);
  // Sets or clears the modified state without changing a page (a page's edits that are still in
  // the window count, or a change is to be forgotten).
  void SetModified(bool modified);

  // --- Undo and redo ---------------------------------------------------------------------------
  // Changes made while a Step lives are one undo step (steps may nest; the outermost counts).
  class Step {
   public:
    explicit Step(Notebook& notebook);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    // Takes back the changes made since the step began; they leave no undo step.
    void Revert();

   private:
    Notebook& notebook_;
  };

  // Where an undo or a redo changed the pages.
  struct EditPlace {
    enum class Part { Text, Title, Page };
    int index = 0;  // the page to show
    Part part = Part::Page;
    // Text, Title: the bytes that the last change put in, at offset.
    std::size_t offset = 0;
    std::size_t length = 0;
    // When the step changed the text of that page and nothing else: its splices, in the order
    // applied, to apply to the text shown.
    std::vector<Splice> textSplices;
  };
  bool CanUndo() const { return openSteps_ == 0 && history_.CanUndo(); }
  bool CanRedo() const { return openSteps_ == 0 && history_.CanRedo(); }
  // Takes back the latest step (makes the step undone last again): marks the notebook modified
  // and tells PagesChanged. Nothing when there is nothing to undo (redo). When the pages are not
  // those the step was taken on, nothing changes, the history is emptied and nothing is returned.
  std::optional<EditPlace> Undo();
  std::optional<EditPlace> Redo();
  // A user's edit of the text of the page at index, as typed in the window: an undo step, joined
  // to the last one while typing (deleting) goes on where it ended. The text itself comes later
  // through StoreTypedText; nothing is told.
  void RecordTyping(int index, std::vector<Splice> splices, EditKind kind);
  // The next typing starts a step of its own.
  void EndTypingRun() { history_.EndRun(); }
  const EditHistory& History() const { return history_; }

  // --- The file --------------------------------------------------------------------------------
  // Replaces the pages by one empty page: untitled, not modified, no file.
  void New();
  // Releases every page: empty, without a name, as constructed (the window closes). Tells
  // Loaded(LoadReason::Closed).
  void Close();
  // Opens the notebook file fileName (a file of that name in another case of a-z when there is
  // no such file: links name notebooks in upper case). Returns CardList::LoadFromFile's code (0
  // opened) and throws as it does; only on 0 does anything change: the pages, the name (the file
  // actually opened), not untitled, not modified.
  int Open(const std::string& fileName);
  // Reads FileName() again, for a file that another program changed; the same codes and errors
  // as Open, and again nothing changes unless it returns 0. Edits not saved are lost. The file
  // must be sound (CardList::LoadSoundFile): one that a load would warn of as damaged is not
  // taken, the result is 4 and damage receives the warnings.
  int Reload(std::vector<std::string>& damage);
  // Writes the pages to fileName: CardList::SaveToFile's code (0 written; 1 refused, with the
  // reason in SaveFailure()) and errors. On 0 the notebook has that name, is no longer untitled
  // nor modified, and DiskVersion() is the file written. SaveAs(FileName()) is a save. While
  // Loading() nothing is written: it throws std::logic_error.
  int SaveAs(const std::string& fileName);
  // Why the last SaveAs returned 1, in Japanese (CP932); empty after a save that succeeded.
  const std::string& SaveFailure() const { return pages_.SaveFailure; }

  // --- Opening in two steps (a NotebookLoader reads the pages after the first meanwhile) ------
  // Like Open, with the pages loader has read so far: Loading() until FinishOpen, unless loader
  // read them all. Meanwhile the pages read first may be edited but not saved; listeners hear
  // Loaded(Opened) now with an unknown DiskVersion(), and again from FinishOpen.
  void OpenFirstPart(NotebookLoader& loader);
  // Takes in the rest of the pages once loader has read them all: the notebook is then as Open
  // would have left it, with the edits made to the first pages meanwhile.
  void FinishOpen(NotebookLoader& loader);
  // The open did not finish (the file could not be read to its end): the pages read first stay,
  // as an untitled notebook, so that nothing is written over the file on the strength of a part.
  void AbandonOpen();
  // Pages of the file opened are still being read: only the first ones are here.
  bool Loading() const { return loading_; }

  // Takes in the merge of its edits with the version of its file now on disk (disk): the pages
  // become pages, DiskVersion() becomes disk, and it stays modified. Listeners hear one change of
  // every page (PagesChanged with Kind::All).
  void TakeMerge(std::vector<CardData> pages, const FileIdentity& disk);

  // --- Recovery --------------------------------------------------------------------------------
  struct Restored {
    int index = 0;             // the page that was being edited
    bool sameVersion = false;  // the journal was kept over the version of the file open now
  };
  // Puts the edits of a recovery journal of this notebook into it (see qel::ApplyJournal): over
  // the version of the file the journal was kept on, the pages as they were; over another
  // version (or another file), or over edits not saved, the journaled pages as new pages at the
  // end. Modified afterwards. The journal's texts are moved into the pages.
  Restored ApplyJournal(JournalData data);

  // --- Listeners -------------------------------------------------------------------------------
  // Listeners are told in the order added; a listener must be removed before it goes.
  void AddListener(NotebookListener* listener);
  void RemoveListener(NotebookListener* listener);
  // Where the page list's warnings go (a damaged file, a bad position); nullptr: nowhere.
  void SetMessageSink(MessageSink* sink) { pages_.SetMessageSink(sink); }

 private:
  void Record(std::vector<PageEdit> edits);
  void StoreText(int index, std::string text);
  // Tells the listeners what the edits, just made, changed.
  void TellEdits(const std::vector<PageEdit>& edits);
  EditPlace PlaceOf(const std::vector<PageEdit>& edits) const;
  void TellPagesChanged(const PageChange& change);
  void TellHistoryChanged();
  void TellLoaded(LoadReason reason, const std::string& oldName, bool wasUntitled,
                  bool wasModified);
  template <typename Call>
  void Tell(Call call);

  CardList pages_;
  bool untitled_ = false;
  bool modified_ = false;
  bool loading_ = false;
  std::vector<NotebookListener*> listeners_;
  EditHistory history_;
  int openSteps_ = 0;
  std::vector<PageEdit> stepEdits_;  // the changes of the open step
};

}  // namespace qel
