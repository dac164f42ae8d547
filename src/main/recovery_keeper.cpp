#include "main/recovery_keeper.h"

#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <iterator>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/file_error_text.h"
#include "model/recovery_files.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/memo_text.h"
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

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

RecoveryKeeper::RecoveryKeeper(TfrmMain& form)
    : QObject(&form), form_(form), folder_(RecoveryFolder()) {
  timer_.setInterval(kKeepIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Keep);
  timer_.start();
  // After start-up has opened the command line's notebook, over the window.
  QTimer::singleShot(0, this, [this] { OfferLeftovers(true); });
}

RecoveryKeeper::~RecoveryKeeper() {
  if (!written_.empty()) writer_.Remove(written_);
}

RecoveryKeeper* RecoveryKeeper::Of(TfrmMain& form) {
  return form.findChild<RecoveryKeeper*>(QString(), Qt::FindDirectChildrenOnly);
}

void RecoveryKeeper::Discard() {
  if (!written_.empty()) writer_.Remove(written_);
  written_.clear();
  memoRevision_ = -1;
}

void RecoveryKeeper::Keep() {
  ReportWriteError();
  if (!form_.notebook_ || form_.notebook_->Count() == 0) return;
  if (!form_.HasUnsavedEdits()) {
    Discard();
    return;
  }
  const CardList& list = form_.notebook_->Pages();
  const std::string path = JournalPath(folder_, list.FileName, ::getpid());
  const int memoRevision = form_.MainMemo->document()->revision();
  const QString title = form_.TitleEdit->text();
  if (path == written_ && list.Revision() == listRevision_ && memoRevision == memoRevision_ &&
      title == title_) {
    return;
  }
  if (!written_.empty() && path != written_) writer_.Remove(written_);
  // The text area's text is taken as it stands; its conversion to bytes, which takes a while
  // on a large page, is left to the writer thread.
  const bool memoEdited = form_.MainMemo->Modified();
  JournalData data = SnapshotOf(
      list, form_.CurrentIndex, form_.MainMemo->SelStart(),
      form_.TitleEdit->Modified() ? std::optional(form_.TitleEdit->Text()) : std::nullopt,
      memoEdited ? std::optional(std::string()) : std::nullopt);
  data.pid = ::getpid();
  data.savedAt = std::time(nullptr);
  std::function<void(JournalData&)> complete;
  if (memoEdited) {
    complete = [raw = form_.MainMemo->document()->toRawText()](JournalData& journal) {
      for (JournalPage& page : journal.pages) {
        if (page.ID == journal.currentID) {
          page.Text = DisplayToPage(raw);
          return;
        }
      }
    };
  }
  writer_.Submit(path, std::move(data), std::move(complete));
  written_ = path;
  listRevision_ = list.Revision();
  memoRevision_ = memoRevision;
  title_ = title;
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
  prompts().ShowMessage(&form_,
                        QEL_SJIS("回復用の記録を書き込めません") + "\r\n" +
                            ShownPath(pendingErrorPath_) + "\r\n" + reason,
                        MsgIcon::Warning, MsgButtons::Ok, IdOk);
}

void RecoveryKeeper::OfferLeftovers(bool all) {
  // An offer waiting in a box lets the one queued by an open come up: one at a time.
  if (offering_ || !form_.notebook_) return;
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
  for (const std::string& path : LeftoverJournals(folder_, form_.notebook_->FileName(), all)) {
    JournalData data;
    if (!DecodeJournal(ReadWhole(path), data)) {
      const std::string aside = SetJournalAside(path);
      prompts().ShowMessage(&form_,
                            QEL_SJIS("回復用の記録が壊れているため使えません") + "\r\n" +
                                ShownPath(aside.empty() ? path : aside),
                            MsgIcon::Warning, MsgButtons::Ok, IdOk);
      continue;
    }
    prompts().PlaySound(Sound::Question);
    const std::string name = data.fileName.empty() ? QEL_SJIS("無題") : data.fileName;
    const int answer = prompts().ShowMessage(
        &form_,
        QEL_SJIS("前回保存されなかった変更があります") + "\r\n" + name + "\r\n" +
            ShownTime(data.savedAt) + "\r\n" + QEL_SJIS("復元しますか? (いいえ: 破棄します)"),
        MsgIcon::Question, MsgButtons::YesNo, IdYes);
    if (answer != IdYes) {
      ::unlink(path.c_str());
      continue;
    }
    // Several processes on one notebook may have ended without saving: each is offered in turn.
    Restore(path, data);
  }
}

void RecoveryKeeper::Restore(const std::string& path, const JournalData& data) {
  Notebook& notebook = *form_.notebook_;
  const bool otherNotebook =
      data.fileName.empty() ? !notebook.Untitled() : data.fileName != notebook.FileName();
  if (otherNotebook) {
    if (form_.AskSave() == IdCancel) return;
    if (data.fileName.empty()) {
      form_.mnuNewClick();
    } else if (form_.OpenFile(data.fileName)) {
      form_.ShowPage(0, false);
    }
  }
  const bool overRestored = notebook.Modified();
  const Notebook::Restored restored = notebook.ApplyJournal(data);
  form_.ShowPage(restored.index, false);
  if (restored.sameVersion) form_.MainMemo->SetSelection(data.caret, 0);
  ::unlink(path.c_str());
  Keep();
  if (!restored.sameVersion) {
    prompts().ShowMessage(&form_,
                          (overRestored ? QEL_SJIS("このノートのほかの変更をすでに復元しています")
                                        : QEL_SJIS("ファイルは前回の編集の後に変更されています")) +
                              "\r\n" + (data.fileName.empty() ? QEL_SJIS("無題") : data.fileName) +
                              "\r\n" +
                              QEL_SJIS("復元したページは末尾に新しいページとして加えました"),
                          MsgIcon::Information, MsgButtons::Ok, IdOk);
  }
}

}  // namespace qel
