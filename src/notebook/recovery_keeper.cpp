#include "notebook/recovery_keeper.h"

#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <utility>

#include "model/file_error_text.h"
#include "model/recovery_files.h"
#include "model/recovery_journal.h"
#include "notebook/edited_page.h"
#include "notebook/notebook.h"
#include "notebook/notebook_signals.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "text/codec.h"
#include "text/os_path.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

// Well inside the two seconds by which a journal may lag behind the last keystroke.
constexpr int kKeepIntervalMs = 1000;
// How soon an offer that a box or dialog put off is tried again.
constexpr int kOfferRetryMs = 200;

// Read in one piece of the file's size: a journal of a huge page grown step by step would stand
// in memory twice while it grows.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// An OS path as the program's messages show it.
std::string ShownPath(const std::string& osPath) {
  try {
    return NameFromOsPath(osPath);
  } catch (const std::exception&) {
    return osPath;
  }
}

std::string ShownTime(int64_t seconds) {
  const QString text =
      QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
  return FromQString(text);
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(NotebookSignals& notebook, EditedPage& page, QWidget* owner,
                               SwitchNotebook switchNotebook)
    : QObject(&notebook),
      notebook_(notebook.Subject()),
      page_(page),
      owner_(owner),
      switchNotebook_(std::move(switchNotebook)),
      folder_(RecoveryFolder()) {
  timer_.setInterval(kKeepIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Keep);
  // Queued: the page's edit flags are set by the time it runs.
  connect(&page_, &EditedPage::Changed, this, &RecoveryKeeper::Wake, Qt::QueuedConnection);
  connect(&notebook, &NotebookSignals::PagesChanged, this, &RecoveryKeeper::Wake);
  connect(&notebook, &NotebookSignals::ModifiedChanged, this, &RecoveryKeeper::Wake);
  // A journal is named after its notebook's file.
  connect(&notebook, &NotebookSignals::Renamed, this, &RecoveryKeeper::Wake);
  connect(&notebook, &NotebookSignals::Saved, this, &RecoveryKeeper::Discard);
  connect(&notebook, &NotebookSignals::Loaded, this, [this](LoadReason reason) {
    // Once the opener has shown the notebook, so that a restore shows the page being edited.
    if (reason == LoadReason::Opened) {
      QTimer::singleShot(0, this, [this] { OfferLeftovers(false); });
    }
    Wake();
  });
  // After start-up has opened the command line's notebook, over the window.
  QTimer::singleShot(0, this, [this] { OfferLeftovers(true); });
}

RecoveryKeeper::~RecoveryKeeper() {
  if (!written_.empty()) writer_.Remove(written_);
}

bool RecoveryKeeper::HasUnsavedEdits() const {
  return notebook_.Count() > 0 && (notebook_.Modified() || page_.Modified());
}

void RecoveryKeeper::Wake() {
  if (!timer_.isActive() && HasUnsavedEdits()) timer_.start();
}

void RecoveryKeeper::Discard() {
  if (!written_.empty()) writer_.Remove(written_);
  written_.clear();
  kept_ = false;
}

void RecoveryKeeper::Keep() {
  ReportWriteError();
  if (notebook_.Count() == 0) return;
  if (!HasUnsavedEdits()) {
    Discard();
    // Nothing to keep until the next edit; an error not yet reported waits for it too.
    timer_.stop();
    return;
  }
  // Only the first pages are there, over a version not known yet: kept once the rest is in.
  if (notebook_.Loading()) return;
  const std::string path = JournalPath(folder_, notebook_.FileName(), ::getpid());
  if (kept_ && path == written_ && notebook_.Revision() == notebookRevision_ &&
      page_.Revision() == pageRevision_) {
    return;
  }
  if (!written_.empty() && path != written_) writer_.Remove(written_);
  const bool textEdited = page_.TextEdited();
  const int index = page_.Index();
  JournalData data = SnapshotOf(notebook_.Pages(), index, page_.Caret(), page_.EditedTitle(),
                                textEdited ? std::optional(std::string()) : std::nullopt);
  data.pid = ::getpid();
  data.savedAt = std::time(nullptr);
  std::function<void(JournalData&)> complete;
  if (textEdited) {
    // The text is taken as it stands; its conversion to bytes is left to the writer thread.
    complete = [text = page_.TextLater()](JournalData& journal) {
      for (JournalPage& page : journal.pages) {
        if (page.ID == journal.currentID) {
          page.Text = text();
          return;
        }
      }
    };
  }
  writer_.Submit(path, std::move(data), std::move(complete));
  written_ = path;
  notebookRevision_ = notebook_.Revision();
  pageRevision_ = page_.Revision();
  kept_ = true;
}

void RecoveryKeeper::ReportWriteError() {
  std::string path;
  const int error = writer_.TakeError(path);
  if (error != 0 && pendingError_ == 0) {
    pendingError_ = error;
    pendingErrorPath_ = path;
  }
  // Once per run: a journal that cannot be written now will not be writable a second later.
  if (pendingError_ == 0 || errorReported_ || QApplication::activeModalWidget() != nullptr) return;
  errorReported_ = true;
  // "No folder" would send the user looking for a folder that is missing: name what is there.
  const std::string inTheWay = pendingError_ == ENOTDIR ? FileInTheWay(folder_) : std::string();
  const std::string reason =
      inTheWay.empty() ? FileErrorText(pendingError_)
                       : QEL_SJIS("フォルダの場所にファイルがあります: ") + ShownPath(inTheWay);
  prompts().ShowMessage(owner_,
                        QEL_SJIS("回復用の記録を書き込めません") + "\r\n" +
                            ShownPath(pendingErrorPath_) + "\r\n" + reason,
                        MsgIcon::Warning, MsgButtons::Ok, IdOk);
}

void RecoveryKeeper::OfferLeftovers(bool all) {
  // An offer waiting in a box lets the one queued by an open come up: one at a time.
  if (offering_) return;
  // A journal goes over the whole notebook: offered again when its load is complete.
  if (notebook_.Loading()) return;
  // A box may be up in the middle of an open (a warning about the file): a notebook restored
  // under it would be replaced when the open goes on. Offered once the box is gone.
  if (QApplication::activeModalWidget() != nullptr) {
    QTimer::singleShot(kOfferRetryMs, this, [this, all] { OfferLeftovers(all); });
    return;
  }
  offering_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{offering_};
  for (const std::string& path : LeftoverJournals(folder_, notebook_.FileName(), all)) {
    // Checked a piece at a time: a journal of a huge page is loaded only once it is wanted.
    JournalData data;
    if (!CheckJournalFile(path, data)) {
      RefuseDamaged(path);
      continue;
    }
    prompts().PlaySound(Sound::Question);
    const std::string name = data.fileName.empty() ? QEL_SJIS("無題") : data.fileName;
    const int answer = prompts().ShowMessage(
        owner_,
        QEL_SJIS("前回保存されなかった変更があります") + "\r\n" + name + "\r\n" +
            ShownTime(data.savedAt) + "\r\n" + QEL_SJIS("復元しますか? (いいえ: 破棄します)"),
        MsgIcon::Question, MsgButtons::YesNo, IdYes);
    if (answer != IdYes) {
      ::unlink(path.c_str());
      continue;
    }
    // Several processes on one notebook may have ended without saving: each is offered in turn.
    Restore(path, data.fileName);
  }
}

void RecoveryKeeper::RefuseDamaged(const std::string& path) {
  const std::string aside = SetJournalAside(path);
  prompts().ShowMessage(owner_,
                        QEL_SJIS("回復用の記録が壊れているため使えません") + "\r\n" +
                            ShownPath(aside.empty() ? path : aside),
                        MsgIcon::Warning, MsgButtons::Ok, IdOk);
}

void RecoveryKeeper::Restore(const std::string& path, const std::string& journaledName) {
  Notebook& notebook = notebook_;
  const bool otherNotebook =
      journaledName.empty() ? !notebook.Untitled() : journaledName != notebook.FileName();
  if (otherNotebook && !switchNotebook_(journaledName)) return;
  const bool overRestored = notebook.Modified();
  // Nothing of this process's own in the notebook, on disk or on its way there.
  const bool nothingOwn = written_.empty() && !HasUnsavedEdits();
  // The page shown goes first: the display of a huge page would stand beside the journal's.
  page_.ShowNothing();
  JournalData data;
  if (!DecodeOwnedJournal(ReadWhole(path), data)) {
    page_.Show(page_.Index());
    RefuseDamaged(path);
    return;
  }
  const int32_t caret = data.caret;
  const std::string fileName = data.fileName;
  // The texts go into the notebook, not a copy of them: a journal may hold a huge page.
  const Notebook::Restored restored = notebook.ApplyJournal(std::move(data));
  page_.Show(restored.index);
  if (restored.sameVersion) page_.PlaceCaret(caret);
  // Restored as it was over a notebook without edits of its own, the notebook now stands as the
  // journal says: the journal becomes this process's, and a huge page is not journaled again.
  const std::string own = JournalPath(folder_, notebook.FileName(), ::getpid());
  if (restored.sameVersion && nothingOwn && std::rename(path.c_str(), own.c_str()) == 0) {
    written_ = own;
    notebookRevision_ = notebook.Revision();
    pageRevision_ = page_.Revision();
    kept_ = true;
  } else {
    ::unlink(path.c_str());
  }
  Keep();
  if (!restored.sameVersion) {
    prompts().ShowMessage(owner_,
                          (overRestored ? QEL_SJIS("このノートのほかの変更をすでに復元しています")
                                        : QEL_SJIS("ファイルは前回の編集の後に変更されています")) +
                              "\r\n" + (fileName.empty() ? QEL_SJIS("無題") : fileName) + "\r\n" +
                              QEL_SJIS("復元したページは末尾に新しいページとして加えました"),
                          MsgIcon::Information, MsgButtons::Ok, IdOk);
  }
}

}  // namespace qel
