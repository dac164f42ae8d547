#include <QAction>

#include "main/frm_main.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/qt_text.h"

// Every edit command acts on the text area, whichever control has the focus: the title field
// keeps only its own editing keys.
namespace qel {

// The modify flag is set, so that the page is written back when it is left.
void TfrmMain::InsertAtCaret(const std::string& text) { MainMemo->ReplaceSelection(text); }

void TfrmMain::SelectText(int offset, int length) {
  MainMemo->SetSelection(offset, length);
  MainMemo->ScrollCaretIntoView();
}

// The field counts UTF-16 units; a CP932 character is one of them, or two for a pair.
void TfrmMain::SelectTitle(int offset, int length) {
  const std::string title = TitleEdit->Text();
  const auto start = static_cast<std::size_t>(offset);
  TitleEdit->setSelection(static_cast<int>(ToQString(title.substr(0, start)).size()),
                          static_cast<int>(ToQString(title.substr(start, length)).size()));
}

QFont TfrmMain::EditorFont() const { return TitleEdit->font(); }

void TfrmMain::SetEditorFont(const QFont& font) {
  TitleEdit->setFont(font);
  ShowMemoFont();
  FormResize();
}

// The text area keeps no history of its own; undo is the notebook's, and until it keeps one
// there is nothing to undo.
void TfrmMain::mnuUndoClick() {}

void TfrmMain::mnuCopyClick() { MainMemo->copy(); }

void TfrmMain::mnuCutClick() { MainMemo->cut(); }

// paste() goes through ByteMemo::insertFromMimeData, which refuses what CP932 cannot hold.
void TfrmMain::mnuPasteClick() { MainMemo->paste(); }

void TfrmMain::mnuSelectAllClick() { MainMemo->selectAll(); }

void TfrmMain::mnuEditClick() { mnuUndo->setEnabled(false); }

// A checkable action has already flipped its own check mark when triggered fires, so the text
// area's state decides; check mark and wrapping always agree afterwards.
void TfrmMain::mnuWordWrapClick() {
  const bool wrap = !MainMemo->WordWrap();
  mnuWordWrap->setChecked(wrap);
  MainMemo->SetWordWrap(wrap);
}

}  // namespace qel
