#include "main/notebook_watcher.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "merge/conflict_copy.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

// Events come in bursts while a file is written; the check waits for a short quiet spell.
constexpr int kSettleMs = 150;
// Notices another notebook being opened, and a watched file that disappeared and came back.
constexpr int kFollowMs = 250;
constexpr int kNoticeMs = 5000;
// The folder is looked at for conflict copies every 2 s.
constexpr int kCopyLookTicks = 8;

QString WatchedPath(const Notebook& notebook) {
  if (notebook.FileName().empty() || !notebook.DiskVersion().known) return {};
  try {
    return QFile::decodeName(QByteArray::fromStdString(OsPath(notebook.FileName())));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

NotebookWatcher::NotebookWatcher(TfrmMain& form) : QObject(&form), form_(form) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  follow_.setInterval(kFollowMs);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&settle_, &QTimer::timeout, this, &NotebookWatcher::Check);
  connect(&follow_, &QTimer::timeout, this, &NotebookWatcher::Follow);
  follow_.start();
}

void NotebookWatcher::Follow() {
  if (!form_.notebook_) return;
  const QString path = WatchedPath(*form_.notebook_);
  if (path != path_) {
    if (!path_.isEmpty()) watcher_.removePath(path_);
    path_ = path;
    declined_ = {};
    seenCopies_.clear();
    if (path_.isEmpty()) return;
    watcher_.addPath(path_);
    // The file may have changed since it was read, before the watch began.
    settle_.start();
    LookForConflictCopies();
    return;
  }
  if (++ticks_ % kCopyLookTicks == 0) LookForConflictCopies();
  // A rename over the file or its deletion ends the watch on it: taken up again once a file of
  // that name is there, which is itself a change to look at.
  if (!path_.isEmpty() && !watcher_.files().contains(path_) && watcher_.addPath(path_)) {
    settle_.start();
  }
}

void NotebookWatcher::Check() {
  if (path_.isEmpty() || !form_.notebook_ || WatchedPath(*form_.notebook_) != path_) return;
  if (!watcher_.files().contains(path_)) watcher_.addPath(path_);
  // Nothing may change under an open dialog or message box: looked at again when it is gone.
  if (QApplication::activeModalWidget() != nullptr) {
    settle_.start();
    return;
  }
  const Notebook& notebook = *form_.notebook_;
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
  if (form_.HasUnsavedEdits()) {
    if (!form_.MergeDiskVersion()) declined_ = now;
    return;
  }
  Reload(now);
}

void NotebookWatcher::LookForConflictCopies() {
  if (path_.isEmpty() || !form_.notebook_ || QApplication::activeModalWidget() != nullptr) return;
  const Notebook& notebook = *form_.notebook_;
  // A change of the file itself is taken in first: the copy may hold the version it replaced.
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
    form_.MergeConflictCopy(name);
  }
}

void NotebookWatcher::Reload(const FileIdentity& onDisk) {
  Notebook& notebook = *form_.notebook_;
  const int32_t shownID = notebook.Page(form_.CurrentIndex).ID;
  const int shownIndex = form_.CurrentIndex;
  const int caret = form_.MainMemo->SelStart();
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
    prompts().ShowMessage(&form_, text, MsgIcon::Warning, MsgButtons::Ok, IdOk);
    return;
  }
  // Not a notebook, or not there: a file caught half-written, whose next change brings another
  // look.
  if (result != 0) return;
  form_.MainMemo->SetModified(false);
  form_.TitleEdit->SetModified(false);
  declined_ = {};
  int index = notebook.IndexOfID(shownID);
  if (index < 0) index = std::min(shownIndex, notebook.Count() - 1);
  form_.ShowPage(index, false);
  if (notebook.Page(index).ID == shownID) form_.MainMemo->SetSelection(caret, 0);
  form_.StatusBar->showMessage(QStringLiteral("ほかで変更されたファイルを読み込み直しました"),
                               kNoticeMs);
}

}  // namespace qel
