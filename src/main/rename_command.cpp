/*
 * Renames the open notebook's file and carries the new name into the links that lead to it, in its
 * own pages and in neighbouring notebooks. The menu command settles unsaved edits and asks for the
 * name; RenameNotebook then makes a plan, has its link changes confirmed, and gives CarryOutRename
 * a callback that rewrites the notebook's own links and saves. Without a save nothing further
 * happens; with one, the history and bookmarks follow, and an error ends in a list of changed and
 * unchanged files.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "main/save_dialog.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/link_rewrite.h"
#include "notebook/notebook.h"
#include "notebook/notebook_rename.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "text/path_rules.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

int LineNumber(const std::string& text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The offsets in edits fit the page texts as they were planned, so the rows have to be built
// before RewriteLinks changes those texts.
void AddRows(const std::string& name, const CardList& pages, const std::vector<LinkEdit>& edits,
             std::vector<ChangeRow>& rows) {
  for (const LinkEdit& edit : edits) {
    const CardData& page = pages.Items(edit.page);
    rows.push_back({NameWithoutDirectory(name), page.Title, LineNumber(page.Text, edit.link),
                    edit.oldLink, edit.newLink});
  }
}

std::string Names(const std::string& heading, const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string text = "\r\n" + heading;
  for (const std::string& name : names) text += "\r\n  " + name;
  return text;
}

}  // namespace

void TfrmMain::mnuRenameClick() {
  if (!AwaitAllPages()) return;
  StorePage();
  // A notebook without a file has nothing linking to it yet: naming it is all there is to do.
  if (notebook_->Untitled()) {
    mnuSaveAsClick();
    return;
  }
  const int answer = AskSave();
  if (answer == IdCancel) return;
  const auto chosen = prompts().SaveFileName(this, SaveDialogOptions(notebook_->FileName()));
  if (!chosen || *chosen == notebook_->FileName()) return;
  // The changes are given up, as before New or Open: what is renamed is the file.
  if (answer == IdNo && notebook_->Modified()) {
    std::vector<std::string> damage;
    int result = 1;
    {
      HourGlass hourglass;
      result = notebook_->Reload(damage);
    }
    // Pages read with damage stop the rename just as a failed read does, before any link or file
    // is touched.
    if (result != 0 || !damage.empty()) {
      prompts().ShowMessage(this, QEL_SJIS("ファイルを開けません") + "\r\n" + notebook_->FileName(),
                            MsgIcon::Warning, MsgButtons::Ok, IdOk);
      return;
    }
    // The fields still hold the edits given up. ShowPage begins with StorePage, which would write
    // them into the pages just read if these marks stayed set.
    MainMemo->SetModified(false);
    TitleEdit->SetModified(false);
    // The file may hold fewer pages than the window had: at index 5 with 3 pages read, index 2 is
    // shown.
    ShowPage(std::min(CurrentIndex, notebook_->Count() - 1), false);
  }
  RenameNotebook(*chosen);
}

void TfrmMain::RenameNotebook(const std::string& newName) {
  const std::string oldName = notebook_->FileName();
  RenamePlan plan;
  {
    HourGlass hourglass;
    plan = PlanRename(notebook_->Pages(), oldName, newName);
  }
  if (!plan.own.empty() || !plan.neighbours.empty()) {
    std::vector<ChangeRow> rows;
    AddRows(oldName, notebook_->Pages(), plan.own, rows);
    for (const auto& neighbour : plan.neighbours) {
      AddRows(neighbour.name, *neighbour.pages, neighbour.edits, rows);
    }
    if (!prompts().ConfirmChanges(this, QEL_SJIS("ノートの名前を変更"), rows)) return;
  }
  const RenameOutcome outcome = CarryOutRename(plan, [&](std::string& why) {
    // Taken back when the save fails: the links would name a file that is not there.
    Notebook::Step rewrite(*notebook_);
    // Taken before the rewrite, so that a failed save can put back the modified mark along with
    // the text.
    const bool wasModified = notebook_->Modified();
    const int caret = MainMemo->SelStart();
    RewriteLinks(*notebook_, plan.own);
    if (SaveFile(newName)) {
      DisplayPage();
      MainMemo->SetSelection(caret, 0);
      return true;
    }
    rewrite.Revert();
    notebook_->SetModified(wasModified);
    DisplayPage();
    MainMemo->SetSelection(caret, 0);
    why.clear();  // SaveFile has said why
    return false;
  });
  if (!outcome.saved) return;
  // The places left and the bookmarks in it lead to its pages under the new name.
  ReturnHistory->Rename(oldName, newName);
  BookmarkList->Rename(oldName, newName);
  if (outcome.error.empty()) return;
  // An error here comes after the save, so the new file exists and heads the changed files. The
  // old one is listed as unchanged only when it is still there.
  std::vector<std::string> changed = {newName};
  changed.insert(changed.end(), outcome.rewritten.begin(), outcome.rewritten.end());
  std::vector<std::string> unchanged = outcome.notWritten;
  if (!outcome.oldRemoved) unchanged.insert(unchanged.begin(), oldName);
  prompts().ShowMessage(this,
                        QEL_SJIS("名前の変更が途中で止まりました") + "\r\n" + outcome.error +
                            Names(QEL_SJIS("書き換えたファイル:"), changed) +
                            Names(QEL_SJIS("元のままのファイル:"), unchanged),
                        MsgIcon::Warning, MsgButtons::Ok, IdOk);
}

}  // namespace qel
