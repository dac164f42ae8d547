#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWheelEvent>
#include <cstddef>
#include <optional>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/error_guard.h"
#include "platform/hourglass.h"
#include "platform/memo_links.h"

namespace qel {

bool TfrmMain::ShowPage(int32_t Index, bool RecordHistory) {
  const int32_t leftID = RecordHistory ? notebook_->Page(CurrentIndex).ID : 0;
  StorePage();
  if (Index >= notebook_->Count() && notebook_->Loading() && !AwaitAllPages()) return false;
  if (Index < 0 || Index >= notebook_->Count()) return false;
  if (RecordHistory) ReturnHistory->Push(MainMemo->SelStart(), leftID, notebook_->FileName());
  CurrentIndex = Index;
  DisplayPage();
  return true;
}

void TfrmMain::StorePage() {
  // The text's edits are in the history since they were typed.
  if (MainMemo->Modified()) {
    notebook_->StoreTypedText(CurrentIndex, MainMemo->Text());
    MainMemo->SetModified(false);
  }
  if (TitleEdit->Modified()) {
    notebook_->SetTitle(CurrentIndex, TitleEdit->Text());
    TitleEdit->SetModified(false);
  }
  ShowModifiedMark();
}

void TfrmMain::DisplayPage() {
  const CardData& page = notebook_->Page(CurrentIndex);
  // Laying out a page of many megabytes takes the editor seconds.
  constexpr std::size_t kSlowPageBytes = 4 << 20;
  std::optional<HourGlass> wait;
  if (page.Text.size() > kSlowPageBytes) wait.emplace();
  MainMemo->SetText(page.Text, page.ID);
  PreparePagesAhead();
  MainMemoLinks->ForgetLinkEnds();
  TitleEdit->SetText(page.Title);
  StatusPanels[0]->setText(QStringLiteral("%1 : %2").arg(CurrentIndex + 1).arg(notebook_->Count()));
  StatusPanels[1]->setText(QStringLiteral("ID: %1").arg(page.ID));
  MainMemo->SetModified(false);
  TitleEdit->SetModified(false);
  ShowModifiedMark();
  ShowReadOnlyNotice();
}

void TfrmMain::ShowReadOnlyNotice() {
  const QString longLineNotice =
      QStringLiteral("長い行があるため、このページは読み取り専用で表示しています");
  const QString largePageNotice =
      QStringLiteral("大きなページのため、このページは読み取り専用で表示しています");
  if (MainMemo->Large()) {
    StatusBar->showMessage(largePageNotice);
  } else if (MainMemo->Pieced()) {
    StatusBar->showMessage(longLineNotice);
  } else if (StatusBar->currentMessage() == longLineNotice ||
             StatusBar->currentMessage() == largePageNotice) {
    // The page now shown is editable: the notice of the one before would say otherwise.
    StatusBar->clearMessage();
  }
}

const qel::CardList& TfrmMain::Pages() const { return notebook_->Pages(); }

CardData TfrmMain::PageShown() const {
  return {notebook_->Page(CurrentIndex).ID, TitleEdit->Text(), MainMemo->Text()};
}

// The window knows the page it shows by position: the position moves with its page.
void TfrmMain::MovePage(int32_t from, int32_t to) {
  if (!AwaitAllPages()) return;
  notebook_->ExchangePages(from, to);
  if (CurrentIndex == from) {
    CurrentIndex = to;
  } else if (CurrentIndex == to) {
    CurrentIndex = from;
  }
}

void TfrmMain::ShowModifiedMark() {
  // Each change sets the window's title anew, a call to the window system.
  const bool modified = HasUnsavedEdits();
  if (modified != isWindowModified()) setWindowModified(modified);
}

void TfrmMain::AppHint(const QString& hint) { StatusPanels[2]->setText(hint); }

void TfrmMain::mnuTitleFocusClick() {
  QWidget* to = focusWidget() == TitleEdit ? static_cast<QWidget*>(MainMemo) : TitleEdit;
  to->setFocus(Qt::ShortcutFocusReason);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      AppHint(static_cast<QStatusTipEvent*>(event)->tip());
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      // The window system's own window sees each drag first and passes it on to the widget
      // under the pointer: only that second delivery reaches the hook.
      if (!watched->isWidgetType()) break;
      bool handled = false;
      Guarded([&] { handled = AppMessage(watched, event); });
      return handled;
    }
    case QEvent::Wheel:
      if (MemoWheel(watched, *static_cast<QWheelEvent*>(event))) return true;
      break;
    case QEvent::ShortcutOverride:
      // The editing controls claim keys for their own bindings before a shortcut sees them (on
      // X11 Ctrl+E moves the title field's caret to the end): the window's commands come first.
      if (IsOwnShortcut(watched, *static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace qel
