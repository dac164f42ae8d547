/*
 * Feeds the main window of a test with numbered pages and runs a check inside the modal list
 * window that a command opens. The rest turns page IDs and list rows into plain vectors, which
 * tests can compare whole.
 */
#include "title_list_fixture.h"

#include <QApplication>
#include <QTimer>

#include "model/card_list.h"
#include "platform/qt_text.h"
#include "titlelist/title_list_view.h"

namespace qel::test {

void TitleListTest::SetPages(const std::vector<std::string>& titles) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < titles.size(); ++i) texts.push_back("text " + std::to_string(i + 1));
  NotebookWindowTest::SetPages(titles, texts);
}

void TitleListTest::OnListWindow(std::function<void(TfrmList&)> act) {
  // The opening command blocks in the modal window's own event loop, so the check is queued
  // beforehand and the timer fires in that loop.
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* list = qobject_cast<TfrmList*>(QApplication::activeModalWidget());
    if (!list) {
      ADD_FAILURE() << "the title list window is not the active modal window";
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<TfrmList*>(widget)) widget->close();
      }
      return;
    }
    act(*list);
    // The check may have closed the window itself, but it must not delete it, as the pointer is
    // used again here.
    if (list->isVisible()) list->close();
  });
}

std::vector<int32_t> TitleListTest::PageIDs() const {
  std::vector<int32_t> ids;
  for (int i = 0; i < form->Pages().Count(); ++i) ids.push_back(form->Pages().Items(i).ID);
  return ids;
}

std::vector<std::string> TitleListTest::Rows(const TfrmList& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.TitleList->count(); ++i) {
    rows.push_back(FromQString(list.TitleList->Rows().Text(i)));
  }
  return rows;
}

int TitleListTest::RowOf(const TfrmList& list, const std::string& title) {
  const std::vector<std::string> rows = Rows(list);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == title) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qel::test
