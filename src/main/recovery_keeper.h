#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <string>

#include "model/journal_writer.h"

namespace qel {

class TfrmMain;

// Keeps the unsaved edits of the open notebook in a recovery journal outside the notebook, at
// most a second behind the typing and without making it wait, and offers the journals that a
// process which ended without saving left behind, each in turn: at start, and when a notebook
// is opened.
class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  explicit RecoveryKeeper(TfrmMain& form);
  // The window closed cleanly: whatever was not saved was given up, and its journal goes.
  ~RecoveryKeeper() override;

  // The keeper of form's window, if it has one.
  static RecoveryKeeper* Of(TfrmMain& form);

  // The notebook was saved: its journal goes at once.
  void Discard();
  // Writes the journal now when something changed since the last one (the timer does this).
  void Keep();
  // Offers the journals left behind for the open notebook, or all of them, one after the other.
  void OfferLeftovers(bool all);

  JournalWriter& Writer() { return writer_; }
  // The journal this process keeps; empty when there is none.
  const std::string& JournalFile() const { return written_; }

 private:
  void ReportWriteError();
  void Restore(const std::string& path, const JournalData& data);

  TfrmMain& form_;
  std::string folder_;
  JournalWriter writer_;
  QTimer timer_;
  std::string written_;
  // What the last journal was taken from: the page list's revision, the text area's document
  // revision, the title text and the file.
  uint64_t listRevision_ = 0;
  int memoRevision_ = -1;
  QString title_;
  bool offering_ = false;
  bool errorReported_ = false;
  int pendingError_ = 0;
  std::string pendingErrorPath_;
};

}  // namespace qel
