#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

#include "model/file_identity.h"

class QWidget;

namespace qel {

class EditedPage;
class Notebook;
class NotebookSignals;

// How long the notebook watcher waits.
struct WatchIntervals {
  // Events come in bursts while a file is written; the check waits for a short quiet spell.
  int settleMs = 150;
  // How long the notice of a reload stays.
  int noticeMs = 5000;
};

// Notices when another program changes the open notebook's file: a notebook without unsaved
// edits is read again, on the same page; with edits the file's version is merged into them. QEL's
// own saves leave the file as the notebook remembers it and raise nothing. It acts on the
// notebook's events and the file system's only: while neither says anything it does not wake.
class NotebookWatcher : public QObject {
  Q_OBJECT
 public:
  // Merges the version now on disk into the unsaved edits; false when it could not (that
  // version is then let be until the file changes again).
  using MergeIntoEdits = std::function<bool()>;
  // Merges a conflict copy that a sync tool left beside the file (CP932 name), once for each
  // version of it.
  using MergeCopy = std::function<void(const std::string& copyName)>;

  // Follows notebook (through its signals) and page, the page being edited; tells in boxes over
  // owner.
  NotebookWatcher(NotebookSignals& notebook, EditedPage& page, QWidget* owner,
                  MergeIntoEdits mergeIntoEdits, MergeCopy mergeCopy,
                  WatchIntervals intervals = {});

 signals:
  // The file was read again: a short notice for the user, shown for timeoutMs.
  void Notice(const QString& text, int timeoutMs);
  // The file was looked at after a change on disk, whatever came of it.
  void Looked();

 private:
  void Follow();
  void Rewatch();
  void Check();
  void Look();
  void Reload(const FileIdentity& onDisk);
  // Merges the conflict copies that sync tools left beside the file, each once.
  void LookForConflictCopies();

  Notebook& notebook_;
  EditedPage& page_;
  QWidget* owner_;
  MergeIntoEdits mergeIntoEdits_;
  MergeCopy mergeCopy_;
  WatchIntervals intervals_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QTimer copies_;
  QString path_;    // the OS path being watched; empty when the notebook has no file
  QString folder_;  // its folder: the file coming back, conflict copies beside it
  // The version on disk that the user chose not to load: asked about once.
  FileIdentity declined_;
  QSet<QString> seenCopies_;  // path and time of each conflict copy merged or refused
};

}  // namespace qel
