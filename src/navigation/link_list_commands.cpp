/*
 * Lists links in a window and jumps to the one chosen: those that lead to the current page, or
 * those that the check finds broken. Both commands wait for all pages, store the current one,
 * build a LinkMap and fill rows and places side by side, so that a row number is the index of its
 * place. The check's list can also rewrite changed titles, and each such change shifts the stored
 * offsets behind it in the same page.
 */
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "navigation/frm_link_list.h"
#include "navigation/link_check.h"
#include "navigation/link_line.h"
#include "navigation/link_map.h"
#include "notebook/notebook.h"
#include "notebook/notebook_folder.h"
#include "platform/byte_memo.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"
#include "text/errors.h"
#include "text/path_rules.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// Where the row of a list leads: a link in a page of the open notebook (notebook empty) or of
// another notebook file.
struct LinkPlace {
  // Decides which of the next two counts: empty means page, a file name means pageID, since
  // JumpToPage finds its page by ID.
  std::string notebook;
  int page = 0;        // position in the open notebook
  int32_t pageID = 0;  // in another notebook
  std::size_t offset = 0;
  std::size_t length = 0;
};

QString LineOf(const CardData& page, const PageLink& link) {
  return ToQString(std::string(LinkLine(page.Text, link.offset, link.length)));
}

QString ProblemText(LinkProblem problem) {
  switch (problem) {
    case LinkProblem::NoSuchPage:
      return QStringLiteral("リンク先のページがありません");
    case LinkProblem::NoSuchFile:
      return QStringLiteral("リンク先のファイルがありません");
    case LinkProblem::CannotRead:
      return QStringLiteral("リンク先のファイルを開けません");
    case LinkProblem::TitleChanged:
      return QStringLiteral("タイトルが変わったか、ページが入れ替わっています");
  }
  return {};
}

void ReportNone(TfrmMain& window, const std::string& message) {
  prompts().PlaySound(Sound::Asterisk);
  prompts().ShowMessage(&window, message, MsgIcon::Information, MsgButtons::Ok, IdOk);
}

// Shows the page that holds the link, recording the place left, and selects the link; false when
// the page is not there.
bool JumpToLink(TfrmMain& window, const LinkPlace& place) {
  // JumpToPage can fail, for instance when the user cancels its save prompt; the offsets then
  // belong to a page that is not shown, so nothing is selected.
  const bool shown = place.notebook.empty() ? window.ShowPage(place.page, true)
                                            : window.JumpToPage(place.notebook, place.pageID, true);
  if (shown) window.SelectText(static_cast<int>(place.offset), static_cast<int>(place.length));
  return shown;
}

// True when the user chose a row and its link is shown.
bool ShowLinkList(TfrmMain& window, const QString& caption, const QStringList& columns,
                  const std::vector<QStringList>& rows, const std::vector<LinkPlace>& places) {
  TfrmLinkList list(window, caption, columns);
  for (const QStringList& row : rows) list.AddRow(row);
  list.exec();
  return list.ChosenRow >= 0 &&
         JumpToLink(window, places.at(static_cast<std::size_t>(list.ChosenRow)));
}

}  // namespace

void TfrmMain::mnuLinksHereClick() {
  if (!AwaitAllPages()) return;
  // Stored before the map is built, since the map takes its offsets from the notebook's texts and
  // they are used later to select in the memo.
  StorePage();
  std::vector<QStringList> rows;
  std::vector<LinkPlace> places;
  {
    // The block ends wait, and the map with it, before a box or the list opens; rows and places
    // hold copies.
    HourGlass wait;
    const int32_t id = notebook_->Page(CurrentIndex).ID;
    const LinkMap map(notebook_->Pages(), notebook_->FileName(), notebook_->Untitled());
    for (const PageLink* link : map.LinksTo(id)) {
      const CardData& page = notebook_->Page(link->page);
      rows.push_back({ToQString(page.Title), LineOf(page, *link)});
      places.push_back({{}, link->page, 0, link->offset, link->length});
    }
    // Another notebook names this one by its file name: one never saved has none.
    if (!notebook_->Untitled()) {
      for (const std::string& name : NotebooksBeside(notebook_->FileName())) {
        // One other notebook is held at a time; its rows and places are copied out before the next
        // pass.
        qel::CardList other;
        try {
          if (other.LoadFromFile(name) != 0) continue;
        } catch (const std::runtime_error&) {
          // A ConvertError or InOutError: a file that does not read has no links to list.
          continue;
        }
        const QString file = ToQString("[" + NameWithoutDirectory(name) + "] ");
        for (const PageLink& link : LinksInto(other, name, notebook_->FileName(), id)) {
          const CardData& page = other.Items(link.page);
          rows.push_back({file + ToQString(page.Title), LineOf(page, link)});
          places.push_back({name, 0, page.ID, link.offset, link.length});
        }
      }
    }
  }
  if (rows.empty()) {
    ReportNone(*this, QEL_SJIS("このページへのリンクはありません"));
    return;
  }
  if (ShowLinkList(*this, QStringLiteral("このページへのリンク"),
                   {QStringLiteral("ページ"), QStringLiteral("行")}, rows, places))
    MainMemo->setFocus();
}

