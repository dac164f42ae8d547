// Merging the version of the notebook's file that another program wrote into the notebook shown.
#include <QStatusBar>
#include <QString>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "main/frm_main.h"
#include "merge/notebook_merge.h"
#include "model/card_list.h"
#include "notebook/disk_base.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

constexpr int kNoticeMs = 5000;

// The merged pages that differ from the file's: what the next save writes and the recovery
// journal keeps.
void MarkUnsaved(std::vector<CardData>& pages, const CardList& disk) {
  std::unordered_map<int32_t, const CardData*> onDisk;
  for (int i = 0; i < disk.Count(); ++i) onDisk.emplace(disk.Items(i).ID, &disk.Items(i));
  for (CardData& page : pages) {
    const auto found = onDisk.find(page.ID);
    page.Unsaved = found == onDisk.end() || found->second->Title != page.Title ||
                   found->second->Text != page.Text;
  }
}

}  // namespace

bool TfrmMain::MergeDiskVersion() {
  // The edits of the page shown take part; the text area then holds the page as merged.
  StorePage();
  MainMemo->SetModified(false);
  TitleEdit->SetModified(false);
  const int32_t shownID = notebook_->Page(CurrentIndex).ID;
  const int shownIndex = CurrentIndex;
  const int caret = MainMemo->SelStart();
  CardList disk;
  std::vector<std::string> damage;
  NotebookMerge merge;
  try {
    HourGlass hourglass;
    const int result = disk.LoadSoundFile(notebook_->FileName(), damage);
    if (result != 0 && damage.empty()) {
      damage = {notebook_->FileName() + "\r\n" + QEL_SJIS("ファイルを読めません")};
    }
    if (damage.empty()) {
      const auto base = diskBase_->Read();
      merge = MergeNotebooks(base->Base(), PagesOf(notebook_->Pages()), PagesOf(disk),
                             {notebook_->FileName(), notebook_->Untitled()});
    }
  } catch (const std::bad_alloc&) {
    damage = {notebook_->FileName() + "\r\n" + QEL_SJIS("メモリが足りません")};
  } catch (const std::runtime_error& error) {
    damage = {notebook_->FileName() + "\r\n" + error.what()};
  }
  if (!damage.empty()) {
    std::string text = QEL_SJIS("ほかで変更されたファイルを取り込めません");
    for (const std::string& warning : damage) text += "\r\n" + warning;
    text += "\r\n" + QEL_SJIS("表示中の内容をそのまま残します");
    prompts().ShowMessage(this, text, MsgIcon::Warning, MsgButtons::Ok, IdOk);
    return false;
  }
  MarkUnsaved(merge.pages, disk);
  notebook_->TakeMerge(std::move(merge.pages), disk.Identity);
  diskBase_->Remember(disk);
  int index = notebook_->IndexOfID(shownID);
  if (index < 0) index = std::min(shownIndex, notebook_->Count() - 1);
  ShowPage(index, false);
  if (notebook_->Page(index).ID == shownID) MainMemo->SetSelection(caret, 0);
  StatusBar->showMessage(
      QStringLiteral("ほかで変更されたファイルから %1 ページを取り込みました").arg(merge.taken),
      kNoticeMs);
  if (!merge.notes.empty()) ShowMergeNotes(merge.notes);
  return true;
}

}  // namespace qel
