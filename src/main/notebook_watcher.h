#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include "model/file_identity.h"

namespace qel {

class TfrmMain;

// Notices when another program changes the open notebook's file: a notebook without unsaved
// edits is read again, on the same page; with edits the file's version is merged into them. QEL's
// own saves leave the file as the notebook remembers it and raise nothing.
class NotebookWatcher : public QObject {
  Q_OBJECT
 public:
  explicit NotebookWatcher(TfrmMain& form);

 private:
  void Follow();
  void Check();
  // Reads the file again unless it is damaged; onDisk is what it is now.
  void Reload(const FileIdentity& onDisk);
  // Merges the conflict copies that sync tools left beside the file, each once.
  void LookForConflictCopies();

  TfrmMain& form_;
  QFileSystemWatcher watcher_;
  QTimer follow_;
  QTimer settle_;
  QString path_;  // the OS path being watched; empty when the notebook has no file
  // The version on disk that the user chose not to load: asked about once.
  FileIdentity declined_;
  QSet<QString> seenCopies_;  // path and time of each conflict copy merged or refused
  int ticks_ = 0;
};

}  // namespace qel