void TfrmMain::mnuLinkCheckClick() {
  if (!AwaitAllPages()) return;
  StorePage();
  std::vector<QStringList> rows;
  std::vector<LinkPlace> places;
  std::vector<bool> updatable;
  // One entry per row, empty for the other problems, to keep the same index as rows, places and
  // updatable.
  std::vector<std::string> titles;  // of the targets, for the rows whose title changed
  {
    HourGlass wait;
    const LinkMap map(notebook_->Pages(), notebook_->FileName(), notebook_->Untitled());
    OtherNotebooks others;
    for (const BrokenLink& broken : CheckLinks(notebook_->Pages(), map, others)) {
      const PageLink& link = *broken.link;
      const CardData& page = notebook_->Page(link.page);
      rows.push_back({ToQString(page.Title), LineOf(page, link), ProblemText(broken.problem)});
      places.push_back({{}, link.page, 0, link.offset, link.length});
      updatable.push_back(broken.problem == LinkProblem::TitleChanged);
      titles.push_back(broken.title);
    }
  }
  if (rows.empty()) {
    ReportNone(*this, QEL_SJIS("リンク切れはありません"));
    return;
  }
  TfrmLinkList list(*this, QStringLiteral("リンクの確認"),
                    {QStringLiteral("ページ"), QStringLiteral("行"), QStringLiteral("理由")});
  for (const QStringList& row : rows) list.AddRow(row);
  // The callbacks refer to places and titles, so these must outlive list; declared before it, they
  // are destroyed after it.
  list.OfferUpdate(
      std::move(updatable),
      [&](int row) {
        // A copy, because the loop below shifts this place too: through a reference, the offset
        // that later places are compared with would change midway.
        const LinkPlace place = places.at(static_cast<std::size_t>(row));
        const std::string& before = notebook_->Page(place.page).Text;
        std::string after = WithTitle(before, place.offset, titles[static_cast<std::size_t>(row)]);
        // Worked out before SetText, as before refers to the page's stored text. "Old" replaced by
        // "Newer" gives 2, so a link at offset 4 moves to 6; a shorter title gives a negative
        // shift.
        const auto shift = static_cast<std::ptrdiff_t>(after.size() - before.size());
        notebook_->SetText(place.page, std::move(after));
        // The links after the title moved with it, this one included.
        for (LinkPlace& other : places) {
          if (other.page == place.page && other.offset >= place.offset) other.offset += shift;
        }
        if (place.page == CurrentIndex) {
          int caret = MainMemo->SelStart();
          // A caret before the link keeps its offset; one in or after the link stays with its
          // text.
          if (caret >= static_cast<int>(place.offset)) caret += static_cast<int>(shift);
          DisplayPage();
          MainMemo->SetSelection(caret, 0);
        }
        const LinkPlace& moved = places.at(static_cast<std::size_t>(row));
        const CardData& page = notebook_->Page(moved.page);
        return QStringList{ToQString(page.Title),
                           ToQString(std::string(LinkLine(page.Text, moved.offset, moved.length))),
                           QStringLiteral("更新しました")};
      },
      [&](const std::function<void()>& all) {
        // step lasts until all() has returned, so the mending of the rows falls within it.
        const Notebook::Step step(*notebook_);
        all();
      });
  list.exec();
  // The places were shifted along with the mending, so a jump after an update still selects the
  // link.
  if (list.ChosenRow >= 0 && JumpToLink(*this, places.at(static_cast<std::size_t>(list.ChosenRow))))
    MainMemo->setFocus();
}

}  // namespace qel
