// Merging the version of the notebook's file that another program wrote into the notebook shown.
#include <unistd.h>

#include <QStatusBar>
#include <QString>
#include <algorithm>
#include <cerrno>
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
#include "platform/qt_text.h"
#include "text/os_path.h"
#include "text/path_rules.h"
#include "text/sjis_literal.h"

namespace qel {

namespace {

constexpr int kNoticeMs = 5000;

// The merged pages that differ from the file's: what the next save writes and the recovery
// journal keeps.
void MarkUnsaved(std::vector<CardData>& pages, const CardList& disk) {
  // The map points into disk, which must stay unchanged while it is used. Of two pages with one
  // ID, emplace keeps the first.
  std::unordered_map<int32_t, const CardData*> onDisk;
  for (int i = 0; i < disk.Count(); ++i) onDisk.emplace(disk.Items(i).ID, &disk.Items(i));
  for (CardData& page : pages) {
    // Sets the flag both ways: a page equal to the file's loses a mark it had, since saving it
    // would change nothing.
    const auto found = onDisk.find(page.ID);
    page.Unsaved = found == onDisk.end() || found->second->Title != page.Title ||
                   found->second->Text != page.Text;
  }
}

// Loads the version of the notebook in fileName to merge with; false, with the reasons in
// damage, when it is damaged or cannot be read.
bool LoadOtherVersion(const std::string& fileName, CardList& other,
                      std::vector<std::string>& damage) {
  try {
    HourGlass hourglass;
    const int result = other.LoadSoundFile(fileName, damage);
    // The result below rests on damage alone, so a failure that gave no reason gets one here;
    // otherwise it would pass as a sound load.
    if (result != 0 && damage.empty()) {
      damage = {fileName + "\r\n" + QEL_SJIS("ファイルを読めません")};
    }
  } catch (const std::bad_alloc&) {
    damage = {fileName + "\r\n" + QEL_SJIS("メモリが足りません")};
  } catch (const std::runtime_error& error) {
    damage = {fileName + "\r\n" + error.what()};
  }
  return damage.empty();
}

// A name that cannot be converted counts as present, so the user is still asked about it.
bool StillThere(const std::string& fileName) {
  try {
    return ::access(OsPath(fileName).c_str(), F_OK) == 0;
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace

// Stores what is being edited before the place is noted, so that the merge works on the pages with
// the latest typing in them.
TfrmMain::PlaceBeforeMerge TfrmMain::StoreForMerge() {
  StorePage();
  MainMemo->SetModified(false);
  TitleEdit->SetModified(false);
  return {CurrentPlace(), CurrentIndex};
}

// The page is looked up by ID, as a merge can shift the indexes. If it is gone, the old index is
// used, held to the last page: index 7 in a notebook now of 5 pages shows index 4. The caret
// returns only to the same page, since its offset means nothing in another.
void TfrmMain::ShowAfterMerge(const PlaceBeforeMerge& before) {
  int index = notebook_->IndexOfID(before.place.PageID);
  if (index < 0) index = std::min(before.index, notebook_->Count() - 1);
  ShowPage(index, false);
  if (notebook_->Page(index).ID == before.place.PageID) {
    MainMemo->SetSelection(before.place.CaretPos, 0);
  }
}

// Takes pages from a second file, not from the notebook's own, so the notebook keeps its disk
// version and diskBase_ remembers nothing new. False means that nothing was merged.
bool TfrmMain::MergeConflictCopy(const std::string& copyName) {
  if (!AwaitAllPages()) return false;
  const PlaceBeforeMerge before = StoreForMerge();
  CardList copy;
  std::vector<std::string> damage;
  if (!LoadOtherVersion(copyName, copy, damage)) {
    std::string text = QEL_SJIS("同期で残されたファイルを取り込めません");
    for (const std::string& warning : damage) text += "\r\n" + warning;
    prompts().ShowMessage(this, text, MsgIcon::Warning, MsgButtons::Ok, IdOk);
    return false;
  }
  // A copy of a version that this notebook saved merges against the version that save was made
  // on; any other copy page by page.
  const auto base = diskBase_->ParentOf(copy.Identity);
  NotebookMerge merge = MergeNotebooks(base->Base(), PagesOf(notebook_->Pages()), PagesOf(copy),
                                       {notebook_->FileName(), notebook_->Untitled()});
  // Noted even when no page was taken, so that OfferToDeleteMergedCopies asks about this copy too.
  mergedCopies_.push_back(copyName);
  if (merge.taken > 0) {
    // The comparison is with the notebook's pages, so it must come before TakeMerge replaces them.
    // A page already unsaved stays so; a saved one becomes unsaved if the merge changed its title
    // or text, and a page with a new ID is always unsaved.
    for (CardData& page : merge.pages) {
      const int at = notebook_->IndexOfID(page.ID);
      page.Unsaved = at < 0 || notebook_->Page(at).Unsaved ||
                     notebook_->Page(at).Title != page.Title ||
                     notebook_->Page(at).Text != page.Text;
    }
    const FileIdentity disk = notebook_->DiskVersion();
    notebook_->TakeMerge(std::move(merge.pages), disk);
    ShowAfterMerge(before);
  }
  StatusBar->showMessage(QStringLiteral("同期で残されたファイル %1 から %2 ページを取り込みました")
                             .arg(ToQString(NameWithoutDirectory(copyName)))
                             .arg(merge.taken),
                         kNoticeMs);
  if (!merge.notes.empty()) ShowMergeNotes(merge.notes);
  return true;
}

void TfrmMain::OfferToDeleteMergedCopies() {
  std::vector<std::string> copies;
  // Emptying the member first means each copy is asked about once, whatever the answer, and a copy
  // noted while a prompt is open cannot upset the loop.
  copies.swap(mergedCopies_);
  for (const std::string& copy : copies) {
    // The other machine's QEL merged the same copy and may have deleted it already.
    if (!StillThere(copy)) continue;
    prompts().PlaySound(Sound::Question);
    if (prompts().ShowMessage(this,
                              QEL_SJIS("同期で残されたファイルは取り込んで保存しました") + "\r\n" +
                                  copy + "\r\n" + QEL_SJIS("このファイルを削除しますか?"),
                              MsgIcon::Question, MsgButtons::YesNo, IdYes) != IdYes) {
      continue;
    }
    try {
      // ENOENT is no failure: the copy went away after the check above, which is what the user
      // asked for.
      if (::unlink(OsPath(copy).c_str()) != 0 && errno != ENOENT) {
        prompts().ShowMessage(this, QEL_SJIS("ファイルを削除できません") + "\r\n" + copy,
                              MsgIcon::Warning, MsgButtons::Ok, IdOk);
      }
    } catch (const std::exception&) {
    }
  }
}

// Unlike MergeConflictCopy, this moves the notebook on to the file's present version. When the
// file cannot be loaded, it returns before TakeMerge, with the pages as StoreForMerge left them.
bool TfrmMain::MergeDiskVersion() {
  if (!AwaitAllPages()) return false;
  // The text area then holds the page as merged.
  const PlaceBeforeMerge before = StoreForMerge();
  CardList disk;
  std::vector<std::string> damage;
  NotebookMerge merge;
  if (LoadOtherVersion(notebook_->FileName(), disk, damage)) {
    const auto base = diskBase_->Read();
    merge = MergeNotebooks(base->Base(), PagesOf(notebook_->Pages()), PagesOf(disk),
                           {notebook_->FileName(), notebook_->Untitled()});
  } else {
    std::string text = QEL_SJIS("ほかで変更されたファイルを取り込めません");
    for (const std::string& warning : damage) text += "\r\n" + warning;
    text += "\r\n" + QEL_SJIS("表示中の内容をそのまま残します");
    prompts().ShowMessage(this, text, MsgIcon::Warning, MsgButtons::Ok, IdOk);
    return false;
  }
  // Marking comes first because the next line moves the pages out of merge; taken and notes stay
  // usable after it. The notebook now builds on the file as just read, so its disk version and
  // diskBase_ both get that version.
  MarkUnsaved(merge.pages, disk);
  notebook_->TakeMerge(std::move(merge.pages), disk.Identity);
  diskBase_->Remember(disk);
  ShowAfterMerge(before);
  StatusBar->showMessage(
      QStringLiteral("ほかで変更されたファイルから %1 ページを取り込みました").arg(merge.taken),
      kNoticeMs);
  // The notes come last, when the merged page is already on show behind them.
  if (!merge.notes.empty()) ShowMergeNotes(merge.notes);
  return true;
}

}  // namespace qel
