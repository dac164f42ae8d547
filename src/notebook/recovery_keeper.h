#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "model/journal_writer.h"

class QWidget;

namespace qel {

class EditedPage;
class Notebook;
class NotebookSignals;

// Keeps the unsaved edits of the open notebook in a recovery journal outside the notebook, at
// most a second behind the typing and without making it wait, and offers the journals that a
// process which ended without saving left behind, each in turn: at start, and when a notebook
// is opened. Its timer runs only while something is unsaved; the notebook's and the page's
// signals start it.
class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  // Makes the notebook of a journal (CP932 name; empty: a new untitled one) the open one,
  // asking first about the edits of the one open now, and shows its first page; false when the
  // user cancelled.
  using SwitchNotebook = std::function<bool(const std::string& fileName)>;

  // Keeps the edits of notebook (through its signals) and of page, the page being edited; asks
  // in boxes over owner. Offers every journal left behind once the event loop runs.
  RecoveryKeeper(NotebookSignals& notebook, EditedPage& page, QWidget* owner,
                 SwitchNotebook switchNotebook);
  // The notebook's owner ended it cleanly: whatever was not saved was given up, and its journal
  // goes.
  ~RecoveryKeeper() override;

  // Writes the journal now when something changed since the last one (the timer does this).
  void Keep();
  // Offers the journals left behind for the open notebook, or all of them, one after the other.
  void OfferLeftovers(bool all);

  JournalWriter& Writer() { return writer_; }
  // The journal this process keeps; empty when there is none.
  const std::string& JournalFile() const { return written_; }
  // Whether the timer runs: only while the notebook or the page has unsaved edits.
  bool Keeping() const { return timer_.isActive(); }

 private:
  // The notebook was saved or its edits given up: its journal goes at once.
  void Discard();
  // Something may have been edited: the timer runs while anything is unsaved.
  void Wake();
  bool HasUnsavedEdits() const;
  void ReportWriteError();
  void Restore(const std::string& path, const std::string& journaledName);
  // Tells that the journal at path cannot be used, and sets it aside.
  void RefuseDamaged(const std::string& path);

  Notebook& notebook_;
  EditedPage& page_;
  QWidget* owner_;
  SwitchNotebook switchNotebook_;
  std::string folder_;
  JournalWriter writer_;
  QTimer timer_;
  std::string written_;
  // What the last journal was taken from: the notebook's revision, the page's and the file.
  uint64_t notebookRevision_ = 0;
  uint64_t pageRevision_ = 0;
  bool kept_ = false;
  bool offering_ = false;
  bool errorReported_ = false;
  int pendingError_ = 0;
  std::string pendingErrorPath_;
};

}  // namespace qel
