#include <QLineEdit>
#include <cstdint>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"
#include "platform/error_guard.h"
#include "platform/prompts.h"
#include "search/find_dialog.h"
#include "search/page_search.h"
#include "search/replace_all.h"
#include "search/replace_dialog.h"
#include "text/find_text.h"
#include "text/sjis_case.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

void ShowDialog(QDialog& dialog) {
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

std::string Folded(const std::string& text, bool matchCase) {
  return matchCase ? text : UpperCaseSingleByte(text);
}

// Whether the selection is a hit of findText. Texts are compared with the same case folding as
// the search itself, so a double-byte character never equals another one.
bool SelectionIsHit(const ByteMemo& memo, const std::string& findText, bool matchCase) {
  return !findText.empty() && Folded(memo.SelText(), matchCase) == Folded(findText, matchCase);
}

// Over the dialog that searched, when it is the active window: closing the box goes back there.
void ReportNotFound(TfrmMain& window, QDialog* dialog, Sound sound) {
  QWidget* owner = dialog && dialog->isActiveWindow() ? static_cast<QWidget*>(dialog) : &window;
  prompts().PlaySound(sound);
  prompts().ShowMessage(owner, QEL_SJIS("検索文字列が見つかりません"), MsgIcon::Information,
                        MsgButtons::Ok, IdOk);
}

}  // namespace

TFindDialog& TfrmMain::EnsureFindDialog() {
  if (FindDialog == nullptr) {
    FindDialog = new TFindDialog(this);
    FindDialog->setObjectName(QStringLiteral("FindDialog"));
    QObject::connect(FindDialog, &TFindDialog::Find, this,
                     GuardedSlot(this, &TfrmMain::FindDialogFind));
  }
  return *FindDialog;
}

TReplaceDialog& TfrmMain::EnsureReplaceDialog() {
  if (ReplaceDialog == nullptr) {
    ReplaceDialog = new TReplaceDialog(this);
    ReplaceDialog->setObjectName(QStringLiteral("ReplaceDialog"));
    QObject::connect(ReplaceDialog, &TReplaceDialog::Find, this,
                     GuardedSlot(this, &TfrmMain::ReplaceDialogFind));
    QObject::connect(ReplaceDialog, &TReplaceDialog::Replace, this,
                     GuardedSlot(this, &TfrmMain::ReplaceDialogReplace));
    QObject::connect(ReplaceDialog, &TReplaceDialog::ReplaceAll, this,
                     GuardedSlot(this, &TfrmMain::ReplaceDialogReplaceAll));
  }
  return *ReplaceDialog;
}

// A hit that is still selected is passed over.
bool TfrmMain::FindStep(const std::string& findText, bool matchCase, bool down) {
  ByteMemo& memo = *MainMemo;
  const std::string pattern = Folded(findText, matchCase);
  // A large page is searched where it stands: a copy of it would cost its size again.
  std::string copy;
  const std::string& text = memo.Large() ? memo.LargeText() : (copy = memo.Text());
  const int skip = SelectionIsHit(memo, findText, matchCase) ? 1 : 0;
  int offset;
  if (down) {
    offset = FindForward(memo.SelStart() + skip, pattern, text, matchCase);
  } else {
    int start = memo.SelStart() - skip;
    if (start == static_cast<int>(text.size())) --start;
    offset = FindBackward(start, pattern, text, matchCase);
  }
  if (offset < 0) {
    const PageHit hit =
        FindInOtherPages(notebook_->Pages(), CurrentIndex, pattern, matchCase, down);
    if (hit.page < 0) return false;
    ShowPage(hit.page, true);
    offset = hit.offset;
  }
  // The focus is left where it is: in the dialog, whose search goes on from there.
  memo.SetSelection(offset, static_cast<int>(findText.size()));
  memo.ScrollCaretIntoView();
  return true;
}

void TfrmMain::BtnFindClick() {
  if (!AwaitAllPages()) return;
  TFindDialog& dialog = EnsureFindDialog();
  if (MainMemo->SelLength() > 0) dialog.SetFindText(MainMemo->SelText());
  ShowDialog(dialog);
}

void TfrmMain::mnuFindClick() { BtnFindClick(); }

void TfrmMain::mnuFindNextClick() { FindDialogFind(); }

void TfrmMain::mnuReplaceClick() {
  if (!AwaitAllPages()) return;
  ShowDialog(EnsureReplaceDialog());
}

void TfrmMain::FindDialogFind() {
  if (!AwaitAllPages()) return;
  const TFindDialog& dialog = EnsureFindDialog();
  if (!FindStep(dialog.FindText(), dialog.MatchCase(), dialog.SearchDown()))
    ReportNotFound(*this, FindDialog, Sound::Default);
}

void TfrmMain::ReplaceDialogFind() {
  if (!AwaitAllPages()) return;
  const TReplaceDialog& dialog = EnsureReplaceDialog();
  if (!FindStep(dialog.FindText(), dialog.MatchCase(), true))
    ReportNotFound(*this, ReplaceDialog, Sound::Asterisk);
}

// Only a hit is replaced: any other selection, or the bare caret, is where the search starts, so
// the first press selects a hit and the next one replaces it.
void TfrmMain::ReplaceDialogReplace() {
  if (!AwaitAllPages()) return;
  const TReplaceDialog& dialog = EnsureReplaceDialog();
  if (SelectionIsHit(*MainMemo, dialog.FindText(), dialog.MatchCase()))
    MainMemo->ReplaceSelection(dialog.ReplaceText());
  ReplaceDialogFind();
}

// From the selection start of the page shown down to the end of the last page, without wrapping.
void TfrmMain::ReplaceDialogReplaceAll() {
  if (!AwaitAllPages()) return;
  const TReplaceDialog& dialog = EnsureReplaceDialog();
  const std::string findText = dialog.FindText();
  const std::string replaceText = dialog.ReplaceText();
  // The page shown is replaced in the page list, with its edits.
  StorePage();
  int64_t count = 0;
  int lastChanged = -1;
  {
    // Undone as one.
    const Notebook::Step step(*notebook_);
    for (int i = CurrentIndex; i < notebook_->Count(); ++i) {
      const int start = i == CurrentIndex ? MainMemo->SelStart() : 0;
      std::vector<std::size_t> hits =
          HitsToReplace(notebook_->Page(i).Text, start, findText, dialog.MatchCase());
      if (hits.empty()) continue;
      const int64_t replaced = static_cast<int64_t>(hits.size());
      // Each page at once, so that pages already changed are never taken for unchanged.
      notebook_->ReplaceHits(i, std::move(hits), findText.size(), replaceText);
      count += replaced;
      lastChanged = i;
    }
  }
  if (count == 0) {
    ReportNotFound(*this, ReplaceDialog, Sound::Asterisk);
    return;
  }
  ShowPage(lastChanged, true);
  prompts().ShowMessage(this, std::to_string(count) + QEL_SJIS(" 個の文字列を置換しました"),
                        MsgIcon::Information, MsgButtons::Ok, IdOk);
}

}  // namespace qel
