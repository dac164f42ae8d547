#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <initializer_list>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "notebook/notebook.h"
#include "platform/byte_memo.h"
#include "titlelist/frm_list.h"
#include "titlelist/link_text.h"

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

void FillRows(TfrmList& list, const CardList& pages, const std::string& fileName, bool sorted) {
  list.ClearRows();
  list.Sorted = sorted;
  const std::string filePart = LinkFilePart(fileName);
  const int count = pages.Count();
  TextList titles;
  TextList links;
  std::size_t titleBytes = 0;
  for (int i = 0; i < count; ++i) titleBytes += pages.Items(i).Title.size();
  titles.reserve(static_cast<std::size_t>(count), titleBytes);
  // Each link is its title and at most 24 bytes besides the file part.
  links.reserve(static_cast<std::size_t>(count),
                titleBytes + static_cast<std::size_t>(count) * (filePart.size() + 24));
  for (int i = 0; i < count; ++i) {
    const CardData& page = pages.Items(i);
    titles.push_back(page.Title);
    links.push_back(LinkText(page.Title, filePart, page.ID));
  }
  list.AddRows(titles, links);
}

}  // namespace

struct TfrmMain::ListUse {
  const char* caption;
  int32_t listMode;
  std::vector<ListButton> buttons;  // shown in the top row, the others hidden
  bool sorted;
};

void TfrmMain::OpenTitleList(const ListUse& use) {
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
