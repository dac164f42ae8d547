#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"
#include "titlelist/frm_list.h"
#include "titlelist/link_text.h"
#include "titlelist/text_list.h"

namespace qel {
namespace {

using ListButton = QPushButton* TfrmList::*;

void ShowButtons(TfrmList& list, const std::vector<ListButton>& shown) {
  for (ListButton button : {&TfrmList::BtnJump, &TfrmList::BtnInsert, &TfrmList::BtnCopy,
                            &TfrmList::BtnUp, &TfrmList::BtnDown}) {
    (list.*button)->setVisible(false);
    (list.*button)->setEnabled(false);
  }
  for (ListButton button : shown) {
    QPushButton* control = list.*button;
    control->setVisible(true);
    control->setEnabled(true);
    control->move(control->x(), 0);
  }
}

// The titles of the pages, the same shared list as last time while no title has changed: a
// second opening of the list copies no title and sorts nothing. The IDs of the pages are read in
// the same pass, which touches each page once.
std::shared_ptr<const TextList> PageTitles(const CardList& pages, std::vector<int32_t>& ids) {
  static std::shared_ptr<const TextList> last;
  const int count = pages.Count();
  ids.resize(static_cast<std::size_t>(count));
  bool same = last && last->size() == static_cast<std::size_t>(count);
  std::size_t titleBytes = 0;
  for (int i = 0; i < count; ++i) {
    const CardData& page = pages.Items(i);
    ids[static_cast<std::size_t>(i)] = page.ID;
    titleBytes += page.Title.size();
    same = same && (*last)[static_cast<std::size_t>(i)] == page.Title;
  }
  if (same) return last;
  auto titles = std::make_shared<TextList>();
  titles->reserve(static_cast<std::size_t>(count), titleBytes);
  for (int i = 0; i < count; ++i) titles->push_back(pages.Items(i).Title);
  last = std::move(titles);
  return last;
}

void FillRows(TfrmList& list, const CardList& pages, const std::string& fileName, bool sorted) {
  list.ClearRows();
  list.Sorted = sorted;
  std::vector<int32_t> ids;
  std::shared_ptr<const TextList> titles = PageTitles(pages, ids);
  list.AddRows(std::move(titles), std::move(ids), LinkFilePart(fileName));
}

}  // namespace

struct TfrmMain::ListUse {
  const char* caption;
  int32_t listMode;
  std::vector<ListButton> buttons;  // shown in the top row, the others hidden
  bool sorted;
};

void TfrmMain::OpenTitleList(const ListUse& use) {
  if (!AwaitAllPages()) return;
  TfrmList list(*this);
  list.SetBounds(QRect(ListWindowLeft, ListWindowTop, ListWindowWidth, ListWindowHeight));
  list.ListMode = use.listMode;
  list.setWindowTitle(QString::fromUtf8(use.caption));
  ShowButtons(list, use.buttons);
  FillRows(list, notebook_->Pages(), notebook_->FileName(), use.sorted);
  list.exec();
  const QRect bounds = list.Bounds();
  ListWindowLeft = bounds.left();
  ListWindowTop = bounds.top();
  ListWindowWidth = bounds.width();
  ListWindowHeight = bounds.height();
}

void TfrmMain::ButTitleClick() {
  OpenTitleList({"タイトル検索", TfrmList::JumpMode, {&TfrmList::BtnJump}, true});
  MainMemo->setFocus();
}

void TfrmMain::mnuLinkInsertClick() {
  OpenTitleList(
      {"リンク貼り付け", TfrmList::InsertMode, {&TfrmList::BtnInsert, &TfrmList::BtnCopy}, true});
}

// The page shown is written back first, so that its edits move with it. The moves keep
// CurrentIndex on that page; only the position in the status bar is left to refresh. The text
// is not displayed again: the controls already equal the page, and the caret, the scroll
// position and the undo history stay as the user left them.
void TfrmMain::mnuPageEditClick() {
  StorePage();
  OpenTitleList({"ページ編集", TfrmList::JumpMode, {&TfrmList::BtnUp, &TfrmList::BtnDown}, false});
  StatusPanels[0]->setText(QStringLiteral("%1 : %2").arg(CurrentIndex + 1).arg(notebook_->Count()));
  MainMemo->setFocus();
}

}  // namespace qel
