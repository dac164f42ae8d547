#include "notebook/notebook_watcher.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "merge/conflict_copy.h"
#include "notebook/edited_page.h"
#include "notebook/notebook.h"
#include "notebook/notebook_signals.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

QString WatchedPath(const Notebook& notebook) {
  if (notebook.FileName().empty() || !notebook.DiskVersion().known) return {};
  try {
    return QFile::decodeName(QByteArray::fromStdString(OsPath(notebook.FileName())));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

NotebookWatcher::NotebookWatcher(NotebookSignals& notebook, EditedPage& page, QWidget* owner,
                                 MergeIntoEdits mergeIntoEdits, MergeCopy mergeCopy,
                                 WatchIntervals intervals)
    : QObject(&notebook),
      notebook_(notebook.Subject()),
      page_(page),
      owner_(owner),
      mergeIntoEdits_(std::move(mergeIntoEdits)),
      mergeCopy_(std::move(mergeCopy)),
      intervals_(intervals) {
  settle_.setSingleShot(true);
  settle_.setInterval(intervals_.settleMs);
  copies_.setSingleShot(true);
  copies_.setInterval(intervals_.settleMs);
  connect(&copies_, &QTimer::timeout, this, &NotebookWatcher::LookForConflictCopies);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
  // The folder tells when the file comes back and when a sync tool leaves a conflict copy.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    Rewatch();
    copies_.start();
  });
  connect(&settle_, &QTimer::timeout, this, &NotebookWatcher::Check);
  // Another file, or the same file read again or written by QEL: the watch starts over.
  connect(&notebook, &NotebookSignals::Renamed, this, &NotebookWatcher::Follow);
  connect(&notebook, &NotebookSignals::Loaded, this, &NotebookWatcher::Follow);
  connect(&notebook, &NotebookSignals::Saved, this, &NotebookWatcher::Follow);
  Follow();
}

void NotebookWatcher::Follow() {
  const QString path = WatchedPath(notebook_);
  if (path == path_) {
    Rewatch();
    return;
  }
  if (!path_.isEmpty()) watcher_.removePath(path_);
  if (!folder_.isEmpty()) watcher_.removePath(folder_);
  folder_.clear();
  path_ = path;
  declined_ = {};
  seenCopies_.clear();
  if (path_.isEmpty()) return;
  folder_ = QFileInfo(path_).absolutePath();
  if (!watcher_.addPath(folder_)) folder_.clear();
  Rewatch();
  // The file may have changed since it was read, before the watch began.
  settle_.start();
  LookForConflictCopies();
}

// A rename over the file or its deletion ends the watch on it: taken up again when the folder
// says that a file of that name is there, which is itself a change to look at.
void NotebookWatcher::Rewatch() {
  if (path_.isEmpty() || watcher_.files().contains(path_)) return;
  if (watcher_.addPath(path_)) settle_.start();
}

void NotebookWatcher::Check() {
  if (path_.isEmpty() || WatchedPath(notebook_) != path_) return;
  Rewatch();
  // Nothing may change under an open dialog or message box: looked at again when it is gone.
  if (QApplication::activeModalWidget() != nullptr) {
    settle_.start();
    return;
  }
  Look();
  // A conflict copy may be waiting for the file to be taken in first.
  copies_.start();
  emit Looked();
}

void NotebookWatcher::Look() {
  const Notebook& notebook = notebook_;
  FileIdentity now;
  DiskState state = DiskState::Unchanged;
  try {
    state = CompareWithDisk(notebook.FileName(), notebook.DiskVersion(), &now);
  } catch (const std::exception&) {
    return;
  }
  // A deleted file is left to the next save, which asks.
  if (state != DiskState::Changed || SameFileAndTime(now, declined_)) return;
  // Unsaved edits are never dropped: the other version is merged into them at once.
  if (notebook.Modified() || page_.Modified()) {
    if (!mergeIntoEdits_()) declined_ = now;
    return;
  }
  Reload(now);
}

void NotebookWatcher::LookForConflictCopies() {
  if (path_.isEmpty()) return;
  if (QApplication::activeModalWidget() != nullptr) {
    copies_.start();
    return;
  }
  const Notebook& notebook = notebook_;
  // A change of the file itself is taken in first (its look comes back here): the copy may hold
  // the version it replaced.
  try {
    if (CompareWithDisk(notebook.FileName(), notebook.DiskVersion()) != DiskState::Unchanged) {
      return;
    }
  } catch (const std::exception&) {
    return;
  }
  const QFileInfo file(path_);
  const std::string leaf = QFile::encodeName(file.fileName()).toStdString();
  const QFileInfoList entries = file.dir().entryInfoList(QDir::Files | QDir::Hidden);
  for (const QFileInfo& entry : entries) {
    if (!IsConflictCopyName(QFile::encodeName(entry.fileName()).toStdString(), leaf)) continue;
    const QString key = entry.absoluteFilePath() + QLatin1Char('\n') +
                        QString::number(entry.lastModified().toMSecsSinceEpoch());
    if (seenCopies_.contains(key)) continue;
    seenCopies_.insert(key);
    std::string name;
    try {
      name = NameFromOsPath(QFile::encodeName(entry.absoluteFilePath()).toStdString());
    } catch (const std::exception&) {
      continue;
    }
    mergeCopy_(name);
  }
}

void NotebookWatcher::Reload(const FileIdentity& onDisk) {
  Notebook& notebook = notebook_;
  const int shownIndex = page_.Index();
  const int32_t shownID = notebook.Page(shownIndex).ID;
  const int caret = page_.Caret();
  int result = 1;
  std::vector<std::string> damage;
  try {
    HourGlass hourglass;
    result = notebook.Reload(damage);
  } catch (const std::bad_alloc&) {
    damage = {notebook.FileName() + "\r\n" + QEL_SJIS("メモリが足りません")};
  } catch (const std::runtime_error& error) {
    damage = {notebook.FileName() + "\r\n" + error.what()};
  }
  if (!damage.empty()) {
    // Taking it in would make the loss permanent at the next save: the version shown stays,
    // and that save asks before it overwrites the file.
    declined_ = onDisk;
    std::string text = QEL_SJIS("ほかで変更されたファイルが壊れているため、読み込み直しません");
    for (const std::string& warning : damage) text += "\r\n" + warning;
    text += "\r\n" + QEL_SJIS("表示中の内容をそのまま残します");
    prompts().ShowMessage(owner_, text, MsgIcon::Warning, MsgButtons::Ok, IdOk);
    return;
  }
  // Not a notebook, or not there: a file caught half-written, whose next change brings another
  // look.
  if (result != 0) return;
  page_.DropEdits();
  declined_ = {};
  int index = notebook.IndexOfID(shownID);
  if (index < 0) index = std::min(shownIndex, notebook.Count() - 1);
  page_.Show(index);
  if (notebook.Page(index).ID == shownID) page_.PlaceCaret(caret);
  emit Notice(QStringLiteral("ほかで変更されたファイルを読み込み直しました"), intervals_.noticeMs);
}

}  // namespace qel
